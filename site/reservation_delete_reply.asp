<% Set obj = Server.CreateObject("Pelko.creservation_delete_reply") : obj.Execcreservation_delete_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10 notification%><%'11%><%'12%><%'13%><%'14%><%'15%><%'16%><%'17%><%'18%><%'19%><%'20%><%'21%><%'22%><%'23%><%'24%><%'25%><%'26%><%'27%><%'28%><%'29%><%'30%><%'31%><%'32%><%'33%><%'34%><%'35%><!--#include file="include/promotion_mail.inc"--><%'55 title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel res-result" style="border-top-color: <%'200%>;">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 7h16M9 7V4.5h6V7M6.5 7l1 13h9l1-13"/><path d="M10 11v5M14 11v5"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'201%>; --fs: <%'202%>;"><%'203%></h1>
<p class="skin-text" style="font-family: <%'204%>; --fs: <%'205%>;"><%'206%></p></div></div>
<p class="res-back"><%'207%><a class="button-link back-link" href="calendar.asp?<%'208%>"<%'list link%><a class="button-link back-link" href="reservation_view.asp?orderby=<%'210%>&amp;page=<%'211%>&amp;SearchFor=<%'212%>&amp;SearchWhere=<%'213%>"<%'back link end%> style="font-family: <%'215%>; --fs: <%'216%>;"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M10 6l-6 6 6 6M4 12h16"/></svg><%'217%></a></p>
</section>
<!--#include file="include/footer.inc"-->
