<% Set obj = Server.CreateObject("Pelko.cmail_config") : obj.Execcmail_config %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<script src="scripts/mail_config.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-config">
<div class="panel-head" style="background-color: <%'167%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 5h16v6H4zM4 13h16v6H4z"/><path d="M7 8h.01M7 16h.01"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'168%>; --fs: <%'169%>;"><span class="mc-host"><%'170%></span> <%'171%> <span class="mc-caption">(<%'172%>&nbsp;<%'173%><%'174%>)</span><a class="help-link" href="help.asp?ID=SMTP_Config" target="help" aria-label="?">?</a></h1></div></div>
<form class="mc-form" method="post" action="mail_config_reply.asp"<%'175%> data-msg-host="<%'176%>" data-msg-port="<%'177%>"<%'178%> data-msg-addresses="<%'179%>" data-msg-sender="<%'180%>" data-msg-test="<%'181%>">
<input type="hidden" name="http_referer" value="<%'182%>">
<input type="hidden" name="hostnumber" value="<%'183%>"><input type="hidden" name="menuitem" value="<%'184%>">
<%'185%><button class="mc-default" type="submit" name="submit" value="save" tabindex="-1" aria-hidden="true"></button><%'186%>
<div class="table-wrap"><table class="form-table mc-table skin-text">
<%'187%><tr style="background-color: <%'188%>;"><th scope="row" style="font-family: <%'189%>; --fs: <%'190%>; color: <%'191%>;"><label for="mc-SMTPHost"><%'192%></label><a class="help-link" href="help.asp?ID=SMTPHost" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPHost" name="SMTPHost" value="<%'193%>"></td></tr>
<%'194%><tr style="background-color: <%'195%>;"><th scope="row" style="font-family: <%'196%>; --fs: <%'197%>; color: <%'198%>;"><label for="mc-SMTPPort"><%'199%></label><a class="help-link" href="help.asp?ID=SMTPPort" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPPort" name="SMTPPort" inputmode="numeric" value="<%'200%>"></td></tr>
<%'201%><tr style="background-color: <%'202%>;"><th scope="row" style="font-family: <%'203%>; --fs: <%'204%>; color: <%'205%>;"><label for="mc-SMTPUsername"><%'206%></label><a class="help-link" href="help.asp?ID=SMTPUsername" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPUsername" name="SMTPUsername" autocomplete="off" value="<%'207%>"></td></tr>
<%'208%><tr style="background-color: <%'209%>;"><th scope="row" style="font-family: <%'210%>; --fs: <%'211%>; color: <%'212%>;"><label for="mc-SMTPPassword"><%'213%></label><a class="help-link" href="help.asp?ID=SMTPPassword" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="password" id="mc-SMTPPassword" name="SMTPPassword" autocomplete="new-password" value="<%'214%>"></td></tr>
<%'215%><tr style="background-color: <%'216%>;"><th scope="row" style="font-family: <%'217%>; --fs: <%'218%>; color: <%'219%>;"><label for="mc-SMTPLoginDomain"><%'220%></label><a class="help-link" href="help.asp?ID=SMTPLoginDomain" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPLoginDomain" name="SMTPLoginDomain" value="<%'221%>"></td></tr>
<%'222%><tr style="background-color: <%'223%>;"><th scope="row" style="font-family: <%'224%>; --fs: <%'225%>; color: <%'226%>;"><label for="mc-SMTPAuthMethod"><%'227%></label><a class="help-link" href="help.asp?ID=SMTPAuthMethod" target="help" aria-label="?">?</a></th>
<td><select class="inputBox" id="mc-SMTPAuthMethod" name="SMTPAuthMethod">
<%'228%><option value="<%'229%>" selected><%'230%></option>
<%'231%><option value="<%'232%>"><%'233%></option>
<%'234%></select></td></tr>
<%'235%><tr style="background-color: <%'236%>;"><th scope="row" style="font-family: <%'237%>; --fs: <%'238%>; color: <%'239%>;"><label for="mc-FromName"><%'240%></label><a class="help-link" href="help.asp?ID=FromName" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromName" name="FromName" value="<%'241%>"></td></tr>
<%'242%><tr style="background-color: <%'243%>;"><th scope="row" style="font-family: <%'244%>; --fs: <%'245%>; color: <%'246%>;"><label for="mc-FromAdress"><%'247%></label><a class="help-link" href="help.asp?ID=FromAdress" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromAdress" name="FromAdress" inputmode="email" value="<%'248%>"></td></tr>
<%'249%><tr style="background-color: <%'250%>;"><th scope="row" style="font-family: <%'251%>; --fs: <%'252%>; color: <%'253%>;"><label for="mc-ReplyTo"><%'254%></label><a class="help-link" href="help.asp?ID=ReplyTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-ReplyTo" name="ReplyTo" inputmode="email" value="<%'255%>"></td></tr>
<%'256%><tr style="background-color: <%'257%>;"><th scope="row" style="font-family: <%'258%>; --fs: <%'259%>; color: <%'260%>;"><label for="mc-AddTo"><%'261%></label><a class="help-link" href="help.asp?ID=AddTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-AddTo" name="AddTo" value="<%'262%>"></td></tr>
<%'263%><tr style="background-color: <%'264%>;"><th scope="row" style="font-family: <%'265%>; --fs: <%'266%>; color: <%'267%>;"><label for="mc-CCTo"><%'268%></label><a class="help-link" href="help.asp?ID=CCTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-CCTo" name="CCTo" value="<%'269%>"></td></tr>
<%'270%><tr style="background-color: <%'271%>;"><th scope="row" style="font-family: <%'272%>; --fs: <%'273%>; color: <%'274%>;"><label for="mc-BccTo"><%'275%></label><a class="help-link" href="help.asp?ID=BccTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-BccTo" name="BccTo" value="<%'276%>"></td></tr>
<%'277%><tr style="background-color: <%'278%>;"><th scope="row" style="font-family: <%'279%>; --fs: <%'280%>; color: <%'281%>;"><label for="mc-Subject"><%'282%></label><a class="help-link" href="help.asp?ID=Subject" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-Subject" name="Subject" value="<%'283%>"></td></tr>
<%'284%><tr style="background-color: <%'285%>;"><th scope="row" style="font-family: <%'286%>; --fs: <%'287%>; color: <%'288%>;"><label for="mc-Body"><%'289%></label><a class="help-link" href="help.asp?ID=Body" target="help" aria-label="?">?</a></th>
<td><textarea class="inputBox" id="mc-Body" name="Body" rows="8"><%'290%></textarea></td></tr>
<%'291%><tr style="background-color: <%'292%>;"><th scope="row" style="font-family: <%'293%>; --fs: <%'294%>; color: <%'295%>;"><%'296%><a class="help-link" href="help.asp?ID=SendTestmail" target="help" aria-label="?">?</a></th>
<td><%'297%><button class="inputSubmit mc-test" type="submit" name="testmail" value="1"><%'298%></button><%'299%><p class="muted mc-test-to"><%'300%></p></td></tr>
<%'301%><tr style="background-color: <%'302%>;"><th scope="row" style="font-family: <%'303%>; --fs: <%'304%>; color: <%'305%>;"><label for="mc-NoMailToActor"><%'306%></label><a class="help-link" href="help.asp?ID=NoMailToActor" target="help" aria-label="?">?</a></th>
<td><%'307%><input type="checkbox" id="mc-NoMailToActor" name="NoMailToActor" value="ON"<%'308%> checked<%'309%>></td></tr>
<%'310%><tr style="background-color: <%'311%>;"><th scope="row" style="font-family: <%'312%>; --fs: <%'313%>; color: <%'314%>;"><label for="mc-ApplyIfPrimaryHostDown"><%'315%></label><a class="help-link" href="help.asp?ID=ApplyIfPrimaryHostDown" target="help" aria-label="?">?</a></th>
<td><%'316%><input type="checkbox" id="mc-ApplyIfPrimaryHostDown" name="ApplyIfPrimaryHostDown" value="ON"<%'317%> checked<%'318%>></td></tr>
<%'319%><tr style="background-color: <%'320%>;"><th scope="row" style="font-family: <%'321%>; --fs: <%'322%>; color: <%'323%>;"><label for="mc-Notes"><%'324%></label></th>
<td><textarea class="inputBox" id="mc-Notes" name="Notes" rows="4"><%'325%></textarea></td></tr>
<%'326%></table></div>
<fieldset class="mc-copy" style="background-color: <%'327%>;"><legend class="skin-text" style="font-family: <%'328%>; --fs: <%'329%>; color: <%'330%>;"><%'331%><a class="help-link" href="help.asp?ID=ApplyMailConfigFields" target="help" aria-label="?">?</a></legend>
<div class="mc-choices skin-text" style="font-family: <%'332%>; --fs: <%'333%>;">
<%'334%><label class="mc-choice"><input type="checkbox" name="ApplyMailConfigFields" value="<%'335%>"> <span><%'336%></span></label>
<%'337%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'338%>; --fs: <%'339%>; color: <%'340%>;"><%'341%><a class="help-link" href="help.asp?ID=ApplyToMenus" target="help" aria-label="?">?</a></p>
<div class="mc-choices skin-text" style="font-family: <%'342%>; --fs: <%'343%>;">
<%'344%><label class="mc-choice"><input type="checkbox" name="ApplyToMenus" value="<%'345%>"> <span><%'346%></span></label>
<%'347%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'348%>; --fs: <%'349%>; color: <%'350%>;"><%'351%></p>
<div class="mc-choices skin-text" style="font-family: <%'352%>; --fs: <%'353%>;"><label class="mc-choice"><input type="checkbox" name="mailhost1" value="ON"> <span><%'354%></span></label>
<label class="mc-choice"><input type="checkbox" name="mailhost2" value="ON"> <span><%'355%></span></label></div>
<p class="muted"><%'356%></p><p class="muted"><%'357%></p></fieldset>
<%'358%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'359%></button></div><%'360%>
</form>
</section>
<!--#include file="include/footer.inc"-->
