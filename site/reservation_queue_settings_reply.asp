<% Set obj = Server.CreateObject("Pelko.creservation_queue_settings_reply") : obj.Execcreservation_queue_settings_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel message-box">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="3"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><!--#include file="include/mail_rows.inc"--></p>
<p><a class="button-link back-link" href="reservation_queue_settings.asp" style="font-family: <%%>; --fs: <%%>;"><%%></a></p>
</div></div>
</section>
<!--#include file="include/footer.inc"-->
