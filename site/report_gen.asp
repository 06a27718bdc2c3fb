<% Set obj = Server.CreateObject("Pelko.creport_gen") : obj.Execcreport_gen %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/reports.css">
<script src="scripts/reports.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel report-panel">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 3h10l4 4v14H5z"/><path d="M8 12h8M8 16h8M8 8h4"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
  <form class="report-choice" method="get" action="report_gen.asp">
    <label class="report-label skin-text" for="report-choice"><%%></label>
    <div class="report-choice-row"><select class="inputBox" id="report-choice" name="ReportName" data-autosubmit="1"><%'option%><option value="<%%>"><%%></option><%'chosen option%><option value="<%%>" selected><%%></option><%'list end%></select><button class="inputSubmit" type="submit"><%%></button></div>
  </form>
  <form class="report-form" method="post" action="report_gen_result.asp">
    <input type="hidden" name="ReportName" value="<%%>">
    <label class="report-label skin-text" for="report-sql"><%%></label>
    <textarea class="inputBox" id="report-sql" name="ReportSQL" rows="8" spellcheck="false"><%%></textarea>
    <label class="report-label skin-text" for="report-name"><%%></label>
    <input class="inputBox" id="report-name" name="NewReportName" type="text" maxlength="255" value="<%%>">
    <label class="report-label skin-text" for="report-notes"><%%></label>
    <textarea class="inputBox" id="report-notes" name="ReportNotes" rows="4"><%%></textarea>
    <p class="form-note skin-text"><%%></p>
    <p class="form-note skin-text"><%%></p>
    <div class="form-actions"><button class="inputSubmit" type="submit"><%%></button></div>
  </form>
</section>
<%%><!--#include file="include/footer.inc"-->
