<% Set obj = Server.CreateObject("Pelko.cmail_config_reply") : obj.Execcmail_config_reply %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11 page%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel message-box mc-result" style="background-color: <%'156%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
    <div class="mc-result-text">
    <h1 class="panel-title"><%'157%></h1>
    <div class="skin-text" style="font-family: <%'158%>; --fs: <%'159%>;">
<%'160 saved%><p class="mc-saved"><%'161%></p>
<%'162 removed%><p class="mc-failed"><%'163%></p>
<%'164 sent%><p><%'165%></p>
<p><i><%'166%></i>:</p>
<pre class="mc-log"><%'167%></pre>
<p><%'168%>&nbsp;<%'169%></p>
<p class="mc-subject"><i><%'170%></i></p>
<p><%'171%></p>
<pre class="mc-body"><%'172%></pre>
<%'173 not sent%><p class="mc-failed"><%'174%></p>
<pre class="mc-log"><%'175%></pre>
<%'176 template fault%><p class="mc-failed"><%'177%> <code><%'178%></code></p>
<%'179 refusal%><p class="mc-failed"><%'180%></p>
<%'181 result end%></div>
    <p class="skin-text" style="font-family: <%'182%>; --fs: <%'183%>;"><a class="button-link" href="mail_config.asp?menuitem=<%'184%>&amp;hostnumber=<%'185%>"><%'186%></a></p>
    </div>
  </div>
</section>
<!--#include file="include/footer.inc"-->
