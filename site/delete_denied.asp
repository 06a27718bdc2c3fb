<% Set obj = Server.CreateObject("Pelko.cdelete_denied") : obj.Execcdelete_denied %><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/main.inc"-->
<section class="panel message-box" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon panel-icon--warn"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6"/><path d="M12 16.5v.5"/></svg></span>
    <div>
    <h1 class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->