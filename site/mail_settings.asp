<% Set obj = Server.CreateObject("Pelko.cmail_settings") : obj.Execcmail_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-settings">
<div class="panel-head ms-title" style="background-color: <%'173%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'174%>; --fs: <%'175%>;"><%'176%><a class="help-link" href="help.asp?ID=SMTP_Trigger" target="help" aria-label="?">?</a></h1>
<p class="muted"><%'177%></p></div></div>
<form class="ms-form" method="post" action="mail_settings_reply.asp">
<input type="hidden" name="http_referer" value="<%'178%>">
<fieldset class="ms-fields"<%'179 disabled%> disabled<%'180 fields open%>>
<p class="skin-text ms-intro" style="background-color: <%'181%>; font-family: <%'182%>; --fs: <%'183%>; color: <%'184%>;"><%'185%></p>
<div class="table-wrap"><table class="ms-grid skin-text" style="font-family: <%'186%>; --fs: <%'187%>;">
<thead><tr><th scope="col" style="background-color: <%'188%>; font-family: <%'189%>; --fs: <%'190%>; color: <%'191%>;"><%'192%></th>
<th scope="col" style="background-color: <%'193%>; font-family: <%'194%>; --fs: <%'195%>; color: <%'196%>;"><span class="ms-col-head"><%'197%></span></th>
<th scope="col" style="background-color: <%'198%>; font-family: <%'199%>; --fs: <%'200%>; color: <%'201%>;"><span class="ms-col-head"><%'202%></span></th>
<th scope="col" style="background-color: <%'203%>; font-family: <%'204%>; --fs: <%'205%>; color: <%'206%>;"><span class="ms-col-head"><%'207%></span></th>
<th scope="col" style="background-color: <%'208%>; font-family: <%'209%>; --fs: <%'210%>; color: <%'211%>;"><span class="ms-col-head"><%'212%></span></th><td class="ms-host-head"><a class="help-link" href="help.asp?ID=SMTP_Config" target="help" aria-label="?">?</a></td></tr></thead>
<tbody>
<%'213%><tr style="background-color: <%'214%>;"><th scope="row" class="ms-caption" style="font-family: <%'215%>; --fs: <%'216%>;"><span class="ms-line"><%'217%></span><span class="ms-line"><%'218%></span></th>
<td class="ms-box"><%'219 box%><input type="checkbox" name="C<%'220%>_View" value="ON"<%'221 checked%> checked<%'222 box end%>><%'223 no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'224 cell end%></td>
<td class="ms-box"><%'225 box%><input type="checkbox" name="C<%'226%>_Add" value="ON"<%'227 checked%> checked<%'228 box end%>><%'229 no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'230 cell end%></td>
<td class="ms-box"><%'231 box%><input type="checkbox" name="C<%'232%>_Edit" value="ON"<%'233 checked%> checked<%'234 box end%>><%'235 no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'236 cell end%></td>
<td class="ms-box"><%'237 box%><input type="checkbox" name="C<%'238%>_Delete" value="ON"<%'239 checked%> checked<%'240 box end%>><%'241 no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'242 cell end%></td>
<td class="ms-hosts"><%'243 host links%><a class="ms-host" href="mail_config.asp?menuitem=<%'244%>&amp;hostnumber=1" title="<%'245%>" style="font-family: <%'246%>; --fs: <%'247%>;"><%'248%></a> <a class="ms-host" href="mail_config.asp?menuitem=<%'249%>&amp;hostnumber=2" title="<%'250%>" style="font-family: <%'251%>; --fs: <%'252%>;"><%'253%></a><%'254 host off%><span class="ms-host-off" style="font-family: <%'255%>; --fs: <%'256%>;"><%'257%></span> <span class="ms-host-off" style="font-family: <%'258%>; --fs: <%'259%>;"><%'260%></span><%'261 row end%></td></tr>
<%'262 grid end%></tbody></table></div>
<div class="ms-notes" style="background-color: <%'263%>;"><label for="ms-notes" class="skin-text" style="font-family: <%'264%>; --fs: <%'265%>; color: <%'266%>;"><%'267%></label>
<textarea class="inputBox" id="ms-notes" name="MailSettingsNotes" rows="5"><%'268%></textarea>
<p class="muted"><%'269%></p></div>
</fieldset>
<div class="form-actions skin-text" style="font-family: <%'270%>; --fs: <%'271%>;"><%'272 submit%><button class="inputSubmit" type="submit"><%'273%></button><%'274 read only%><p class="muted ms-readonly"><%'275%></p><%'276 mail off%><p class="ms-mail-off"><%'277%> <a href="program_settings.asp"><%'278%></a></p><%'279 after mail off%></div>
</form>
</section>
<!--#include file="include/footer.inc"-->
