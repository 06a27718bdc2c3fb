<% Set obj = Server.CreateObject("Pelko.citem_view") : obj.Execcitem_view %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-confirm-delete="<%%>">
<link rel="stylesheet" href="css/items.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel list-panel">
<div class="list-title" style="background-color: <%%>;"><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div>
<%%><form class="list-search" method="get" action="item_view.asp" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<input type="hidden" name="orderby" value="<%%>">
<label class="search-field"><span><%%></span><input class="inputBox" type="search" name="SearchFor" value="<%%>"></label>
<label class="search-where"><span><%%></span><select class="inputBox" name="SearchWhere">
<option value="All"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Sign"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Type"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Class"<%'selected%> selected<%'choice text%>><%%></option>
<option value="In_Duty"<%'selected%> selected<%'choice text%>><%%></option>
</select></label>
<button class="inputSubmit" type="submit" aria-label="<%%>"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="11" cy="11" r="6"/><path d="M20 20l-4.5-4.5"/></svg></button>
</form>
<%%><div class="table-wrap"><table class="list-table">
<thead><tr><td><span hidden id="sort-descending"><%%></span><span hidden id="sort-ascending"><%%></span></td><%'Sign head%><th scope="col"><a class="sort" href="item_view.asp?orderby=Sign_Up&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-Sign sort-descending">&#9660;</a><span id="head-Sign" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="item_view.asp?orderby=Sign_Down&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-Sign sort-ascending">&#9650;</a></th><%'Type head%><th scope="col"><a class="sort" href="item_view.asp?orderby=Type_Up&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-Type sort-descending">&#9660;</a><span id="head-Type" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="item_view.asp?orderby=Type_Down&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-Type sort-ascending">&#9650;</a></th><%'Class head%><th scope="col"><a class="sort" href="item_view.asp?orderby=Class_Up&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-Class sort-descending">&#9660;</a><span id="head-Class" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="item_view.asp?orderby=Class_Down&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-Class sort-ascending">&#9650;</a></th><%'In_Duty head%><th scope="col"><a class="sort" href="item_view.asp?orderby=In_Duty_Up&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-In_Duty sort-descending">&#9660;</a><span id="head-In_Duty" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="item_view.asp?orderby=In_Duty_Down&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" aria-labelledby="head-In_Duty sort-ascending">&#9650;</a></th><%'header end%></tr></thead>
<tbody>
<%%><tr style="--cell: <%%>;"><td class="row-links"><%'open link%><a class="button-link" href="item_edit.asp?ID=<%%>"><%%></a><%'delete link%><a class="button-link button-link--danger" href="item_delete_reply.asp?ID=<%%>&amp;orderby=<%%>&amp;intPage=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>" data-confirm="confirm-delete"><%%></a><%'links end%></td><%'Sign cell%><td class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></td><%'Type cell%><td class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></td><%'Class cell%><td class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></td><%'In_Duty cell%><td class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></td><%'row end%></tr>
<%'rows end%></tbody></table></div>
<nav class="pager"><%%><a class="button-link" rel="prev" href="item_view.asp?orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>"><%%></a><%'next page%><a class="button-link" rel="next" href="item_view.asp?orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>"><%%></a><%'pager end%></nav>
<%'empty list%><p class="list-empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'searched empty%><p class="list-empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'list end%></section>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/footer.inc"-->