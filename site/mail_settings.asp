<% Set obj = Server.CreateObject("Pelko.cmail_settings") : obj.Execcmail_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-settings">
<div class="panel-head ms-title" style="background-color: <%'166%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'167%>; --fs: <%'168%>;"><%'169%><a class="help-link" href="help.asp?ID=SMTP_Trigger" target="help" aria-label="?">?</a></h1>
<p class="muted"><%'170%></p></div></div>
<form class="ms-form" method="post" action="mail_settings_reply.asp">
<input type="hidden" name="http_referer" value="<%'171%>">
<fieldset class="ms-fields"<%'172%> disabled<%'173%>>
<p class="skin-text ms-intro" style="background-color: <%'174%>; font-family: <%'175%>; --fs: <%'176%>; color: <%'177%>;"><%'178%></p>
<div class="table-wrap"><table class="ms-grid skin-text" style="font-family: <%'179%>; --fs: <%'180%>;">
<thead><tr><th scope="col" style="background-color: <%'181%>; font-family: <%'182%>; --fs: <%'183%>; color: <%'184%>;"><%'185%></th>
<th scope="col" style="background-color: <%'186%>; font-family: <%'187%>; --fs: <%'188%>; color: <%'189%>;"><%'190%></th>
<th scope="col" style="background-color: <%'191%>; font-family: <%'192%>; --fs: <%'193%>; color: <%'194%>;"><%'195%></th>
<th scope="col" style="background-color: <%'196%>; font-family: <%'197%>; --fs: <%'198%>; color: <%'199%>;"><%'200%></th>
<th scope="col" style="background-color: <%'201%>; font-family: <%'202%>; --fs: <%'203%>; color: <%'204%>;"><%'205%></th><td class="ms-host-head"><a class="help-link" href="help.asp?ID=SMTP_Config" target="help" aria-label="?">?</a></td></tr></thead>
<tbody>
<%'206%><tr style="background-color: <%'207%>;"><th scope="row" class="ms-caption" style="font-family: <%'208%>; --fs: <%'209%>;"><span class="ms-line"><%'210%></span><span class="ms-line"><%'211%></span></th>
<td class="ms-box"><%'212%><input type="checkbox" name="C<%'213%>_View" value="ON"<%'214%> checked<%'215%>><%'216%><span class="ms-none" aria-hidden="true">&middot;</span><%'217%></td>
<td class="ms-box"><%'218%><input type="checkbox" name="C<%'219%>_Add" value="ON"<%'220%> checked<%'221%>><%'222%><span class="ms-none" aria-hidden="true">&middot;</span><%'223%></td>
<td class="ms-box"><%'224%><input type="checkbox" name="C<%'225%>_Edit" value="ON"<%'226%> checked<%'227%>><%'228%><span class="ms-none" aria-hidden="true">&middot;</span><%'229%></td>
<td class="ms-box"><%'230%><input type="checkbox" name="C<%'231%>_Delete" value="ON"<%'232%> checked<%'233%>><%'234%><span class="ms-none" aria-hidden="true">&middot;</span><%'235%></td>
<td class="ms-hosts"><%'236%><a class="ms-host" href="mail_config.asp?menuitem=<%'237%>&amp;hostnumber=1" title="<%'238%>" style="font-family: <%'239%>; --fs: <%'240%>;"><%'241%></a> <a class="ms-host" href="mail_config.asp?menuitem=<%'242%>&amp;hostnumber=2" title="<%'243%>" style="font-family: <%'244%>; --fs: <%'245%>;"><%'246%></a><%'247%><span class="ms-host-off" style="font-family: <%'248%>; --fs: <%'249%>;"><%'250%></span> <span class="ms-host-off" style="font-family: <%'251%>; --fs: <%'252%>;"><%'253%></span><%'254%></td></tr>
<%'255%></tbody></table></div>
<div class="ms-notes" style="background-color: <%'256%>;"><label for="ms-notes" class="skin-text" style="font-family: <%'257%>; --fs: <%'258%>; color: <%'259%>;"><%'260%></label>
<textarea class="inputBox" id="ms-notes" name="MailSettingsNotes" rows="5"><%'261%></textarea>
<p class="muted"><%'262%></p></div>
</fieldset>
<div class="form-actions skin-text" style="font-family: <%'263%>; --fs: <%'264%>;"><%'265%><button class="inputSubmit" type="submit"><%'266%></button><%'267%><p class="muted ms-readonly"><%'268%></p><%'269%></div>
</form>
</section>
<!--#include file="include/footer.inc"-->
