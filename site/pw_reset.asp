<% Set obj = Server.CreateObject("Pelko.cpw_reset") : obj.Execcpw_reset %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6 refused%><%'7 title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><!--#include file="include/header.inc"--><!--#include file="include/main.inc"--><link rel="stylesheet" href="css/signin.css">
<section class="panel reset-box" style="--panel: <%'14%>;">
<%'15 attempts gate%><%'reset icon%>  <span class="panel-icon reset-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="4.5" y="10.5" width="15" height="10" rx="2"/><path d="M8 10.5V7.5a4 4 0 0 1 8 0"/><path d="M12 14.5v2"/></svg></span>
<%'17%><%'18 step 1%>  <form class="reset-form" method="post" action="pw_reset.asp">
<%'19%>    <input type="hidden" name="http_referer" value="<%'20%>">
    <input type="hidden" name="step" value="2">
    <h1 class="skin-text" style="font-family: <%'ask title%>; --fs: <%'22%>;"><%'23%></h1>
    <p class="skin-text muted"><%'24%></p>
    <label class="field skin-text"><span class="field-label"><%'25%></span>
      <input class="field-input" type="text" name="User_Info" autocomplete="email" autocapitalize="off" spellcheck="false" required autofocus style="font-family: <%'26%>; --fs: <%'27%>;" placeholder="<%'28%>"></label>
    <button class="signin-button" type="submit"><%'29%></button>
  </form>
<%'after step 1%><%'31 step 2%><%'32%><%'33 nobody found%><%'step 2 form%>  <form class="reset-form" method="post" action="pw_reset.asp" autocomplete="off">
<%'35%>    <input type="hidden" name="http_referer" value="<%'36%>">
    <input type="hidden" name="step" value="3">
    <h1 class="skin-text" style="font-family: <%'answer title%>; --fs: <%'38%>;"><%'39%></h1>
<%'40 the answer form%>    <p class="skin-text reset-attempts" style="font-family: <%'41%>; --fs: <%'42%>;"><%'43%>
      <span class="attempts-count" style="font-family: <%'44%>; --fs: <%'45%>; color: <%'46%>;"><%'47%></span></p>
    <p class="skin-text reset-caption" style="font-family: <%'48%>; --fs: <%'49%>;"><%'50%></p>
    <p class="skin-text reset-question" style="font-family: <%'51%>; --fs: <%'52%>; border-color: <%'53%>;"><%'54%></p>
    <label class="field skin-text" style="font-family: <%'55%>; --fs: <%'56%>;"><span class="field-label"><%'57%></span>
      <input class="field-input" type="text" name="Secret_Answer" autocapitalize="off" spellcheck="false" autofocus></label>
    <input type="hidden" name="ID" value="<%'58%>">
    <input type="hidden" name="User_Info" value="<%'59%>">
    <button class="signin-button" type="submit" style="font-family: <%'60%>; --fs: <%'61%>;"><%'62%></button>
<%'63 no secret question%>    <p class="skin-text reset-caption" style="font-family: <%'64%>; --fs: <%'65%>;"><%'66%></p>
    <p class="skin-text reset-question" style="font-family: <%'67%>; --fs: <%'68%>; border-color: <%'69%>;"><%'70%></p>
<%'form end%>  </form>
<%'after step 2%><%'73 wrong answer%><%'signing in%><%'75 signed in%><%'after step 3%>  <a class="reset-back" href="default.asp" aria-label="Back to the sign-in"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 18l-6-6 6-6"/></svg></a>
</section>
<%'77 welcome line%><!--#include file="include/footer.inc"-->
