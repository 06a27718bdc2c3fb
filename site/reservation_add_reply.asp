<% Set obj = Server.CreateObject("Pelko.creservation_add_reply") : obj.Execcreservation_add_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><%'12%><%'13%><%'14%><%'15%><%'16%><%'17%><%'18%><%'19%><%'20%><%'21%><%'22%><%'23%><%'24%><%'25%><%'26%><%'27%><%'28%><%'29%><%'30%><%'31%><%'32%><%'33%><%'34%><%'35%><%'waiting list exit%><%'37%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<link rel="stylesheet" href="css/booking.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel booking">
  <div class="panel-head" style="border-bottom-color: <%'182%>;">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4M8.5 14.5l2.5 2.5 4.5-5"/></svg></span>
    <h1 class="panel-title" style="font-family: <%'183%>; --fs: <%'184%>;"><%'185%></h1>
  </div>
<%'186%>  <p class="skin-text" style="font-family: <%'187%>; --fs: <%'188%>;"><strong><%'189%></strong></p>
  <p class="skin-text muted" style="font-family: <%'190%>; --fs: <%'191%>;"><%'192%></p>
<%'rejected%><%'194%>  <div class="bk-error">
<%'195%>    <p class="skin-text" style="font-family: <%'196%>; --fs: <%'197%>;"><%'198%> <%'199%> <%'200%>, <%'201%>:<%'202%> <%'203%> <%'204%> <%'205%> <%'206%>, <%'207%>:<%'208%> <%'209%></p>
    <p class="skin-text muted" style="font-family: <%'210%>; --fs: <%'211%>;"><%'212%></p>
  </div>
<%'interval fault%><%'214%>  <div class="bk-error">
    <p class="skin-text" style="font-family: <%'215%>; --fs: <%'216%>;"><%'217%></p>
    <p class="skin-text muted" style="font-family: <%'218%>; --fs: <%'219%>;"><%'220%></p>
  </div>
<%'end date fault%><%'222%>  <div class="bk-error">
    <p class="skin-text" style="font-family: <%'223%>; --fs: <%'224%>;"><%'225%> <%'226%> <%'227%> <%'228%></p>
    <p class="skin-text muted" style="font-family: <%'229%>; --fs: <%'230%>;"><%'231%></p>
  </div>
<%'result%>  <div class="bk-result">
<%'233%>  <p class="bk-lines skin-text" style="font-family: <%'234%>; --fs: <%'235%>;"><span class="bk-line"><%'236%></span><span class="bk-line"><%'after name line%> <%'238%> <%'239%>, <%'240%>:<%'241%> <%'242%> <%'243%> <%'244%> <%'245%>, <%'246%>:<%'247%></span><span class="bk-line"><%'after period line%> &times; <%'249%> <%'250%> <%'251%> <%'252%> <%'253%></span><span class="bk-line"><%'after series line%> / <%'255%> <%'256%> <%'257%> <%'258%> <%'259%></span><span class="bk-line"><%'after weekday line%><%'261%><span class="bk-swatch" style="background-color: <%'262%>;"></span><%'263%></span><span class="bk-line"><%'after event line%><span class="bk-swatch" style="background-color: <%'265%>;"></span><%'266%></span><span class="bk-line"><%'after item line%></span><span class="bk-line"><%'after notes line%> <%'269%> &middot; #<%'270%></span><span class="bk-line">
<%'result end%></span></p>
  </div>
<%'272%></section>
<!--#include file="include/footer.inc"-->
