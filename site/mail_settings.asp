<% Set obj = Server.CreateObject("Pelko.cmail_settings") : obj.Execcmail_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel mail-settings">
<div class="panel-head ms-title" style="background-color: <%'155%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'156%>; --fs: <%'157%>;"><%'158%></h1>
<p class="muted"><%'159%></p></div></div>
<form class="ms-form" method="post" action="mail_settings_reply.asp">
<input type="hidden" name="http_referer" value="<%'160%>">
<p class="skin-text ms-intro" style="background-color: <%'161%>; font-family: <%'162%>; --fs: <%'163%>; color: <%'164%>;"><%'165%></p>
<div class="table-wrap"><table class="ms-grid skin-text" style="font-family: <%'166%>; --fs: <%'167%>;">
<thead><tr><th scope="col" style="background-color: <%'168%>; font-family: <%'169%>; --fs: <%'170%>; color: <%'171%>;"><%'172%></th>
<th scope="col" style="background-color: <%'173%>; font-family: <%'174%>; --fs: <%'175%>; color: <%'176%>;"><%'177%></th>
<th scope="col" style="background-color: <%'178%>; font-family: <%'179%>; --fs: <%'180%>; color: <%'181%>;"><%'182%></th>
<th scope="col" style="background-color: <%'183%>; font-family: <%'184%>; --fs: <%'185%>; color: <%'186%>;"><%'187%></th>
<th scope="col" style="background-color: <%'188%>; font-family: <%'189%>; --fs: <%'190%>; color: <%'191%>;"><%'192%></th><td class="ms-host-head"></td></tr></thead>
<tbody>
<%'193%><tr style="background-color: <%'194%>;"><th scope="row" class="ms-caption" style="font-family: <%'195%>; --fs: <%'196%>;"><span class="ms-line"><%'197%></span><span class="ms-line"><%'198%></span></th>
<td class="ms-box"><%'199%><input type="checkbox" name="C<%'200%>_View" value="ON"<%'201%> checked<%'202%>><%'203%><span class="ms-none" aria-hidden="true">&middot;</span><%'204%></td>
<td class="ms-box"><%'205%><input type="checkbox" name="C<%'206%>_Add" value="ON"<%'207%> checked<%'208%>><%'209%><span class="ms-none" aria-hidden="true">&middot;</span><%'210%></td>
<td class="ms-box"><%'211%><input type="checkbox" name="C<%'212%>_Edit" value="ON"<%'213%> checked<%'214%>><%'215%><span class="ms-none" aria-hidden="true">&middot;</span><%'216%></td>
<td class="ms-box"><%'217%><input type="checkbox" name="C<%'218%>_Delete" value="ON"<%'219%> checked<%'220%>><%'221%><span class="ms-none" aria-hidden="true">&middot;</span><%'222%></td>
<td class="ms-hosts"><%'223%><a class="ms-host" href="mail_config.asp?menuitem=<%'224%>&amp;hostnumber=1" title="<%'225%>" style="font-family: <%'226%>; --fs: <%'227%>;"><%'228%></a> <a class="ms-host" href="mail_config.asp?menuitem=<%'229%>&amp;hostnumber=2" title="<%'230%>" style="font-family: <%'231%>; --fs: <%'232%>;"><%'233%></a><%'234%><span class="ms-host-off" style="font-family: <%'235%>; --fs: <%'236%>;"><%'237%></span> <span class="ms-host-off" style="font-family: <%'238%>; --fs: <%'239%>;"><%'240%></span><%'241%></td></tr>
<%'242%></tbody></table></div>
<div class="ms-notes" style="background-color: <%'243%>;"><label for="ms-notes" class="skin-text" style="font-family: <%'244%>; --fs: <%'245%>; color: <%'246%>;"><%'247%></label>
<textarea class="inputBox" id="ms-notes" name="MailSettingsNotes" rows="5"><%'248%></textarea>
<p class="muted"><%'249%></p></div>
<div class="form-actions skin-text" style="font-family: <%'250%>; --fs: <%'251%>;"><%'252%><button class="inputSubmit" type="submit"><%'253%></button><%'254%></div>
</form>
</section>
<!--#include file="include/footer.inc"-->
