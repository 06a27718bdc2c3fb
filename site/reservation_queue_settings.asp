<% Set obj = Server.CreateObject("Pelko.creservation_queue_settings") : obj.Execcreservation_queue_settings %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-addresses="<%%>" data-subject="<%%>" data-confirmation="<%%>" data-chilkat="<%%>" data-chilkat-2="<%%>" data-chilkat-3="<%%>" data-chilkat-4="<%%>" data-chilkat-5="<%%>" data-chilkat-6="<%%>" data-chilkat-7="<%%>" data-pad="<%'style sheet%>">
<script src="scripts/queue_settings.js" defer></script>
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel res-form queue-form">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="3"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="muted"><%%></p></div></div>
<form method="post" action="reservation_queue_settings_reply.asp" data-queue-form>
<input type="hidden" name="http_referer" value="<%%>">
<table class="form-table skin-text">
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-AddTo" id="cap-qs-AddTo"><%%></label><a class="help-link" id="help-AddTo" href="help.asp?ID=AddTo" target="help" aria-labelledby="help-AddTo cap-qs-AddTo">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-AddTo" name="AddTo" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-CCTo" id="cap-qs-CCTo"><%%></label><a class="help-link" id="help-CCTo" href="help.asp?ID=CCTo" target="help" aria-labelledby="help-CCTo cap-qs-CCTo">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-CCTo" name="CCTo" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-BccTo" id="cap-qs-BccTo"><%%></label><a class="help-link" id="help-BccTo" href="help.asp?ID=BccTo" target="help" aria-labelledby="help-BccTo cap-qs-BccTo">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-BccTo" name="BccTo" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-ReplyTo" id="cap-qs-ReplyTo"><%%></label><a class="help-link" id="help-ReplyTo" href="help.asp?ID=ReplyTo" target="help" aria-labelledby="help-ReplyTo cap-qs-ReplyTo">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-ReplyTo" name="ReplyTo" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-Subject" id="cap-qs-Subject"><%%></label><a class="help-link" id="help-Subject" href="help.asp?ID=Subject" target="help" aria-labelledby="help-Subject cap-qs-Subject">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-Subject" name="Subject" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-Body" id="cap-qs-Body"><%%></label><a class="help-link" id="help-Body" href="help.asp?ID=Body" target="help" aria-labelledby="help-Body cap-qs-Body">?</a></th>
<td style="background-color: <%%>;"><textarea class="inputBox" id="qs-Body" name="Body" rows="5"><%%></textarea></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-help-NotificationType"><%%></span><a class="help-link" id="help-NotificationType" href="help.asp?ID=NotificationType" target="help" aria-labelledby="help-NotificationType cap-help-NotificationType">?</a></th>
<td style="background-color: <%%>;"><label class="check"><input type="checkbox" name="Email" value="ON"<%%> checked<%'check box end%>> <span><%%></span></label> <label class="check"><input type="checkbox" name="Sms" value="ON"<%%> checked<%'check box end%>> <span><%%></span></label></td></tr>
<%'promotion sender%><tr><td colspan="2" class="muted field-note"><!--#include file="include/mail_rows.inc"--><%'promotion sender form%> <a href="<%'promotion sender form text%>"><%'after the promotion sender%></a></td></tr>
<%%><tr><td colspan="2" class="skin-text form-section" style="font-family: <%%>; --fs: <%%>;"><%%></td></tr>
<tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-POP3Host" id="cap-qs-POP3Host"><%%></label><a class="help-link" id="help-POP3Host" href="help.asp?ID=POP3Host" target="help" aria-labelledby="help-POP3Host cap-qs-POP3Host">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-POP3Host" name="POP3Host" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-POP3Username" id="cap-qs-POP3Username"><%%></label><a class="help-link" id="help-POP3Username" href="help.asp?ID=POP3Username" target="help" aria-labelledby="help-POP3Username cap-qs-POP3Username">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-POP3Username" name="POP3Username" autocomplete="off" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-POP3Password" id="cap-qs-POP3Password"><%%></label><a class="help-link" id="help-POP3Password" href="help.asp?ID=POP3Password" target="help" aria-labelledby="help-POP3Password cap-qs-POP3Password">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="password" id="qs-POP3Password" name="POP3Password" autocomplete="new-password" value="<%%>"></td></tr>
<%%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-ConfirmationWaitingTime" id="cap-qs-ConfirmationWaitingTime"><%%></label><a class="help-link" id="help-ConfirmationWaitingTime" href="help.asp?ID=ConfirmationWaitingTime" target="help" aria-labelledby="help-ConfirmationWaitingTime cap-qs-ConfirmationWaitingTime">?</a></th>
<td style="background-color: <%%>;"><input class="inputBox" type="text" id="qs-ConfirmationWaitingTime" name="ConfirmationWaitingTime" inputmode="numeric" size="5" value="<%%>"> <span class="muted"><%%></span></td></tr>
<%'notes row%><tr><th scope="row" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><label for="qs-Notes"><%%></label></th>
<td style="background-color: <%%>;"><textarea class="inputBox" id="qs-Notes" name="Notes" rows="4"><%%></textarea> <span class="muted field-note"><%%></span></td></tr>
</table>
<%%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%%></button></div><%'form end%></form>
</section>
<!--#include file="include/footer.inc"-->
