<% Set obj = Server.CreateObject("Pelko.cmail_config") : obj.Execcmail_config %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<script src="scripts/mail_config.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-config">
<div class="panel-head" style="background-color: <%'174%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 5h16v6H4zM4 13h16v6H4z"/><path d="M7 8h.01M7 16h.01"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'175%>; --fs: <%'176%>;"><span class="mc-host"><%'177%></span> <%'178%> <span class="mc-caption">(<%'179 caption space%>&nbsp;<%'180 lower caption%><%'181%>)</span><a class="help-link" href="help.asp?ID=SMTP_Config" target="help" aria-label="?">?</a></h1></div></div>
<form class="mc-form" method="post" action="mail_config_reply.asp"<%'182 chilkat texts%> data-msg-host="<%'183%>" data-msg-port="<%'184%>"<%'185 texts%> data-msg-addresses="<%'186%>" data-msg-sender="<%'187%>" data-msg-test="<%'188%>">
<input type="hidden" name="http_referer" value="<%'189%>">
<input type="hidden" name="hostnumber" value="<%'190%>"><input type="hidden" name="menuitem" value="<%'191%>">
<%'192 default button%><button class="mc-default" type="submit" name="submit" value="save" tabindex="-1" aria-hidden="true"></button><%'193 table%>
<div class="table-wrap"><table class="form-table mc-table skin-text">
<%'194%><tr style="background-color: <%'195%>;"><th scope="row" style="font-family: <%'196%>; --fs: <%'197%>; color: <%'198%>;"><label for="mc-SMTPHost"><%'199%></label><a class="help-link" href="help.asp?ID=SMTPHost" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPHost" name="SMTPHost" value="<%'200%>"></td></tr>
<%'201%><tr style="background-color: <%'202%>;"><th scope="row" style="font-family: <%'203%>; --fs: <%'204%>; color: <%'205%>;"><label for="mc-SMTPPort"><%'206%></label><a class="help-link" href="help.asp?ID=SMTPPort" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPPort" name="SMTPPort" inputmode="numeric" value="<%'207%>"></td></tr>
<%'208%><tr style="background-color: <%'209%>;"><th scope="row" style="font-family: <%'210%>; --fs: <%'211%>; color: <%'212%>;"><label for="mc-SMTPUsername"><%'213%></label><a class="help-link" href="help.asp?ID=SMTPUsername" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPUsername" name="SMTPUsername" autocomplete="off" value="<%'214%>"></td></tr>
<%'215%><tr style="background-color: <%'216%>;"><th scope="row" style="font-family: <%'217%>; --fs: <%'218%>; color: <%'219%>;"><label for="mc-SMTPPassword"><%'220%></label><a class="help-link" href="help.asp?ID=SMTPPassword" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="password" id="mc-SMTPPassword" name="SMTPPassword" autocomplete="new-password" value="<%'221%>"></td></tr>
<%'222%><tr style="background-color: <%'223%>;"><th scope="row" style="font-family: <%'224%>; --fs: <%'225%>; color: <%'226%>;"><label for="mc-SMTPLoginDomain"><%'227%></label><a class="help-link" href="help.asp?ID=SMTPLoginDomain" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPLoginDomain" name="SMTPLoginDomain" value="<%'228%>"></td></tr>
<%'229%><tr style="background-color: <%'230%>;"><th scope="row" style="font-family: <%'231%>; --fs: <%'232%>; color: <%'233%>;"><label for="mc-SMTPAuthMethod"><%'234%></label><a class="help-link" href="help.asp?ID=SMTPAuthMethod" target="help" aria-label="?">?</a></th>
<td><select class="inputBox" id="mc-SMTPAuthMethod" name="SMTPAuthMethod">
<%'235 selected method%><option value="<%'236%>" selected><%'237%></option>
<%'238 method%><option value="<%'239%>"><%'240%></option>
<%'241 methods end%></select></td></tr>
<%'242%><tr style="background-color: <%'243%>;"><th scope="row" style="font-family: <%'244%>; --fs: <%'245%>; color: <%'246%>;"><label for="mc-FromName"><%'247%></label><a class="help-link" href="help.asp?ID=FromName" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromName" name="FromName" value="<%'248%>"></td></tr>
<%'249 message rows%><tr style="background-color: <%'250%>;"><th scope="row" style="font-family: <%'251%>; --fs: <%'252%>; color: <%'253%>;"><label for="mc-FromAdress"><%'254%></label><a class="help-link" href="help.asp?ID=FromAdress" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromAdress" name="FromAdress" inputmode="email" value="<%'255%>"></td></tr>
<%'256%><tr style="background-color: <%'257%>;"><th scope="row" style="font-family: <%'258%>; --fs: <%'259%>; color: <%'260%>;"><label for="mc-ReplyTo"><%'261%></label><a class="help-link" href="help.asp?ID=ReplyTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-ReplyTo" name="ReplyTo" inputmode="email" value="<%'262%>"></td></tr>
<%'263%><tr style="background-color: <%'264%>;"><th scope="row" style="font-family: <%'265%>; --fs: <%'266%>; color: <%'267%>;"><label for="mc-AddTo"><%'268%></label><a class="help-link" href="help.asp?ID=AddTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-AddTo" name="AddTo" value="<%'269%>"></td></tr>
<%'270%><tr style="background-color: <%'271%>;"><th scope="row" style="font-family: <%'272%>; --fs: <%'273%>; color: <%'274%>;"><label for="mc-CCTo"><%'275%></label><a class="help-link" href="help.asp?ID=CCTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-CCTo" name="CCTo" value="<%'276%>"></td></tr>
<%'277%><tr style="background-color: <%'278%>;"><th scope="row" style="font-family: <%'279%>; --fs: <%'280%>; color: <%'281%>;"><label for="mc-BccTo"><%'282%></label><a class="help-link" href="help.asp?ID=BccTo" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-BccTo" name="BccTo" value="<%'283%>"></td></tr>
<%'284%><tr style="background-color: <%'285%>;"><th scope="row" style="font-family: <%'286%>; --fs: <%'287%>; color: <%'288%>;"><label for="mc-Subject"><%'289%></label><a class="help-link" href="help.asp?ID=Subject" target="help" aria-label="?">?</a></th>
<td><input class="inputBox" type="text" id="mc-Subject" name="Subject" value="<%'290%>"></td></tr>
<%'291%><tr style="background-color: <%'292%>;"><th scope="row" style="font-family: <%'293%>; --fs: <%'294%>; color: <%'295%>;"><label for="mc-Body"><%'296%></label><a class="help-link" href="help.asp?ID=Body" target="help" aria-label="?">?</a></th>
<td><textarea class="inputBox" id="mc-Body" name="Body" rows="8"><%'297%></textarea></td></tr>
<%'298%><tr style="background-color: <%'299%>;"><th scope="row" style="font-family: <%'300%>; --fs: <%'301%>; color: <%'302%>;"><%'303%><a class="help-link" href="help.asp?ID=SendTestmail" target="help" aria-label="?">?</a></th>
<td><%'304 test button%><button class="inputSubmit mc-test" type="submit" name="testmail" value="1"><%'305%></button><%'306 test to%><p class="muted mc-test-to"><%'307%></p></td></tr>
<%'308 switches%><tr style="background-color: <%'309%>;"><th scope="row" style="font-family: <%'310%>; --fs: <%'311%>; color: <%'312%>;"><label for="mc-NoMailToActor"><%'313%></label><a class="help-link" href="help.asp?ID=NoMailToActor" target="help" aria-label="?">?</a></th>
<td><%'314%><input type="checkbox" id="mc-NoMailToActor" name="NoMailToActor" value="ON"<%'315 checked%> checked<%'316 switch end%>></td></tr>
<%'317%><tr style="background-color: <%'318%>;"><th scope="row" style="font-family: <%'319%>; --fs: <%'320%>; color: <%'321%>;"><label for="mc-ApplyIfPrimaryHostDown"><%'322%></label><a class="help-link" href="help.asp?ID=ApplyIfPrimaryHostDown" target="help" aria-label="?">?</a></th>
<td><%'323%><input type="checkbox" id="mc-ApplyIfPrimaryHostDown" name="ApplyIfPrimaryHostDown" value="ON"<%'324 checked%> checked<%'325 switch end%>></td></tr>
<%'326 notes row%><tr style="background-color: <%'327%>;"><th scope="row" style="font-family: <%'328%>; --fs: <%'329%>; color: <%'330%>;"><label for="mc-Notes"><%'331%></label></th>
<td><textarea class="inputBox" id="mc-Notes" name="Notes" rows="4"><%'332%></textarea></td></tr>
<%'333%></table></div>
<fieldset class="mc-copy" style="background-color: <%'334%>;"><legend class="skin-text" style="font-family: <%'335%>; --fs: <%'336%>; color: <%'337%>;"><%'338%><a class="help-link" href="help.asp?ID=ApplyMailConfigFields" target="help" aria-label="?">?</a></legend>
<div class="mc-choices skin-text" style="font-family: <%'339%>; --fs: <%'340%>;">
<%'341%><label class="mc-choice"><input type="checkbox" name="ApplyMailConfigFields" value="<%'342%>"> <span><%'343%></span></label>
<%'344 fields end%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'345%>; --fs: <%'346%>; color: <%'347%>;"><%'348%><a class="help-link" href="help.asp?ID=ApplyToMenus" target="help" aria-label="?">?</a></p>
<div class="mc-choices skin-text" style="font-family: <%'349%>; --fs: <%'350%>;">
<%'351%><label class="mc-choice"><input type="checkbox" name="ApplyToMenus" value="<%'352%>"> <span><%'353%></span></label>
<%'354 menus end%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'355%>; --fs: <%'356%>; color: <%'357%>;"><%'358%></p>
<div class="mc-choices skin-text" style="font-family: <%'359%>; --fs: <%'360%>;"><label class="mc-choice"><input type="checkbox" name="mailhost1" value="ON"> <span><%'361%></span></label>
<label class="mc-choice"><input type="checkbox" name="mailhost2" value="ON"> <span><%'362%></span></label></div>
<p class="muted"><%'363%></p><p class="muted"><%'364%></p></fieldset>
<%'365 save%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'366%></button></div><%'367 mail off%><p class="ms-mail-off"><%'368%> <a href="program_settings.asp"><%'369%></a></p><%'370 after mail off%>
</form>
</section>
<!--#include file="include/footer.inc"-->
