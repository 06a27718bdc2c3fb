<% Set obj = Server.CreateObject("Pelko.crecord_not_found") : obj.Execcrecord_not_found %><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/main.inc"-->
<link rel="stylesheet" href="css/message.css">
<%%><section class="panel message-box" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon panel-icon--warn"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6"/><path d="M12 16.5v.5"/></svg></span>
    <div>
    <h1 class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
    <p class="skin-text back-row" style="font-family: <%%>; --fs: <%%>;"><span class="back-label"><%%></span> <a class="back-link" href="<%%>" aria-label="Back"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M19 12H5"/><path d="M11 6l-6 6 6 6"/></svg></a></p>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->