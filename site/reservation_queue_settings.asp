<% Set obj = Server.CreateObject("Pelko.creservation_queue_settings") : obj.Execcreservation_queue_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-addresses="<%'12%>" data-subject="<%'13%>" data-confirmation="<%'14%>" data-chilkat="<%'15%>" data-chilkat-2="<%'16%>" data-chilkat-3="<%'17%>" data-chilkat-4="<%'18%>" data-chilkat-5="<%'19%>" data-chilkat-6="<%'20%>" data-chilkat-7="<%'21%>" data-pad="<%'22%>">
<script src="scripts/queue_settings.js" defer></script>
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel res-form queue-form">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="3"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'166%>; --fs: <%'167%>;"><%'168%></h1>
<p class="muted"><%'169%></p></div></div>
<form method="post" action="reservation_queue_settings_reply.asp" data-queue-form>
<input type="hidden" name="http_referer" value="<%'170%>">
<table class="form-table skin-text">
<%'171%><tr><th scope="row" style="background-color: <%'172%>; font-family: <%'173%>; --fs: <%'174%>; color: <%'175%>;"><label for="qs-AddTo"><%'176%></label><a class="help-link" href="help.asp?ID=AddTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'177%>;"><input class="inputBox" type="text" id="qs-AddTo" name="AddTo" value="<%'178%>"></td></tr>
<%'179%><tr><th scope="row" style="background-color: <%'180%>; font-family: <%'181%>; --fs: <%'182%>; color: <%'183%>;"><label for="qs-CCTo"><%'184%></label><a class="help-link" href="help.asp?ID=CCTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'185%>;"><input class="inputBox" type="text" id="qs-CCTo" name="CCTo" value="<%'186%>"></td></tr>
<%'187%><tr><th scope="row" style="background-color: <%'188%>; font-family: <%'189%>; --fs: <%'190%>; color: <%'191%>;"><label for="qs-BccTo"><%'192%></label><a class="help-link" href="help.asp?ID=BccTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'193%>;"><input class="inputBox" type="text" id="qs-BccTo" name="BccTo" value="<%'194%>"></td></tr>
<%'195%><tr><th scope="row" style="background-color: <%'196%>; font-family: <%'197%>; --fs: <%'198%>; color: <%'199%>;"><label for="qs-ReplyTo"><%'200%></label><a class="help-link" href="help.asp?ID=ReplyTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'201%>;"><input class="inputBox" type="text" id="qs-ReplyTo" name="ReplyTo" value="<%'202%>"></td></tr>
<%'203%><tr><th scope="row" style="background-color: <%'204%>; font-family: <%'205%>; --fs: <%'206%>; color: <%'207%>;"><label for="qs-Subject"><%'208%></label><a class="help-link" href="help.asp?ID=Subject" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'209%>;"><input class="inputBox" type="text" id="qs-Subject" name="Subject" value="<%'210%>"></td></tr>
<%'211%><tr><th scope="row" style="background-color: <%'212%>; font-family: <%'213%>; --fs: <%'214%>; color: <%'215%>;"><label for="qs-Body"><%'216%></label><a class="help-link" href="help.asp?ID=Body" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'217%>;"><textarea class="inputBox" id="qs-Body" name="Body" rows="5"><%'218%></textarea></td></tr>
<%'219%><tr><th scope="row" style="background-color: <%'220%>; font-family: <%'221%>; --fs: <%'222%>; color: <%'223%>;"><%'224%><a class="help-link" href="help.asp?ID=NotificationType" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'225%>;"><label class="check"><input type="checkbox" name="Email" value="ON"<%'226%> checked<%'227%>> <span><%'228%></span></label> <label class="check"><input type="checkbox" name="Sms" value="ON"<%'229%> checked<%'230%>> <span><%'231%></span></label></td></tr>
<%'232%><tr><td colspan="2" class="skin-text form-section" style="font-family: <%'233%>; --fs: <%'234%>;"><%'235%></td></tr>
<tr><th scope="row" style="background-color: <%'236%>; font-family: <%'237%>; --fs: <%'238%>; color: <%'239%>;"><label for="qs-POP3Host"><%'240%></label><a class="help-link" href="help.asp?ID=POP3Host" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'241%>;"><input class="inputBox" type="text" id="qs-POP3Host" name="POP3Host" value="<%'242%>"></td></tr>
<%'243%><tr><th scope="row" style="background-color: <%'244%>; font-family: <%'245%>; --fs: <%'246%>; color: <%'247%>;"><label for="qs-POP3Username"><%'248%></label><a class="help-link" href="help.asp?ID=POP3Username" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'249%>;"><input class="inputBox" type="text" id="qs-POP3Username" name="POP3Username" autocomplete="off" value="<%'250%>"></td></tr>
<%'251%><tr><th scope="row" style="background-color: <%'252%>; font-family: <%'253%>; --fs: <%'254%>; color: <%'255%>;"><label for="qs-POP3Password"><%'256%></label><a class="help-link" href="help.asp?ID=POP3Password" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'257%>;"><input class="inputBox" type="password" id="qs-POP3Password" name="POP3Password" autocomplete="new-password" value="<%'258%>"></td></tr>
<%'259%><tr><th scope="row" style="background-color: <%'260%>; font-family: <%'261%>; --fs: <%'262%>; color: <%'263%>;"><label for="qs-ConfirmationWaitingTime"><%'264%></label><a class="help-link" href="help.asp?ID=ConfirmationWaitingTime" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'265%>;"><input class="inputBox" type="text" id="qs-ConfirmationWaitingTime" name="ConfirmationWaitingTime" inputmode="numeric" size="5" value="<%'266%>"> <span class="muted"><%'267%></span></td></tr>
<%'268%><tr><th scope="row" style="background-color: <%'269%>; font-family: <%'270%>; --fs: <%'271%>; color: <%'272%>;"><label for="qs-Notes"><%'273%></label></th>
<td style="background-color: <%'274%>;"><textarea class="inputBox" id="qs-Notes" name="Notes" rows="4"><%'275%></textarea> <span class="muted field-note"><%'276%></span></td></tr>
</table>
<%'277%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'278%></button></div><%'279%></form>
</section>
<!--#include file="include/footer.inc"-->
