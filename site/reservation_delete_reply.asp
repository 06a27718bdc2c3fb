<% Set obj = Server.CreateObject("Pelko.creservation_delete_reply") : obj.Execcreservation_delete_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'notification%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/promotion_mail.inc"--><%'title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel res-result" style="border-top-color: <%%>;">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 7h16M9 7V4.5h6V7M6.5 7l1 13h9l1-13"/><path d="M10 11v5M14 11v5"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div></div>
<p class="res-back"><%%><a class="button-link back-link" href="calendar.asp?<%%>"<%'list link%><a class="button-link back-link" href="reservation_view.asp?orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>"<%'back link end%> style="font-family: <%%>; --fs: <%%>;"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M10 6l-6 6 6 6M4 12h16"/></svg><%%></a></p>
</section>
<!--#include file="include/footer.inc"-->
