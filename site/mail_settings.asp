<% Set obj = Server.CreateObject("Pelko.cmail_settings") : obj.Execcmail_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-settings">
<div class="panel-head ms-title" style="background-color: <%'166%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'167%>; --fs: <%'168%>;"><%'169%></h1>
<p class="muted"><%'170%></p></div></div>
<form class="ms-form" method="post" action="mail_settings_reply.asp">
<input type="hidden" name="http_referer" value="<%'171%>">
<p class="skin-text ms-intro" style="background-color: <%'172%>; font-family: <%'173%>; --fs: <%'174%>; color: <%'175%>;"><%'176%></p>
<div class="table-wrap"><table class="ms-grid skin-text" style="font-family: <%'177%>; --fs: <%'178%>;">
<thead><tr><th scope="col" style="background-color: <%'179%>; font-family: <%'180%>; --fs: <%'181%>; color: <%'182%>;"><%'183%></th>
<th scope="col" style="background-color: <%'184%>; font-family: <%'185%>; --fs: <%'186%>; color: <%'187%>;"><%'188%></th>
<th scope="col" style="background-color: <%'189%>; font-family: <%'190%>; --fs: <%'191%>; color: <%'192%>;"><%'193%></th>
<th scope="col" style="background-color: <%'194%>; font-family: <%'195%>; --fs: <%'196%>; color: <%'197%>;"><%'198%></th>
<th scope="col" style="background-color: <%'199%>; font-family: <%'200%>; --fs: <%'201%>; color: <%'202%>;"><%'203%></th><td class="ms-host-head"></td></tr></thead>
<tbody>
<%'204%><tr style="background-color: <%'205%>;"><th scope="row" class="ms-caption" style="font-family: <%'206%>; --fs: <%'207%>;"><span class="ms-line"><%'208%></span><span class="ms-line"><%'209%></span></th>
<td class="ms-box"><%'210%><input type="checkbox" name="C<%'211%>_View" value="ON"<%'212%> checked<%'213%>><%'214%><span class="ms-none" aria-hidden="true">&middot;</span><%'215%></td>
<td class="ms-box"><%'216%><input type="checkbox" name="C<%'217%>_Add" value="ON"<%'218%> checked<%'219%>><%'220%><span class="ms-none" aria-hidden="true">&middot;</span><%'221%></td>
<td class="ms-box"><%'222%><input type="checkbox" name="C<%'223%>_Edit" value="ON"<%'224%> checked<%'225%>><%'226%><span class="ms-none" aria-hidden="true">&middot;</span><%'227%></td>
<td class="ms-box"><%'228%><input type="checkbox" name="C<%'229%>_Delete" value="ON"<%'230%> checked<%'231%>><%'232%><span class="ms-none" aria-hidden="true">&middot;</span><%'233%></td>
<td class="ms-hosts"><%'234%><a class="ms-host" href="mail_config.asp?menuitem=<%'235%>&amp;hostnumber=1" title="<%'236%>" style="font-family: <%'237%>; --fs: <%'238%>;"><%'239%></a> <a class="ms-host" href="mail_config.asp?menuitem=<%'240%>&amp;hostnumber=2" title="<%'241%>" style="font-family: <%'242%>; --fs: <%'243%>;"><%'244%></a><%'245%><span class="ms-host-off" style="font-family: <%'246%>; --fs: <%'247%>;"><%'248%></span> <span class="ms-host-off" style="font-family: <%'249%>; --fs: <%'250%>;"><%'251%></span><%'252%></td></tr>
<%'253%></tbody></table></div>
<div class="ms-notes" style="background-color: <%'254%>;"><label for="ms-notes" class="skin-text" style="font-family: <%'255%>; --fs: <%'256%>; color: <%'257%>;"><%'258%></label>
<textarea class="inputBox" id="ms-notes" name="MailSettingsNotes" rows="5"><%'259%></textarea>
<p class="muted"><%'260%></p></div>
<div class="form-actions skin-text" style="font-family: <%'261%>; --fs: <%'262%>;"><%'263%><button class="inputSubmit" type="submit"><%'264%></button><%'265%></div>
</form>
</section>
<!--#include file="include/footer.inc"-->
