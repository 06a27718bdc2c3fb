<% Set obj = Server.CreateObject("Pelko.cpw_reset") : obj.Execcpw_reset %><%%><%%><%%><%%><%%><%'refused%><%'title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><!--#include file="include/header.inc"--><!--#include file="include/main.inc"--><link rel="stylesheet" href="css/signin.css">
<section class="panel reset-box" style="--panel: <%%>;">
<%'attempts gate%><%'reset icon%>  <span class="panel-icon reset-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="4.5" y="10.5" width="15" height="10" rx="2"/><path d="M8 10.5V7.5a4 4 0 0 1 8 0"/><path d="M12 14.5v2"/></svg></span>
<%%><%'step 1%>  <form class="reset-form" method="post" action="pw_reset.asp">
<%%>    <input type="hidden" name="http_referer" value="<%%>">
    <input type="hidden" name="step" value="2">
    <h1 class="skin-text" style="font-family: <%'ask title%>; --fs: <%%>;"><%%></h1>
    <p class="skin-text muted"><%%></p>
    <label class="field skin-text"><span class="field-label"><%%></span>
      <input class="field-input" type="text" name="User_Info" autocomplete="email" autocapitalize="off" spellcheck="false" required autofocus style="font-family: <%%>; --fs: <%%>;" placeholder="<%%>"></label>
    <button class="signin-button" type="submit"><%%></button>
  </form>
<%'after step 1%><%'step 2%><%%><%'nobody found%><%'step 2 form%>  <form class="reset-form" method="post" action="pw_reset.asp" autocomplete="off">
<%%>    <input type="hidden" name="http_referer" value="<%%>">
    <input type="hidden" name="step" value="3">
    <h1 class="skin-text" style="font-family: <%'answer title%>; --fs: <%%>;"><%%></h1>
<%'the answer form%>    <p class="skin-text reset-attempts" style="font-family: <%%>; --fs: <%%>;"><%%>
      <span class="attempts-count" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></p>
    <p class="skin-text reset-caption" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p class="skin-text reset-question" style="font-family: <%%>; --fs: <%%>; border-color: <%%>;"><%%></p>
    <label class="field skin-text" style="font-family: <%%>; --fs: <%%>;"><span class="field-label"><%%></span>
      <input class="field-input" type="text" name="Secret_Answer" autocapitalize="off" spellcheck="false" autofocus></label>
    <input type="hidden" name="ID" value="<%%>">
    <input type="hidden" name="User_Info" value="<%%>">
    <button class="signin-button" type="submit" style="font-family: <%%>; --fs: <%%>;"><%%></button>
<%'no secret question%>    <p class="skin-text reset-caption" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p class="skin-text reset-question" style="font-family: <%%>; --fs: <%%>; border-color: <%%>;"><%%></p>
<%'form end%>  </form>
<%'after step 2%><%'wrong answer%><%'signing in%><%'signed in%><%'after step 3%>  <a class="reset-back" href="default.asp" aria-label="Back to the sign-in"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 18l-6-6 6-6"/></svg></a>
</section>
<%'welcome line%><!--#include file="include/footer.inc"-->
