<% Set obj = Server.CreateObject("Pelko.cdropdownboxes_add_or_edit") : obj.Execcdropdownboxes_add_or_edit %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"-->
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/settings.css">
<script src="scripts/settings.js" defer></script>
<meta name="page-texts" id="pageTexts" data-confirm-delete="<%'14%>" data-confirm-change="<%'15%>">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel set-panel" style="--head-cell: <%'158%>;">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 6h16M4 12h16M4 18h10"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'159%>; --fs: <%'160%>;"><%'161%></h1>
<p class="muted"><%'162%></p></div></div>
<div class="set-body skin-text" style="font-family: <%'163%>; --fs: <%'164%>;"><%'165%><%'166%><%'167 chooser%>
<form class="set-chooser" method="get" action="dropdownboxes_add_or_edit.asp" style="font-family: <%'168%>; --fs: <%'169%>;">
<div class="set-row" style="--cell: <%'170%>;"><label class="set-label" for="vlBox" style="--fs: <%'171%>; color: <%'172%>; font-family: <%'173%>;"><%'174%></label>
<div class="set-field" style="--cell: <%'175%>; font-family: <%'176%>; --fs: <%'177%>; color: <%'178%>;"><select class="inputBox" name="DropDownBoxName" id="vlBox" data-auto-submit><%'179 entry%>
<option value="<%'180%>"><%'181%></option><%'182 chosen entry%>
<option value="<%'183%>" selected><%'184%></option><%'185%>
</select> <noscript><button class="inputSubmit" type="submit">&#8594;</button></noscript></div></div>
</form>
<form class="set-form" id="vlForm" method="post" action="dropdownboxes_add_or_edit_reply.asp">
<div class="set-row" style="--cell: <%'186%>; --fs: <%'187%>;"><label class="set-label" for="vlValues" style="--fs: <%'188%>; color: <%'189%>; font-family: <%'190%>;"><%'191%></label>
<div class="set-field" style="--cell: <%'192%>; font-family: <%'193%>; --fs: <%'194%>; color: <%'195%>;"><%'196%><%'197%>
<input type="hidden" name="http_referer" value="<%'198%>">
<input type="hidden" name="Column" value="<%'199%>">
<input type="hidden" name="DropDownBoxName" value="<%'200%>">
<select class="inputBox set-values" name="DropDownBoxNameValues" id="vlValues" size="8" style="font-family: <%'201%>; --fs: <%'202%>; color: <%'203%>;">
<option value="">&#8212;</option><%'204 value%>
<option value="<%'205%>"><%'206%></option><%'207 colour value%>
<option class="set-swatch" value="<%'208%>" style="--swatch: <%'209%>;"><%'210%></option><%'211%>
</select></div></div>
<div class="set-row" style="--cell: <%'212%>;"><label class="set-label" for="vlNew" style="--fs: <%'213%>; color: <%'214%>; font-family: <%'215%>;"><%'216%></label>
<div class="set-field" style="font-family: <%'217%>; --fs: <%'218%>;"><input class="inputBox" type="text" name="DropDownBoxAdd_or_Update" id="vlNew" value="" style="--cell: <%'219%>; font-family: <%'220%>; --fs: <%'221%>; color: <%'222%>;"></div></div>
<div class="set-row" style="--cell: <%'223%>;"><label class="set-label" for="vlNotes" style="font-family: <%'224%>; --fs: <%'225%>; color: <%'226%>;"><%'227%></label>
<div class="set-field" style="--cell: <%'228%>;"><%'229%><textarea class="inputBox" name="DropDownBoxNotes" id="vlNotes" rows="4"><%'230%></textarea><%'231%></div></div>
<p class="set-note muted"><%'232%></p>
<div class="form-actions"><%'233%><button class="inputSubmit" type="submit"><%'234%></button><%'235%></div>
</form></div>
</section>
<!--#include file="include/footer.inc"-->