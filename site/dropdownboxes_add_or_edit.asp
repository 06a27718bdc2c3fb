<% Set obj = Server.CreateObject("Pelko.cdropdownboxes_add_or_edit") : obj.Execcdropdownboxes_add_or_edit %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/settings.css">
<script src="scripts/settings.js" defer></script>
<meta name="page-texts" id="pageTexts" data-confirm-delete="<%%>" data-confirm-change="<%%>">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel set-panel" style="--head-cell: <%%>;">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 6h16M4 12h16M4 18h10"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div></div>
<div class="set-body skin-text" style="font-family: <%%>; --fs: <%%>;"><%%><%%><%'chooser%>
<form class="set-chooser" method="get" action="dropdownboxes_add_or_edit.asp" style="font-family: <%%>; --fs: <%%>;">
<div class="set-row" style="--cell: <%%>;"><label class="set-label" for="vlBox" style="--fs: <%%>; color: <%%>; font-family: <%%>;"><%%></label>
<div class="set-field" style="--cell: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><select class="inputBox" name="DropDownBoxName" id="vlBox" data-auto-submit><%'entry%>
<option value="<%%>"><%%></option><%'chosen entry%>
<option value="<%%>" selected><%%></option><%'after entries%>
</select> <noscript><button class="inputSubmit" type="submit">&#8594;</button></noscript></div></div>
</form>
<form class="set-form" id="vlForm" method="post" action="dropdownboxes_add_or_edit_reply.asp">
<div class="set-row" style="--cell: <%%>; --fs: <%%>;"><label class="set-label" for="vlValues" style="--fs: <%%>; color: <%%>; font-family: <%%>;"><%%></label>
<div class="set-field" style="--cell: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%><%%>
<input type="hidden" name="http_referer" value="<%%>">
<input type="hidden" name="Column" value="<%%>">
<input type="hidden" name="DropDownBoxName" value="<%%>">
<select class="inputBox set-values" name="DropDownBoxNameValues" id="vlValues" size="8" style="font-family: <%%>; --fs: <%%>; color: <%%>;">
<option value="">&#8212;</option><%'value%>
<option value="<%%>"><%%></option><%'colour value%>
<option class="set-swatch" value="<%%>" style="--swatch: <%%>;"><%%></option><%'after values%>
</select></div></div>
<div class="set-row" style="--cell: <%%>;"><label class="set-label" for="vlNew" style="--fs: <%%>; color: <%%>; font-family: <%%>;"><%%></label>
<div class="set-field" style="font-family: <%%>; --fs: <%%>;"><input class="inputBox" type="text" name="DropDownBoxAdd_or_Update" id="vlNew" value="" style="--cell: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"></div></div>
<div class="set-row" style="--cell: <%%>;"><label class="set-label" for="vlNotes" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></label>
<div class="set-field" style="--cell: <%%>;"><%%><textarea class="inputBox" name="DropDownBoxNotes" id="vlNotes" rows="4"><%%></textarea><%'after notes%></div></div>
<p class="set-note muted"><%%></p>
<div class="form-actions"><%%><button class="inputSubmit" type="submit"><%%></button><%'after submit%></div>
</form></div>
</section>
<!--#include file="include/footer.inc"-->