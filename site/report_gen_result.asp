<% Set obj = Server.CreateObject("Pelko.creport_gen_result") : obj.Execcreport_gen_result %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/reports.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/main.inc"-->
<%'outdated%><section class="panel message-box report-outdated"><p class="skin-text"><%%></p>
  <p class="report-back"><a class="button-link" href="report_gen.asp"><%%></a></p></section>
<%'result%><section class="panel report-result">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 3h10l4 4v14H5z"/><path d="M8 12h8M8 16h8M8 8h4"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
  <p class="form-message" role="alert"><%%></p>
  <div class="report-table"><%%><div class="report-line skin-text" style="--fs: <%%>;"><%%></div><%'lines end%></div>
  <%%><ul class="report-links"><li><a class="skin-text" href="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></li>
  <li><a class="skin-text" href="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></li>
  <li><a class="skin-text" href="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></li>
  <li><a class="skin-text" href="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></li>
  <li><a class="skin-text" href="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></li>
  <li><a class="skin-text" href="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></li></ul>
<%'store%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after operation%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after operation%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after operation%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'after operation%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%>
<%'after store%><%%><%'favourite%><%'page file end%>
<%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%>
<%%><p class="skin-text report-end" style="font-family: <%%>; --fs: <%%>;"><%%> <span class="report-end-name"><%%></span></p>
  <p class="skin-text report-end" style="font-family: <%%>; --fs: <%%>;"><%%></p>
  <p class="report-back"><a class="button-link" href="report_gen.asp?ReportName=<%%>"><%%></a></p>
</section>
<%'closing%></main>
</div>
</body>
</html>
