<% Set obj = Server.CreateObject("Pelko.cuser_main") : obj.Execcuser_main %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-confirm-delete="<%%>">
<link rel="stylesheet" href="css/items.css">
<link rel="stylesheet" href="css/users.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel directory-panel">
<div class="list-title" style="background-color: <%%>"><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div>
<nav class="letter-bar" aria-label="A-Z">
<a class="letter letter--all" href="user_main.asp?view=ALLE&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a><a class="letter" href="user_main.asp?view=A&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>A</a><a class="letter" href="user_main.asp?view=B&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>B</a><a class="letter" href="user_main.asp?view=C&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>C</a><a class="letter" href="user_main.asp?view=D&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>D</a><a class="letter" href="user_main.asp?view=E&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>E</a><a class="letter" href="user_main.asp?view=F&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>F</a><a class="letter" href="user_main.asp?view=G&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>G</a><a class="letter" href="user_main.asp?view=H&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>H</a><a class="letter" href="user_main.asp?view=I&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>I</a><a class="letter" href="user_main.asp?view=J&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>J</a><a class="letter" href="user_main.asp?view=K&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>K</a><a class="letter" href="user_main.asp?view=L&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>L</a><a class="letter" href="user_main.asp?view=M&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>M</a><a class="letter" href="user_main.asp?view=N&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>N</a><a class="letter" href="user_main.asp?view=O&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>O</a><a class="letter" href="user_main.asp?view=P&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>P</a><a class="letter" href="user_main.asp?view=Q&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>Q</a><a class="letter" href="user_main.asp?view=R&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>R</a><a class="letter" href="user_main.asp?view=S&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>S</a><a class="letter" href="user_main.asp?view=T&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>T</a><a class="letter" href="user_main.asp?view=U&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>U</a><a class="letter" href="user_main.asp?view=V&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>V</a><a class="letter" href="user_main.asp?view=W&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>W</a><a class="letter" href="user_main.asp?view=X&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>X</a><a class="letter" href="user_main.asp?view=Y&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>Y</a><a class="letter" href="user_main.asp?view=Z&amp;format=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%>Z</a>
</nav>
<form class="directory-search" method="get" action="user_main.asp">
<input type="hidden" name="format" value="<%'default format%>card<%'search box%>">
<div class="search-box" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;">
<label class="search-group"><span class="search-label"><%%></span>
<select class="inputBox" name="GroupBox"><option value=""></option><%'selected group%><option value="<%%>" selected><%%></option><%'group%><option value="<%%>"><%%></option><%'groups end%></select></label>
<label class="search-field"><span class="search-label"><%%></span>
<input class="inputBox" type="search" name="SearchFor" value="<%%>"></label>
<label class="search-where"><span class="search-label"><%%></span>
<select class="inputBox" name="SearchWhere">
<option value="All"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Lastname"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Firstname"<%'selected%> selected<%'choice text%>><%%></option>
<option value="City"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Status"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Canton"<%'selected%> selected<%'choice text%>><%%></option>
<option value="Usergroup"<%'selected%> selected<%'choice text%>><%%></option>
</select></label>
<button class="inputSubmit search-button" type="submit" aria-label="<%%>"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="11" cy="11" r="6"/><path d="M20 20l-4.5-4.5"/></svg></button>
</div>
</form>
<div class="user-cards"><%%>
<%'card%><%%><article class="user-card" style="background-color: <%%>">
<h2 class="card-name"><a href="user_main.asp?format=details&amp;ID=<%%>" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%'name comma%>, <%'middle name%> <%'name end%></a></h2>
<p class="card-address"><%'Address_1%><span class="card-line skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'Address_2%><span class="card-line skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'Zip_Code%><span class="card-line zip skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'before city%><%'City%><span class="card-line city skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'canton label%><span class="card-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span>
<%'Canton%><span class="card-line skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'address end%><%'first empty line%><span class="card-line empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'second empty line%><span class="card-line empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span>
<%'Phone_Business label%></p>
<dl class="card-contacts">
<dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'Phone_Business%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'Phone_Private label%><dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'Phone_Private%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'Fax label%><dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'Fax%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'Email_1 label%><dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'Email_1 link%><dd><a href="mailto:<%%>" class="skin-text" rel="noopener" style="font-family: <%%>; --fs: <%%>;"><%%></a></dd>
<%'Email_1%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'Email_2 label%><dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'Email_2 link%><dd><a href="mailto:<%%>" class="skin-text" rel="noopener" style="font-family: <%%>; --fs: <%%>;"><%%></a></dd>
<%'Email_2%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'URL_1 label%><dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'URL_1 link%><dd><a href="<%%>" class="skin-text" rel="noopener" style="font-family: <%%>; --fs: <%%>;"><%%></a></dd>
<%'URL_1%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'URL_2 label%><dt class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></dt><%'URL_2 link%><dd><a href="<%%>" class="skin-text" rel="noopener" style="font-family: <%%>; --fs: <%%>;"><%%></a></dd>
<%'URL_2%><dd class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></dd>
<%'contacts end%></dl>
<p class="card-actions"><%'edit link%><a class="button-link" href="user_edit.asp?ID=<%%>"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a><%'delete link%><a class="button-link button-link--danger" href="user_delete_reply.asp?ID=<%%>&amp;format=<%%>&amp;orderby=<%%>&amp;SearchFor=<%%>&amp;GroupBox=<%%>&amp;SearchWhere=<%%>&amp;view=<%%>" data-confirm="confirm-delete"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a><%'card end%></p>
</article>
<%'pair end%><%'half row end%><%'empty directory%><p class="list-empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'after cards%></div>
<%%><div class="table-wrap"><table class="list-table user-list">
<thead><tr><th scope="col"><a class="sort" href="user_main.asp?format=list&amp;orderby=Name_Up&amp;SearchFor=<%%>&amp;GroupBox=<%%>&amp;SearchWhere=<%%>&amp;view=<%%>" aria-labelledby="dir-head-name dir-sort-descending">&#9660;</a><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"></span><span hidden id="dir-sort-descending"><%%></span><span hidden id="dir-sort-ascending"><%%></span></th><th scope="col"><span id="dir-head-name" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><a class="sort" href="user_main.asp?format=list&amp;orderby=Name_Down&amp;SearchFor=<%%>&amp;GroupBox=<%%>&amp;SearchWhere=<%%>&amp;view=<%%>" aria-labelledby="dir-head-name dir-sort-ascending">&#9650;</a></th><%'private phone head%><th scope="col"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th><%'business phone head%><th scope="col"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th><%'mail head%><th scope="col"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></th><%'header end%></tr></thead>
<tbody>
<%%><tr><td class="row-links skin-text" style="font-family: <%%>; --fs: <%%>;"><%'edit link%><a class="button-link" href="user_edit.asp?ID=<%%>"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a><%'delete link%><a class="button-link button-link--danger" href="user_delete_reply.asp?ID=<%%>&amp;format=<%%>&amp;orderby=<%%>&amp;SearchFor=<%%>&amp;GroupBox=<%%>&amp;SearchWhere=<%%>&amp;view=<%%>" data-confirm="confirm-delete"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a><%'name cell%></td><td class="user-name" style="background-color: <%%>"><a href="user_main.asp?format=details&amp;ID=<%%>" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%'name comma%>, <%'middle name%> <%'name end%></a></td><%'private phone%><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'phone value%><%'phone end%></td><%'business phone%><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'phone value%><%'phone end%></td><%'mail cell%><td style="background-color: <%%>"><%'mail link%><a href="mailto:<%%>" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'mail text%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span><%'mail end%></td><%'row end%></tr>
<%'rows end%></tbody></table></div>
<%'empty list%><p class="list-empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'after list%><%%><table class="user-details">
<tr class="details-heading"><th class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></th><th class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></th></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'Title%> <%'Firstname%> <%'Middlename%> <%'separator%></td></tr>
<tr class="details-gap"><td colspan="2" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'separator%></td></tr>
<tr class="details-gap"><td colspan="2" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr class="details-heading"><th class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></th><th class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></th></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'Title%> <%'Firstname%> <%'Middlename%> <%'Lastname%><%'name break%><br>
<%'Company%><br>
<%'Address_1%><br>
<%'Address_2%><br>
<%'after zip%> <%'City%> <%'Canton%> <%'separator%></td></tr>
<tr class="details-gap"><td colspan="2" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%'link row%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td style="background-color: <%%>"><%'link%><a href="mailto:<%%>" rel="noopener" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'link text%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span><%'link row%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td style="background-color: <%%>"><%'link%><a href="mailto:<%%>" rel="noopener" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'link text%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span><%'link row%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td style="background-color: <%%>"><%'link%><a href="<%%>" rel="noopener" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'link text%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span><%'link row%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td style="background-color: <%%>"><%'link%><a href="<%%>" rel="noopener" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'link text%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span><%'separator%></td></tr>
<tr class="details-gap"><td colspan="2" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%'separator%>;"></td></tr>
<tr class="details-gap"><td colspan="2" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%'separator%>;"></td></tr>
<tr class="details-gap"><td colspan="2" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"></td></tr>
<tr class="details-heading"><th class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></th><th class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></th></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th><td class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%><%%></th><td class="skin-text details-notes" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><%%></td></tr>
</table>
<%'no user%><p class="list-empty skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'after details%></section>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/footer.inc"-->