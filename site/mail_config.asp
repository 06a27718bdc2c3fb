<% Set obj = Server.CreateObject("Pelko.cmail_config") : obj.Execcmail_config %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<script src="scripts/mail_config.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel mail-config">
<div class="panel-head" style="background-color: <%'156%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 5h16v6H4zM4 13h16v6H4z"/><path d="M7 8h.01M7 16h.01"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'157%>; --fs: <%'158%>;"><span class="mc-host"><%'159%></span> <%'160%> <span class="mc-caption">(<%'161%>&nbsp;<%'162%><%'163%>)</span><a class="help-link" href="help.asp?ID=SMTP_Config" target="help" aria-label="?">?</a></h1></div></div>
<form class="mc-form" method="post" action="mail_config_reply.asp"<%'164%> data-msg-host="<%'165%>" data-msg-port="<%'166%>"<%'167%> data-msg-addresses="<%'168%>" data-msg-sender="<%'169%>" data-msg-test="<%'170%>">
<input type="hidden" name="http_referer" value="<%'171%>">
<input type="hidden" name="hostnumber" value="<%'172%>"><input type="hidden" name="menuitem" value="<%'173%>">
<%'174%><button class="mc-default" type="submit" name="submit" value="save" tabindex="-1" aria-hidden="true"></button><%'175%>
<div class="table-wrap"><table class="form-table mc-table skin-text">
<%'176%><tr style="background-color: <%'177%>;"><th scope="row" style="font-family: <%'178%>; --fs: <%'179%>; color: <%'180%>;"><label for="mc-SMTPHost"><%'181%></label><a class="help-link" href="help.asp?ID=SMTPHost" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPHost" name="SMTPHost" value="<%'182%>"></td></tr>
<%'183%><tr style="background-color: <%'184%>;"><th scope="row" style="font-family: <%'185%>; --fs: <%'186%>; color: <%'187%>;"><label for="mc-SMTPPort"><%'188%></label><a class="help-link" href="help.asp?ID=SMTPPort" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPPort" name="SMTPPort" inputmode="numeric" value="<%'189%>"></td></tr>
<%'190%><tr style="background-color: <%'191%>;"><th scope="row" style="font-family: <%'192%>; --fs: <%'193%>; color: <%'194%>;"><label for="mc-SMTPUsername"><%'195%></label><a class="help-link" href="help.asp?ID=SMTPUsername" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPUsername" name="SMTPUsername" autocomplete="off" value="<%'196%>"></td></tr>
<%'197%><tr style="background-color: <%'198%>;"><th scope="row" style="font-family: <%'199%>; --fs: <%'200%>; color: <%'201%>;"><label for="mc-SMTPPassword"><%'202%></label><a class="help-link" href="help.asp?ID=SMTPPassword" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="password" id="mc-SMTPPassword" name="SMTPPassword" autocomplete="new-password" value="<%'203%>"></td></tr>
<%'204%><tr style="background-color: <%'205%>;"><th scope="row" style="font-family: <%'206%>; --fs: <%'207%>; color: <%'208%>;"><label for="mc-SMTPLoginDomain"><%'209%></label><a class="help-link" href="help.asp?ID=SMTPLoginDomain" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPLoginDomain" name="SMTPLoginDomain" value="<%'210%>"></td></tr>
<%'211%><tr style="background-color: <%'212%>;"><th scope="row" style="font-family: <%'213%>; --fs: <%'214%>; color: <%'215%>;"><label for="mc-SMTPAuthMethod"><%'216%></label><a class="help-link" href="help.asp?ID=SMTPAuthMethod" target="help" aria-label="?">?</a></th>
<td><select class="inputBox" id="mc-SMTPAuthMethod" name="SMTPAuthMethod">
<%'217%><option value="<%'218%>" selected><%'219%></option>
<%'220%><option value="<%'221%>"><%'222%></option>
<%'223%></select></td></tr>
<%'224%><tr style="background-color: <%'225%>;"><th scope="row" style="font-family: <%'226%>; --fs: <%'227%>; color: <%'228%>;"><label for="mc-FromName"><%'229%></label><a class="help-link" href="help.asp?ID=FromName" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromName" name="FromName" value="<%'230%>"></td></tr>
<%'231%><tr style="background-color: <%'232%>;"><th scope="row" style="font-family: <%'233%>; --fs: <%'234%>; color: <%'235%>;"><label for="mc-FromAdress"><%'236%></label><a class="help-link" href="help.asp?ID=FromAdress" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromAdress" name="FromAdress" inputmode="email" value="<%'237%>"></td></tr>
<%'238%><tr style="background-color: <%'239%>;"><th scope="row" style="font-family: <%'240%>; --fs: <%'241%>; color: <%'242%>;"><label for="mc-ReplyTo"><%'243%></label><a class="help-link" href="help.asp?ID=ReplyTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-ReplyTo" name="ReplyTo" inputmode="email" value="<%'244%>"></td></tr>
<%'245%><tr style="background-color: <%'246%>;"><th scope="row" style="font-family: <%'247%>; --fs: <%'248%>; color: <%'249%>;"><label for="mc-AddTo"><%'250%></label><a class="help-link" href="help.asp?ID=AddTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-AddTo" name="AddTo" value="<%'251%>"></td></tr>
<%'252%><tr style="background-color: <%'253%>;"><th scope="row" style="font-family: <%'254%>; --fs: <%'255%>; color: <%'256%>;"><label for="mc-CCTo"><%'257%></label><a class="help-link" href="help.asp?ID=CCTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-CCTo" name="CCTo" value="<%'258%>"></td></tr>
<%'259%><tr style="background-color: <%'260%>;"><th scope="row" style="font-family: <%'261%>; --fs: <%'262%>; color: <%'263%>;"><label for="mc-BccTo"><%'264%></label><a class="help-link" href="help.asp?ID=BccTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-BccTo" name="BccTo" value="<%'265%>"></td></tr>
<%'266%><tr style="background-color: <%'267%>;"><th scope="row" style="font-family: <%'268%>; --fs: <%'269%>; color: <%'270%>;"><label for="mc-Subject"><%'271%></label><a class="help-link" href="help.asp?ID=Subject" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-Subject" name="Subject" value="<%'272%>"></td></tr>
<%'273%><tr style="background-color: <%'274%>;"><th scope="row" style="font-family: <%'275%>; --fs: <%'276%>; color: <%'277%>;"><label for="mc-Body"><%'278%></label><a class="help-link" href="help.asp?ID=Body" target="help" aria-label="?">?</a></th>
<td><textarea class="inputBox" id="mc-Body" name="Body" rows="8"><%'279%></textarea></td></tr>
<%'280%><tr style="background-color: <%'281%>;"><th scope="row" style="font-family: <%'282%>; --fs: <%'283%>; color: <%'284%>;"><%'285%><a class="help-link" href="help.asp?ID=SendTestmail" target="help" aria-label="?">?</a></th>
<td><%'286%><button class="inputSubmit mc-test" type="submit" name="testmail" value="1"><%'287%></button><%'288%><p class="muted mc-test-to"><%'289%></p></td></tr>
<%'290%><tr style="background-color: <%'291%>;"><th scope="row" style="font-family: <%'292%>; --fs: <%'293%>; color: <%'294%>;"><label for="mc-NoMailToActor"><%'295%></label><a class="help-link" href="help.asp?ID=NoMailToActor" target="help" aria-label="?">?</a></th>
<td><%'296%><input type="checkbox" id="mc-NoMailToActor" name="NoMailToActor" value="ON"<%'297%> checked<%'298%>></td></tr>
<%'299%><tr style="background-color: <%'300%>;"><th scope="row" style="font-family: <%'301%>; --fs: <%'302%>; color: <%'303%>;"><label for="mc-ApplyIfPrimaryHostDown"><%'304%></label><a class="help-link" href="help.asp?ID=ApplyIfPrimaryHostDown" target="help" aria-label="?">?</a></th>
<td><%'305%><input type="checkbox" id="mc-ApplyIfPrimaryHostDown" name="ApplyIfPrimaryHostDown" value="ON"<%'306%> checked<%'307%>></td></tr>
<%'308%><tr style="background-color: <%'309%>;"><th scope="row" style="font-family: <%'310%>; --fs: <%'311%>; color: <%'312%>;"><label for="mc-Notes"><%'313%></label></th>
<td><textarea class="inputBox" id="mc-Notes" name="Notes" rows="4"><%'314%></textarea></td></tr>
<%'315%></table></div>
<fieldset class="mc-copy" style="background-color: <%'316%>;"><legend class="skin-text" style="font-family: <%'317%>; --fs: <%'318%>; color: <%'319%>;"><%'320%><a class="help-link" href="help.asp?ID=ApplyMailConfigFields" target="help" aria-label="?">?</a></legend>
<div class="mc-choices skin-text" style="font-family: <%'321%>; --fs: <%'322%>;">
<%'323%><label class="mc-choice"><input type="checkbox" name="ApplyMailConfigFields" value="<%'324%>"> <span><%'325%></span></label>
<%'326%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'327%>; --fs: <%'328%>; color: <%'329%>;"><%'330%><a class="help-link" href="help.asp?ID=ApplyToMenus" target="help" aria-label="?">?</a></p>
<div class="mc-choices skin-text" style="font-family: <%'331%>; --fs: <%'332%>;">
<%'333%><label class="mc-choice"><input type="checkbox" name="ApplyToMenus" value="<%'334%>"> <span><%'335%></span></label>
<%'336%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'337%>; --fs: <%'338%>; color: <%'339%>;"><%'340%></p>
<div class="mc-choices skin-text" style="font-family: <%'341%>; --fs: <%'342%>;"><label class="mc-choice"><input type="checkbox" name="mailhost1" value="ON"> <span><%'343%></span></label>
<label class="mc-choice"><input type="checkbox" name="mailhost2" value="ON"> <span><%'344%></span></label></div>
<p class="muted"><%'345%></p><p class="muted"><%'346%></p></fieldset>
<%'347%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'348%></button></div><%'349%>
</form>
</section>
<!--#include file="include/footer.inc"-->
