<% Set obj = Server.CreateObject("Pelko.citem_add_reply") : obj.Execcitem_add_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel message-box" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.5 2.5L16 9.5"/></svg></span>
    <div>
    <h1 class="panel-title"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->