<% Set obj = Server.CreateObject("Pelko.cmail_config_reply") : obj.Execcmail_config_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'page%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel message-box mc-result" style="background-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
    <div class="mc-result-text">
    <h1 class="panel-title"><%%></h1>
    <div class="skin-text" style="font-family: <%%>; --fs: <%%>;">
<%'saved%><p class="mc-saved"><%%></p>
<%'removed%><p class="mc-failed"><%%></p>
<%'sent%><p><%%></p>
<p><i><%%></i>:</p>
<pre class="mc-log"><%%></pre>
<p><%%>&nbsp;<%%></p>
<p class="mc-subject"><i><%%></i></p>
<p><%%></p>
<pre class="mc-body"><%%></pre>
<%'not sent%><p class="mc-failed"><%%></p>
<pre class="mc-log"><%%></pre>
<%'template fault%><p class="mc-failed"><%%> <code><%%></code></p>
<%'refusal%><p class="mc-failed"><%%></p>
<%'result end%></div>
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><a class="button-link" href="mail_config.asp?menuitem=<%%>&amp;hostnumber=<%%>"><%%></a></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->
