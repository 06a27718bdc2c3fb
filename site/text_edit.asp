<% Set obj = Server.CreateObject("Pelko.ctext_edit") : obj.Execctext_edit %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/texts.css">
<script src="scripts/texts.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"-->
<section class="panel texts-panel">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 20h4L19 9l-4-4L4 16z"/><path d="M14 6l4 4"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
<form class="texts-chooser" method="get" action="text_edit.asp" style="background-color: <%%>;">
  <label class="skin-text" for="texts-page" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></label>
  <select class="inputBox" id="texts-page" name="ProgramPage" data-submit-on-change style="font-family: <%%>; --fs: <%%>; color: <%%>;">
<%'option%><option value="<%%>"><%%></option>
<%'chosen option%><option value="<%%>" selected><%%></option>
<%'chooser end%></select>
  <noscript><button class="inputSubmit" type="submit">&#8594;</button></noscript>
</form>
<nav aria-label="Languages" style="background-color: <%%>;" data-edited="<%%>" class="texts-flags<%'ie%> ua-ie<%'gecko%> ua-gecko<%'flags%>">
<a href="text_edit.asp?ProgramPage=<%%>&amp;language=_Eng" hreflang="en"><img src="<%%>" alt="English" width="32" height="21"></a>
<a href="text_edit.asp?ProgramPage=<%%>&amp;language=_Ger" hreflang="de"><img src="<%%>" alt="Deutsch" width="32" height="21"></a>
<a href="text_edit.asp?ProgramPage=<%%>&amp;language=_Fra" hreflang="fr"><img src="<%%>" alt="Fran&ccedil;ais" width="32" height="21"></a>
<a href="text_edit.asp?ProgramPage=<%%>&amp;language=_Ita" hreflang="it"><img src="<%%>" alt="Italiano" width="32" height="21"></a>
<a href="text_edit.asp?ProgramPage=<%%>&amp;language=_Esp" hreflang="es"><img src="<%%>" alt="Espa&ntilde;ol" width="32" height="21"></a>
</nav>
<form class="texts-form" method="post" action="text_edit_reply.asp" style="background-color: <%%>;" data-max-time="<%%>" data-min-time="<%%>" data-max-nr-res="<%%>">
<input type="hidden" name="ProgramPage" value="<%%>">
<input type="hidden" name="language" value="<%%>">
<input type="hidden" name="http_referer" value="<%%>">
<div class="texts-explain" style="background-color: <%%>;"><label class="skin-text texts-explain-label" for="te-explain"><%%></label><textarea class="inputBox" id="te-explain" name="ExplainPage" rows="5" style="font-family: <%%>; --fs: <%%>;">
<%%></textarea></div>
<div class="texts-table-wrap"><table class="texts-table">
<colgroup><col class="texts-col-number"><col><col class="texts-col-settings"></colgroup>
<thead><tr><th colspan="3" id="te-head" class="skin-text" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th></tr></thead>
<tbody>
<%%><tr class="texts-row"><th scope="row" id="te-row-<%%>" class="texts-number" style="background-color: <%%>; font-family: <%%>;"><%%></th><td class="texts-text" style="background-color: <%%>;"><textarea class="inputBox" name="<%%>" aria-labelledby="te-head te-row-<%%>" rows="<%%>" style="font-family: <%%>; --fs: <%%>;">
<%%></textarea></td><td class="texts-settings" style="background-color: <%%>;"><%%><label class="texts-list"><span><%%></span><select class="inputBox" name="<%%>" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><option value="D"<%'selected%> selected<%'option text%>><%%></option><option value="T"<%'selected%> selected<%'option text%>><%%></option></select></label>
<label class="texts-list"><span><%%></span><select class="inputBox" data-limit-list name="<%%>" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><option value="">&#8211;</option><%'max time%><option value="MaxTime"<%'selected%> selected<%'option text%>><%%></option><%'min time%><option value="MinTime"<%'selected%> selected<%'option text%>><%%></option><%'max nr res%><option value="MaxNrRes"<%'selected%> selected<%'option text%>><%%></option><%'limits end%></select></label><%'row end%></td></tr>
<%'rows end%></tbody></table></div>
<input type="hidden" name="Col_Nr" value="<%%>">
<p class="texts-limit-note" role="status" aria-live="polite"></p>
<div class="form-actions"<%'may save%> data-may-save<%'note%>><p class="form-note skin-text"><%%></p><%'save button%><button class="inputSubmit" type="submit"><%%></button><%'form end%></div>
</form>
</section>
<%%><!--#include file="include/footer.inc"-->