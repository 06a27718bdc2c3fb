<% Set obj = Server.CreateObject("Pelko.cevent_view") : obj.Execcevent_view %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-confirm-delete="<%%>">
<link rel="stylesheet" href="css/items.css">
<link rel="stylesheet" href="css/events.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel list-panel">
<div class="list-title" style="background-color: <%%>;"><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div>
<%%><p class="list-lead skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></p>
<div class="table-wrap"><table class="list-table event-list">
<tbody>
<%%><tr style="--cell: <%%>;"><td class="row-links"><%'change link%><a class="button-link" href="event_edit.asp?ID=<%%>"><%%></a><%'delete link%><a class="button-link button-link--danger" href="event_delete_reply.asp?ID=<%%>&amp;page=<%%>" data-confirm="confirm-delete"><%%></a><%'event cell%></td><td class="skin-text" style="font-family: <%%>; --fs: <%%>;"><span class="event-swatch" style="background-color: <%%>;"></span><%%></td></tr>
<%'rows end%></tbody></table></div>
<nav class="pager"><%%><a class="button-link" rel="prev" href="event_view.asp?page=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'next page%><a class="button-link" rel="next" href="event_view.asp?page=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'pager end%></nav>
<%'empty list%><p class="list-empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'list end%></section>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/footer.inc"-->