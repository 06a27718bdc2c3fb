<% Set obj = Server.CreateObject("Pelko.cdropdownboxes_add_or_edit_reply") : obj.Execcdropdownboxes_add_or_edit_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><%'12%><%'13%><%'14%><%'15%><%'16%><%'17%><%'18%><!--#include file="include/head.inc"-->
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/settings.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><%'163%><section class="panel set-panel set-result">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 12l4 4 10-10"/></svg></span>
<div><h1 class="panel-title skin-text"><%'164%></h1><%'165%><%'166%>
<p class="skin-text" style="font-family: <%'167%>; --fs: <%'168%>;"><%'169%> <strong><%'170%></strong></p></div></div>
<p><a class="button-link" href="dropdownboxes_add_or_edit.asp?DropDownBoxName=<%'171%>" style="font-family: <%'172%>; --fs: <%'173%>;"><%'174%></a></p>
</section>
<!--#include file="include/footer.inc"-->