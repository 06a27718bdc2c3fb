<% Set obj = Server.CreateObject("Pelko.cmail_config") : obj.Execcmail_config %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<script src="scripts/mail_config.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-config">
<div class="panel-head" style="background-color: <%%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 5h16v6H4zM4 13h16v6H4z"/><path d="M7 8h.01M7 16h.01"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><span class="mc-host" id="mc-host"><%%></span> <%%> <span class="mc-caption">(<%'caption space%>&nbsp;<%'lower caption%><%%>)</span><a class="help-link" id="help-SMTP_Config" href="help.asp?ID=SMTP_Config" target="help" aria-labelledby="help-SMTP_Config mc-host">?</a></h1></div></div>
<form class="mc-form" method="post" action="mail_config_reply.asp"<%'chilkat texts%> data-msg-host="<%%>" data-msg-port="<%%>"<%'texts%> data-msg-addresses="<%%>" data-msg-sender="<%%>" data-msg-test="<%%>">
<input type="hidden" name="http_referer" value="<%%>">
<input type="hidden" name="hostnumber" value="<%%>"><input type="hidden" name="menuitem" value="<%%>">
<%'default button%><button class="mc-default" type="submit" name="submit" value="save" tabindex="-1" aria-hidden="true"></button><%'table%>
<div class="table-wrap"><table class="form-table mc-table skin-text">
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-SMTPHost" id="cap-mc-SMTPHost"><%%></label><a class="help-link" id="help-SMTPHost" href="help.asp?ID=SMTPHost" target="help" aria-labelledby="help-SMTPHost cap-mc-SMTPHost">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPHost" name="SMTPHost" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-SMTPPort" id="cap-mc-SMTPPort"><%%></label><a class="help-link" id="help-SMTPPort" href="help.asp?ID=SMTPPort" target="help" aria-labelledby="help-SMTPPort cap-mc-SMTPPort">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPPort" name="SMTPPort" inputmode="numeric" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-SMTPUsername" id="cap-mc-SMTPUsername"><%%></label><a class="help-link" id="help-SMTPUsername" href="help.asp?ID=SMTPUsername" target="help" aria-labelledby="help-SMTPUsername cap-mc-SMTPUsername">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPUsername" name="SMTPUsername" autocomplete="off" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-SMTPPassword" id="cap-mc-SMTPPassword"><%%></label><a class="help-link" id="help-SMTPPassword" href="help.asp?ID=SMTPPassword" target="help" aria-labelledby="help-SMTPPassword cap-mc-SMTPPassword">?</a></th>
<td><input class="inputBox" type="password" id="mc-SMTPPassword" name="SMTPPassword" autocomplete="new-password" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-SMTPLoginDomain" id="cap-mc-SMTPLoginDomain"><%%></label><a class="help-link" id="help-SMTPLoginDomain" href="help.asp?ID=SMTPLoginDomain" target="help" aria-labelledby="help-SMTPLoginDomain cap-mc-SMTPLoginDomain">?</a></th>
<td><input class="inputBox" type="text" id="mc-SMTPLoginDomain" name="SMTPLoginDomain" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-SMTPAuthMethod" id="cap-mc-SMTPAuthMethod"><%%></label><a class="help-link" id="help-SMTPAuthMethod" href="help.asp?ID=SMTPAuthMethod" target="help" aria-labelledby="help-SMTPAuthMethod cap-mc-SMTPAuthMethod">?</a></th>
<td><select class="inputBox" id="mc-SMTPAuthMethod" name="SMTPAuthMethod">
<%'selected method%><option value="<%%>" selected><%%></option>
<%'method%><option value="<%%>"><%%></option>
<%'methods end%></select></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-FromName" id="cap-mc-FromName"><%%></label><a class="help-link" id="help-FromName" href="help.asp?ID=FromName" target="help" aria-labelledby="help-FromName cap-mc-FromName">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromName" name="FromName" value="<%%>"></td></tr>
<%'message rows%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-FromAdress" id="cap-mc-FromAdress"><%%></label><a class="help-link" id="help-FromAdress" href="help.asp?ID=FromAdress" target="help" aria-labelledby="help-FromAdress cap-mc-FromAdress">?</a></th>
<td><input class="inputBox" type="text" id="mc-FromAdress" name="FromAdress" inputmode="email" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-ReplyTo" id="cap-mc-ReplyTo"><%%></label><a class="help-link" id="help-ReplyTo" href="help.asp?ID=ReplyTo" target="help" aria-labelledby="help-ReplyTo cap-mc-ReplyTo">?</a></th>
<td><input class="inputBox" type="text" id="mc-ReplyTo" name="ReplyTo" inputmode="email" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-AddTo" id="cap-mc-AddTo"><%%></label><a class="help-link" id="help-AddTo" href="help.asp?ID=AddTo" target="help" aria-labelledby="help-AddTo cap-mc-AddTo">?</a></th>
<td><input class="inputBox" type="text" id="mc-AddTo" name="AddTo" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-CCTo" id="cap-mc-CCTo"><%%></label><a class="help-link" id="help-CCTo" href="help.asp?ID=CCTo" target="help" aria-labelledby="help-CCTo cap-mc-CCTo">?</a></th>
<td><input class="inputBox" type="text" id="mc-CCTo" name="CCTo" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-BccTo" id="cap-mc-BccTo"><%%></label><a class="help-link" id="help-BccTo" href="help.asp?ID=BccTo" target="help" aria-labelledby="help-BccTo cap-mc-BccTo">?</a></th>
<td><input class="inputBox" type="text" id="mc-BccTo" name="BccTo" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-Subject" id="cap-mc-Subject"><%%></label><a class="help-link" id="help-Subject" href="help.asp?ID=Subject" target="help" aria-labelledby="help-Subject cap-mc-Subject">?</a></th>
<td><input class="inputBox" type="text" id="mc-Subject" name="Subject" value="<%%>"></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-Body" id="cap-mc-Body"><%%></label><a class="help-link" id="help-Body" href="help.asp?ID=Body" target="help" aria-labelledby="help-Body cap-mc-Body">?</a></th>
<td><textarea class="inputBox" id="mc-Body" name="Body" rows="8"><%%></textarea></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-help-SendTestmail"><%%></span><a class="help-link" id="help-SendTestmail" href="help.asp?ID=SendTestmail" target="help" aria-labelledby="help-SendTestmail cap-help-SendTestmail">?</a></th>
<td><%'test button%><button class="inputSubmit mc-test" type="submit" name="testmail" value="1"><%%></button><%'test to%><p class="muted mc-test-to"><%%></p></td></tr>
<%'switches%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-NoMailToActor" id="cap-mc-NoMailToActor"><%%></label><a class="help-link" id="help-NoMailToActor" href="help.asp?ID=NoMailToActor" target="help" aria-labelledby="help-NoMailToActor cap-mc-NoMailToActor">?</a></th>
<td><%%><input type="checkbox" id="mc-NoMailToActor" name="NoMailToActor" value="ON"<%'checked%> checked<%'switch end%>></td></tr>
<%%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-ApplyIfPrimaryHostDown" id="cap-mc-ApplyIfPrimaryHostDown"><%%></label><a class="help-link" id="help-ApplyIfPrimaryHostDown" href="help.asp?ID=ApplyIfPrimaryHostDown" target="help" aria-labelledby="help-ApplyIfPrimaryHostDown cap-mc-ApplyIfPrimaryHostDown">?</a></th>
<td><%%><input type="checkbox" id="mc-ApplyIfPrimaryHostDown" name="ApplyIfPrimaryHostDown" value="ON"<%'checked%> checked<%'switch end%>></td></tr>
<%'notes row%><tr style="background-color: <%%>;"><th scope="row" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="mc-Notes"><%%></label></th>
<td><textarea class="inputBox" id="mc-Notes" name="Notes" rows="4"><%%></textarea></td></tr>
<%%></table></div>
<fieldset class="mc-copy" style="background-color: <%%>;"><legend class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-help-ApplyMailConfigFields"><%%></span><a class="help-link" id="help-ApplyMailConfigFields" href="help.asp?ID=ApplyMailConfigFields" target="help" aria-labelledby="help-ApplyMailConfigFields cap-help-ApplyMailConfigFields">?</a></legend>
<div class="mc-choices skin-text" style="font-family: <%%>; --fs: <%%>;">
<%%><label class="mc-choice"><input type="checkbox" name="ApplyMailConfigFields" value="<%%>"> <span><%%></span></label>
<%'fields end%></div>
<p class="mc-copy-head skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-help-ApplyToMenus"><%%></span><a class="help-link" id="help-ApplyToMenus" href="help.asp?ID=ApplyToMenus" target="help" aria-labelledby="help-ApplyToMenus cap-help-ApplyToMenus">?</a></p>
<div class="mc-choices skin-text" style="font-family: <%%>; --fs: <%%>;">
<%%><label class="mc-choice"><input type="checkbox" name="ApplyToMenus" value="<%%>"> <span><%%></span></label>
<%'menus end%></div>
<p class="mc-copy-head skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></p>
<div class="mc-choices skin-text" style="font-family: <%%>; --fs: <%%>;"><label class="mc-choice"><input type="checkbox" name="mailhost1" value="ON"> <span><%%></span></label>
<label class="mc-choice"><input type="checkbox" name="mailhost2" value="ON"> <span><%%></span></label></div>
<p class="muted"><%%></p><p class="muted"><%%></p></fieldset>
<%'save%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%%></button></div><%'mail off%><p class="ms-mail-off"><%%> <a href="program_settings.asp"><%%></a></p><%'after mail off%>
</form>
</section>
<!--#include file="include/footer.inc"-->
