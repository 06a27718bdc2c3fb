<% Set obj = Server.CreateObject("Pelko.cevent_add_reply") : obj.Execcevent_add_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after notification%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel message-box">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.5 2.5L16 9.5"/></svg></span>
    <div>
    <h1 class="panel-title"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    </div>
  </div>
</section>
<%'refusal%><section class="panel message-box" role="alert" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6M12 16.5v.5"/></svg></span>
    <div>
    <h1 class="panel-title"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p><a class="button-link back-link" href="event_add.asp"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 6l-6 6 6 6"/></svg><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p>
    </div>
  </div>
</section>
<%'after boxes%><!--#include file="include/footer.inc"-->