<% Set obj = Server.CreateObject("Pelko.ctext_edit_reply") : obj.Execctext_edit_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel message-box" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.5 2.5L16 9.5"/></svg></span>
    <div>
    <h1 class="panel-title"><%%></h1>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%'159 stored page%> <strong><%%></strong> <span style="font-family: <%%>; --fs: <%%>;"><%'163%></span><%'result end%></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->
