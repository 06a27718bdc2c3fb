<% Set obj = Server.CreateObject("Pelko.creservation_queue_settings") : obj.Execcreservation_queue_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-addresses="<%'12%>" data-subject="<%'13%>" data-confirmation="<%'14%>" data-chilkat="<%'15%>" data-chilkat-2="<%'16%>" data-chilkat-3="<%'17%>" data-chilkat-4="<%'18%>" data-chilkat-5="<%'19%>" data-chilkat-6="<%'20%>" data-chilkat-7="<%'21%>" data-pad="<%'22%>">
<script src="scripts/queue_settings.js" defer></script>
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel res-form queue-form">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="3"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'184%>; --fs: <%'185%>;"><%'186%></h1>
<p class="muted"><%'187%></p></div></div>
<form method="post" action="reservation_queue_settings_reply.asp" data-queue-form>
<input type="hidden" name="http_referer" value="<%'188%>">
<table class="form-table skin-text">
<%'189%><tr><th scope="row" style="background-color: <%'190%>; font-family: <%'191%>; --fs: <%'192%>; color: <%'193%>;"><label for="qs-AddTo"><%'194%></label><a class="help-link" href="help.asp?ID=AddTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'195%>;"><input class="inputBox" type="text" id="qs-AddTo" name="AddTo" value="<%'196%>"></td></tr>
<%'197%><tr><th scope="row" style="background-color: <%'198%>; font-family: <%'199%>; --fs: <%'200%>; color: <%'201%>;"><label for="qs-CCTo"><%'202%></label><a class="help-link" href="help.asp?ID=CCTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'203%>;"><input class="inputBox" type="text" id="qs-CCTo" name="CCTo" value="<%'204%>"></td></tr>
<%'205%><tr><th scope="row" style="background-color: <%'206%>; font-family: <%'207%>; --fs: <%'208%>; color: <%'209%>;"><label for="qs-BccTo"><%'210%></label><a class="help-link" href="help.asp?ID=BccTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'211%>;"><input class="inputBox" type="text" id="qs-BccTo" name="BccTo" value="<%'212%>"></td></tr>
<%'213%><tr><th scope="row" style="background-color: <%'214%>; font-family: <%'215%>; --fs: <%'216%>; color: <%'217%>;"><label for="qs-ReplyTo"><%'218%></label><a class="help-link" href="help.asp?ID=ReplyTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'219%>;"><input class="inputBox" type="text" id="qs-ReplyTo" name="ReplyTo" value="<%'220%>"></td></tr>
<%'221%><tr><th scope="row" style="background-color: <%'222%>; font-family: <%'223%>; --fs: <%'224%>; color: <%'225%>;"><label for="qs-Subject"><%'226%></label><a class="help-link" href="help.asp?ID=Subject" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'227%>;"><input class="inputBox" type="text" id="qs-Subject" name="Subject" value="<%'228%>"></td></tr>
<%'229%><tr><th scope="row" style="background-color: <%'230%>; font-family: <%'231%>; --fs: <%'232%>; color: <%'233%>;"><label for="qs-Body"><%'234%></label><a class="help-link" href="help.asp?ID=Body" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'235%>;"><textarea class="inputBox" id="qs-Body" name="Body" rows="5"><%'236%></textarea></td></tr>
<%'237%><tr><th scope="row" style="background-color: <%'238%>; font-family: <%'239%>; --fs: <%'240%>; color: <%'241%>;"><%'242%><a class="help-link" href="help.asp?ID=NotificationType" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'243%>;"><label class="check"><input type="checkbox" name="Email" value="ON"<%'244%> checked<%'245%>> <span><%'246%></span></label> <label class="check"><input type="checkbox" name="Sms" value="ON"<%'247%> checked<%'248%>> <span><%'249%></span></label></td></tr>
<%'250 promotion sender%><tr><td colspan="2" class="muted field-note"><%'251 promotion sender form%> <a href="<%'252 promotion sender form text%>"><%'253 after the promotion sender%></a></td></tr>
<%'254%><tr><td colspan="2" class="skin-text form-section" style="font-family: <%'255%>; --fs: <%'256%>;"><%'257%></td></tr>
<tr><th scope="row" style="background-color: <%'258%>; font-family: <%'259%>; --fs: <%'260%>; color: <%'261%>;"><label for="qs-POP3Host"><%'262%></label><a class="help-link" href="help.asp?ID=POP3Host" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'263%>;"><input class="inputBox" type="text" id="qs-POP3Host" name="POP3Host" value="<%'264%>"></td></tr>
<%'265%><tr><th scope="row" style="background-color: <%'266%>; font-family: <%'267%>; --fs: <%'268%>; color: <%'269%>;"><label for="qs-POP3Username"><%'270%></label><a class="help-link" href="help.asp?ID=POP3Username" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'271%>;"><input class="inputBox" type="text" id="qs-POP3Username" name="POP3Username" autocomplete="off" value="<%'272%>"></td></tr>
<%'273%><tr><th scope="row" style="background-color: <%'274%>; font-family: <%'275%>; --fs: <%'276%>; color: <%'277%>;"><label for="qs-POP3Password"><%'278%></label><a class="help-link" href="help.asp?ID=POP3Password" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'279%>;"><input class="inputBox" type="password" id="qs-POP3Password" name="POP3Password" autocomplete="new-password" value="<%'280%>"></td></tr>
<%'281%><tr><th scope="row" style="background-color: <%'282%>; font-family: <%'283%>; --fs: <%'284%>; color: <%'285%>;"><label for="qs-ConfirmationWaitingTime"><%'286%></label><a class="help-link" href="help.asp?ID=ConfirmationWaitingTime" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'287%>;"><input class="inputBox" type="text" id="qs-ConfirmationWaitingTime" name="ConfirmationWaitingTime" inputmode="numeric" size="5" value="<%'288%>"> <span class="muted"><%'289%></span></td></tr>
<%'290%><tr><th scope="row" style="background-color: <%'291%>; font-family: <%'292%>; --fs: <%'293%>; color: <%'294%>;"><label for="qs-Notes"><%'295%></label></th>
<td style="background-color: <%'296%>;"><textarea class="inputBox" id="qs-Notes" name="Notes" rows="4"><%'297%></textarea> <span class="muted field-note"><%'298%></span></td></tr>
</table>
<%'299%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'300%></button></div><%'301%></form>
</section>
<!--#include file="include/footer.inc"-->
