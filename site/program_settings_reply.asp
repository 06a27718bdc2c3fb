<% Set obj = Server.CreateObject("Pelko.cprogram_settings_reply") : obj.Execcprogram_settings_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'head%><!--#include file="include/head.inc"-->
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/settings.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel set-panel set-result">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 12l4 4 10-10"/></svg></span>
<div><h1 class="panel-title skin-text"><%%></h1>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><!--#include file="include/mail_rows.inc"--></p></div></div>
<p><a class="button-link" href="program_settings.asp">&#8592;</a></p>
</section>
<!--#include file="include/footer.inc"-->