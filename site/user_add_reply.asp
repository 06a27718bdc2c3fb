<% Set obj = Server.CreateObject("Pelko.cuser_add_reply") : obj.Execcuser_add_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/user_form.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after notification%>
<section class="panel user-result">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
<%'stored%><div class="result-box result-ok" role="status"><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div>
<%'login taken%><div class="result-box result-refused" role="alert"><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div>
<%'name taken%><div class="result-box result-refused" role="alert"><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div>
<%'too long%><div class="result-box result-refused" role="alert"><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <strong><%%></strong></p></div>
<%'refused%><div class="result-box result-refused" role="alert"><p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div>
<%'outcome end%></section>
<%%><!--#include file="include/footer.inc"-->
