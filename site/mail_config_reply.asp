<% Set obj = Server.CreateObject("Pelko.cmail_config_reply") : obj.Execcmail_config_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel message-box mc-result" style="background-color: <%'156%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
    <div class="mc-result-text">
    <h1 class="panel-title"><%'157%></h1>
    <div class="skin-text" style="font-family: <%'158%>; --fs: <%'159%>;">
<%'160%><p class="mc-saved"><%'161%></p>
<%'162%><p><%'163%></p>
<p><i><%'164%></i>:</p>
<pre class="mc-log"><%'165%></pre>
<p><%'166%>&nbsp;<%'167%></p>
<p class="mc-subject"><i><%'168%></i></p>
<p><%'169%></p>
<pre class="mc-body"><%'170%></pre>
<%'171%><p class="mc-failed"><%'172%></p>
<pre class="mc-log"><%'173%></pre>
<%'174%><p class="mc-failed"><%'175%> <code><%'176%></code></p>
<%'177%><p class="mc-failed"><%'178%></p>
<%'179%></div>
    <p class="skin-text" style="font-family: <%'180%>; --fs: <%'181%>;"><a class="button-link" href="mail_config.asp?menuitem=<%'182%>&amp;hostnumber=<%'183%>"><%'184%></a></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->
