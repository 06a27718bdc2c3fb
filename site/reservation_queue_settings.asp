<% Set obj = Server.CreateObject("Pelko.creservation_queue_settings") : obj.Execcreservation_queue_settings %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-addresses="<%'12%>" data-subject="<%'13%>" data-confirmation="<%'14%>" data-chilkat="<%'15%>" data-chilkat-2="<%'16%>" data-chilkat-3="<%'17%>" data-chilkat-4="<%'18%>" data-chilkat-5="<%'19%>" data-chilkat-6="<%'20%>" data-chilkat-7="<%'21%>" data-pad="<%'22%>">
<script src="scripts/queue_settings.js" defer></script>
<!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel res-form queue-form">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="3"/><path d="M12 3v3M12 18v3M3 12h3M18 12h3M5.6 5.6l2.1 2.1M16.3 16.3l2.1 2.1M5.6 18.4l2.1-2.1M16.3 7.7l2.1-2.1"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'177%>; --fs: <%'178%>;"><%'179%></h1>
<p class="muted"><%'180%></p></div></div>
<form method="post" action="reservation_queue_settings_reply.asp" data-queue-form>
<input type="hidden" name="http_referer" value="<%'181%>">
<table class="form-table skin-text">
<%'182%><tr><th scope="row" style="background-color: <%'183%>; font-family: <%'184%>; --fs: <%'185%>; color: <%'186%>;"><label for="qs-AddTo"><%'187%></label><a class="help-link" href="help.asp?ID=AddTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'188%>;"><input class="inputBox" type="text" id="qs-AddTo" name="AddTo" value="<%'189%>"></td></tr>
<%'190%><tr><th scope="row" style="background-color: <%'191%>; font-family: <%'192%>; --fs: <%'193%>; color: <%'194%>;"><label for="qs-CCTo"><%'195%></label><a class="help-link" href="help.asp?ID=CCTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'196%>;"><input class="inputBox" type="text" id="qs-CCTo" name="CCTo" value="<%'197%>"></td></tr>
<%'198%><tr><th scope="row" style="background-color: <%'199%>; font-family: <%'200%>; --fs: <%'201%>; color: <%'202%>;"><label for="qs-BccTo"><%'203%></label><a class="help-link" href="help.asp?ID=BccTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'204%>;"><input class="inputBox" type="text" id="qs-BccTo" name="BccTo" value="<%'205%>"></td></tr>
<%'206%><tr><th scope="row" style="background-color: <%'207%>; font-family: <%'208%>; --fs: <%'209%>; color: <%'210%>;"><label for="qs-ReplyTo"><%'211%></label><a class="help-link" href="help.asp?ID=ReplyTo" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'212%>;"><input class="inputBox" type="text" id="qs-ReplyTo" name="ReplyTo" value="<%'213%>"></td></tr>
<%'214%><tr><th scope="row" style="background-color: <%'215%>; font-family: <%'216%>; --fs: <%'217%>; color: <%'218%>;"><label for="qs-Subject"><%'219%></label><a class="help-link" href="help.asp?ID=Subject" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'220%>;"><input class="inputBox" type="text" id="qs-Subject" name="Subject" value="<%'221%>"></td></tr>
<%'222%><tr><th scope="row" style="background-color: <%'223%>; font-family: <%'224%>; --fs: <%'225%>; color: <%'226%>;"><label for="qs-Body"><%'227%></label><a class="help-link" href="help.asp?ID=Body" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'228%>;"><textarea class="inputBox" id="qs-Body" name="Body" rows="5"><%'229%></textarea></td></tr>
<%'230%><tr><th scope="row" style="background-color: <%'231%>; font-family: <%'232%>; --fs: <%'233%>; color: <%'234%>;"><%'235%><a class="help-link" href="help.asp?ID=NotificationType" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'236%>;"><label class="check"><input type="checkbox" name="Email" value="ON"<%'237%> checked<%'238%>> <span><%'239%></span></label> <label class="check"><input type="checkbox" name="Sms" value="ON"<%'240%> checked<%'241%>> <span><%'242%></span></label></td></tr>
<%'243%><tr><td colspan="2" class="skin-text form-section" style="font-family: <%'244%>; --fs: <%'245%>;"><%'246%></td></tr>
<tr><th scope="row" style="background-color: <%'247%>; font-family: <%'248%>; --fs: <%'249%>; color: <%'250%>;"><label for="qs-POP3Host"><%'251%></label><a class="help-link" href="help.asp?ID=POP3Host" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'252%>;"><input class="inputBox" type="text" id="qs-POP3Host" name="POP3Host" value="<%'253%>"></td></tr>
<%'254%><tr><th scope="row" style="background-color: <%'255%>; font-family: <%'256%>; --fs: <%'257%>; color: <%'258%>;"><label for="qs-POP3Username"><%'259%></label><a class="help-link" href="help.asp?ID=POP3Username" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'260%>;"><input class="inputBox" type="text" id="qs-POP3Username" name="POP3Username" autocomplete="off" value="<%'261%>"></td></tr>
<%'262%><tr><th scope="row" style="background-color: <%'263%>; font-family: <%'264%>; --fs: <%'265%>; color: <%'266%>;"><label for="qs-POP3Password"><%'267%></label><a class="help-link" href="help.asp?ID=POP3Password" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'268%>;"><input class="inputBox" type="password" id="qs-POP3Password" name="POP3Password" autocomplete="new-password" value="<%'269%>"></td></tr>
<%'270%><tr><th scope="row" style="background-color: <%'271%>; font-family: <%'272%>; --fs: <%'273%>; color: <%'274%>;"><label for="qs-ConfirmationWaitingTime"><%'275%></label><a class="help-link" href="help.asp?ID=ConfirmationWaitingTime" target="help" aria-label="?">?</a></th>
<td style="background-color: <%'276%>;"><input class="inputBox" type="text" id="qs-ConfirmationWaitingTime" name="ConfirmationWaitingTime" inputmode="numeric" size="5" value="<%'277%>"> <span class="muted"><%'278%></span></td></tr>
<%'279%><tr><th scope="row" style="background-color: <%'280%>; font-family: <%'281%>; --fs: <%'282%>; color: <%'283%>;"><label for="qs-Notes"><%'284%></label></th>
<td style="background-color: <%'285%>;"><textarea class="inputBox" id="qs-Notes" name="Notes" rows="4"><%'286%></textarea> <span class="muted field-note"><%'287%></span></td></tr>
</table>
<%'288%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'289%></button></div><%'290%></form>
</section>
<!--#include file="include/footer.inc"-->
