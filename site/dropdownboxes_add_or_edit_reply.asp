<% Set obj = Server.CreateObject("Pelko.cdropdownboxes_add_or_edit_reply") : obj.Execcdropdownboxes_add_or_edit_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after cascade%><%%><%%><!--#include file="include/head.inc"-->
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/settings.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><%%><section class="panel set-panel set-result">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 12l4 4 10-10"/></svg></span>
<div><h1 class="panel-title skin-text"><%%></h1><%%><%%>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <strong><%%></strong></p></div></div>
<p><a class="button-link" href="dropdownboxes_add_or_edit.asp?DropDownBoxName=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></p>
</section>
<!--#include file="include/footer.inc"-->