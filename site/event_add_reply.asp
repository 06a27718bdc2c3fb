<% Set obj = Server.CreateObject("Pelko.cevent_add_reply") : obj.Execcevent_add_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><%'12%><%'13%><%'14%><%'15%><%'16%><%'17%><%'18%><%'19%><%'20%><%'21%><%'22%><%'23%><%'24%><%'25%><%'26%><%'27%><%'28%><%'29%><%'30%><%'31%><%'32%><%'33%><%'34%><%'35%><%'36%><%'37 after notification%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel message-box">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.5 2.5L16 9.5"/></svg></span>
    <div>
    <h1 class="panel-title"><%'182%></h1>
    <p class="skin-text" style="font-family: <%'183%>; --fs: <%'184%>;"><%'185%></p>
    <p class="skin-text" style="font-family: <%'186%>; --fs: <%'187%>;"><%'188%></p>
    </div>
  </div>
</section>
<%'189 refusal%><section class="panel message-box" role="alert" style="background-color: <%'190%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6M12 16.5v.5"/></svg></span>
    <div>
    <h1 class="panel-title"><%'191%></h1>
    <p class="skin-text" style="font-family: <%'192%>; --fs: <%'193%>;"><%'194%></p>
    <p><a class="button-link back-link" href="event_add.asp"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 6l-6 6 6 6"/></svg><span class="skin-text" style="font-family: <%'195%>; --fs: <%'196%>;"><%'197%></span></a></p>
    </div>
  </div>
</section>
<%'198 after boxes%><!--#include file="include/footer.inc"-->