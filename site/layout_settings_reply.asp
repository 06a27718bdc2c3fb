<% Set obj = Server.CreateObject("Pelko.clayout_settings_reply") : obj.Execclayout_settings_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'store%><%%><%%><%%><%'head%><!--#include file="include/head.inc"-->
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/settings.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel set-panel set-result" style="--head-cell: <%%>;">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 12l4 4 10-10"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div></div>
<p><a class="button-link" href="layout_settings.asp">&#8592;</a></p>
</section>
<!--#include file="include/footer.inc"-->