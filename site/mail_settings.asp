<% Set obj = Server.CreateObject("Pelko.cmail_settings") : obj.Execcmail_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel mail-settings">
<div class="panel-head ms-title" style="background-color: <%'155%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'156%>; --fs: <%'157%>;"><%'158%><a class="help-link" href="help.asp?ID=SMTP_Trigger" target="help" aria-label="?">?</a></h1>
<p class="muted"><%'159%></p></div></div>
<form class="ms-form" method="post" action="mail_settings_reply.asp">
<input type="hidden" name="http_referer" value="<%'160%>">
<fieldset class="ms-fields"<%'161%> disabled<%'162%>>
<p class="skin-text ms-intro" style="background-color: <%'163%>; font-family: <%'164%>; --fs: <%'165%>; color: <%'166%>;"><%'167%></p>
<div class="table-wrap"><table class="ms-grid skin-text" style="font-family: <%'168%>; --fs: <%'169%>;">
<thead><tr><th scope="col" style="background-color: <%'170%>; font-family: <%'171%>; --fs: <%'172%>; color: <%'173%>;"><%'174%></th>
<th scope="col" style="background-color: <%'175%>; font-family: <%'176%>; --fs: <%'177%>; color: <%'178%>;"><%'179%></th>
<th scope="col" style="background-color: <%'180%>; font-family: <%'181%>; --fs: <%'182%>; color: <%'183%>;"><%'184%></th>
<th scope="col" style="background-color: <%'185%>; font-family: <%'186%>; --fs: <%'187%>; color: <%'188%>;"><%'189%></th>
<th scope="col" style="background-color: <%'190%>; font-family: <%'191%>; --fs: <%'192%>; color: <%'193%>;"><%'194%></th><td class="ms-host-head"><a class="help-link" href="help.asp?ID=SMTP_Config" target="help" aria-label="?">?</a></td></tr></thead>
<tbody>
<%'195%><tr style="background-color: <%'196%>;"><th scope="row" class="ms-caption" style="font-family: <%'197%>; --fs: <%'198%>;"><span class="ms-line"><%'199%></span><span class="ms-line"><%'200%></span></th>
<td class="ms-box"><%'201%><input type="checkbox" name="C<%'202%>_View" value="ON"<%'203%> checked<%'204%>><%'205%><span class="ms-none" aria-hidden="true">&middot;</span><%'206%></td>
<td class="ms-box"><%'207%><input type="checkbox" name="C<%'208%>_Add" value="ON"<%'209%> checked<%'210%>><%'211%><span class="ms-none" aria-hidden="true">&middot;</span><%'212%></td>
<td class="ms-box"><%'213%><input type="checkbox" name="C<%'214%>_Edit" value="ON"<%'215%> checked<%'216%>><%'217%><span class="ms-none" aria-hidden="true">&middot;</span><%'218%></td>
<td class="ms-box"><%'219%><input type="checkbox" name="C<%'220%>_Delete" value="ON"<%'221%> checked<%'222%>><%'223%><span class="ms-none" aria-hidden="true">&middot;</span><%'224%></td>
<td class="ms-hosts"><%'225%><a class="ms-host" href="mail_config.asp?menuitem=<%'226%>&amp;hostnumber=1" title="<%'227%>" style="font-family: <%'228%>; --fs: <%'229%>;"><%'230%></a> <a class="ms-host" href="mail_config.asp?menuitem=<%'231%>&amp;hostnumber=2" title="<%'232%>" style="font-family: <%'233%>; --fs: <%'234%>;"><%'235%></a><%'236%><span class="ms-host-off" style="font-family: <%'237%>; --fs: <%'238%>;"><%'239%></span> <span class="ms-host-off" style="font-family: <%'240%>; --fs: <%'241%>;"><%'242%></span><%'243%></td></tr>
<%'244%></tbody></table></div>
<div class="ms-notes" style="background-color: <%'245%>;"><label for="ms-notes" class="skin-text" style="font-family: <%'246%>; --fs: <%'247%>; color: <%'248%>;"><%'249%></label>
<textarea class="inputBox" id="ms-notes" name="MailSettingsNotes" rows="5"><%'250%></textarea>
<p class="muted"><%'251%></p></div>
</fieldset>
<div class="form-actions skin-text" style="font-family: <%'252%>; --fs: <%'253%>;"><%'254%><button class="inputSubmit" type="submit"><%'255%></button><%'256%><p class="muted ms-readonly"><%'257%></p><%'258%></div>
</form>
</section>
<!--#include file="include/footer.inc"-->
