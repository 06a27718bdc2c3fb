<% Set obj = Server.CreateObject("Pelko.cuser_delete_reply") : obj.Execcuser_delete_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/promotion_mail.inc"--><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel message-box" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 7h14M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3"/></svg></span>
    <div>
    <h1 class="panel-title"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p><a class="button-link back-link" href="user_main.asp?format=<%%>&amp;orderby=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>&amp;view=<%%>"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 6l-6 6 6 6"/></svg><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->