<% Set obj = Server.CreateObject("Pelko.cmail_config") : obj.Execcmail_config %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<script src="scripts/mail_config.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel mail-config">
<div class="panel-head" style="background-color: <%'156%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 5h16v6H4zM4 13h16v6H4z"/><path d="M7 8h.01M7 16h.01"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'157%>; --fs: <%'158%>;"><span class="mc-host"><%'159%></span> <%'160%> <span class="mc-caption">(<%'161%>&nbsp;<%'162%><%'163%>)</span></h1></div></div>
<form class="mc-form" method="post" action="mail_config_reply.asp"<%'164%> data-msg-host="<%'165%>" data-msg-port="<%'166%>"<%'167%> data-msg-addresses="<%'168%>" data-msg-sender="<%'169%>" data-msg-test="<%'170%>">
<input type="hidden" name="http_referer" value="<%'171%>">
<input type="hidden" name="hostnumber" value="<%'172%>"><input type="hidden" name="menuitem" value="<%'173%>">
<div class="table-wrap"><table class="form-table mc-table skin-text">
<%'174%><tr style="background-color: <%'175%>;"><th scope="row" style="font-family: <%'176%>; --fs: <%'177%>; color: <%'178%>;"><label for="mc-SMTPHost"><%'179%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPHost" name="SMTPHost" value="<%'180%>"></td></tr>
<%'181%><tr style="background-color: <%'182%>;"><th scope="row" style="font-family: <%'183%>; --fs: <%'184%>; color: <%'185%>;"><label for="mc-SMTPPort"><%'186%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPPort" name="SMTPPort" inputmode="numeric" value="<%'187%>"></td></tr>
<%'188%><tr style="background-color: <%'189%>;"><th scope="row" style="font-family: <%'190%>; --fs: <%'191%>; color: <%'192%>;"><label for="mc-SMTPUsername"><%'193%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPUsername" name="SMTPUsername" autocomplete="off" value="<%'194%>"></td></tr>
<%'195%><tr style="background-color: <%'196%>;"><th scope="row" style="font-family: <%'197%>; --fs: <%'198%>; color: <%'199%>;"><label for="mc-SMTPPassword"><%'200%></label></th>
<td><input class="inputBox" type="password" id="mc-SMTPPassword" name="SMTPPassword" autocomplete="new-password" value="<%'201%>"></td></tr>
<%'202%><tr style="background-color: <%'203%>;"><th scope="row" style="font-family: <%'204%>; --fs: <%'205%>; color: <%'206%>;"><label for="mc-SMTPLoginDomain"><%'207%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPLoginDomain" name="SMTPLoginDomain" value="<%'208%>"></td></tr>
<%'209%><tr style="background-color: <%'210%>;"><th scope="row" style="font-family: <%'211%>; --fs: <%'212%>; color: <%'213%>;"><label for="mc-SMTPAuthMethod"><%'214%></label></th>
<td><select class="inputBox" id="mc-SMTPAuthMethod" name="SMTPAuthMethod">
<%'215%><option value="<%'216%>" selected><%'217%></option>
<%'218%><option value="<%'219%>"><%'220%></option>
<%'221%></select></td></tr>
<%'222%><tr style="background-color: <%'223%>;"><th scope="row" style="font-family: <%'224%>; --fs: <%'225%>; color: <%'226%>;"><label for="mc-FromName"><%'227%></label></th>
<td><input class="inputBox" type="text" id="mc-FromName" name="FromName" value="<%'228%>"></td></tr>
<%'229%><tr style="background-color: <%'230%>;"><th scope="row" style="font-family: <%'231%>; --fs: <%'232%>; color: <%'233%>;"><label for="mc-FromAdress"><%'234%></label></th>
<td><input class="inputBox" type="text" id="mc-FromAdress" name="FromAdress" inputmode="email" value="<%'235%>"></td></tr>
<%'236%><tr style="background-color: <%'237%>;"><th scope="row" style="font-family: <%'238%>; --fs: <%'239%>; color: <%'240%>;"><label for="mc-ReplyTo"><%'241%></label></th>
<td><input class="inputBox" type="text" id="mc-ReplyTo" name="ReplyTo" inputmode="email" value="<%'242%>"></td></tr>
<%'243%><tr style="background-color: <%'244%>;"><th scope="row" style="font-family: <%'245%>; --fs: <%'246%>; color: <%'247%>;"><label for="mc-AddTo"><%'248%></label></th>
<td><input class="inputBox" type="text" id="mc-AddTo" name="AddTo" value="<%'249%>"></td></tr>
<%'250%><tr style="background-color: <%'251%>;"><th scope="row" style="font-family: <%'252%>; --fs: <%'253%>; color: <%'254%>;"><label for="mc-CCTo"><%'255%></label></th>
<td><input class="inputBox" type="text" id="mc-CCTo" name="CCTo" value="<%'256%>"></td></tr>
<%'257%><tr style="background-color: <%'258%>;"><th scope="row" style="font-family: <%'259%>; --fs: <%'260%>; color: <%'261%>;"><label for="mc-BccTo"><%'262%></label></th>
<td><input class="inputBox" type="text" id="mc-BccTo" name="BccTo" value="<%'263%>"></td></tr>
<%'264%><tr style="background-color: <%'265%>;"><th scope="row" style="font-family: <%'266%>; --fs: <%'267%>; color: <%'268%>;"><label for="mc-Subject"><%'269%></label></th>
<td><input class="inputBox" type="text" id="mc-Subject" name="Subject" value="<%'270%>"></td></tr>
<%'271%><tr style="background-color: <%'272%>;"><th scope="row" style="font-family: <%'273%>; --fs: <%'274%>; color: <%'275%>;"><label for="mc-Body"><%'276%></label></th>
<td><textarea class="inputBox" id="mc-Body" name="Body" rows="8"><%'277%></textarea></td></tr>
<%'278%><tr style="background-color: <%'279%>;"><th scope="row" style="font-family: <%'280%>; --fs: <%'281%>; color: <%'282%>;"><%'283%></th>
<td><%'284%><button class="inputSubmit mc-test" type="submit" name="testmail" value="1"><%'285%></button><%'286%></td></tr>
<%'287%><tr style="background-color: <%'288%>;"><th scope="row" style="font-family: <%'289%>; --fs: <%'290%>; color: <%'291%>;"><label for="mc-NoMailToActor"><%'292%></label></th>
<td><%'293%><input type="checkbox" id="mc-NoMailToActor" name="NoMailToActor" value="ON"<%'294%> checked<%'295%>></td></tr>
<%'296%><tr style="background-color: <%'297%>;"><th scope="row" style="font-family: <%'298%>; --fs: <%'299%>; color: <%'300%>;"><label for="mc-ApplyIfPrimaryHostDown"><%'301%></label></th>
<td><%'302%><input type="checkbox" id="mc-ApplyIfPrimaryHostDown" name="ApplyIfPrimaryHostDown" value="ON"<%'303%> checked<%'304%>></td></tr>
<%'305%><tr style="background-color: <%'306%>;"><th scope="row" style="font-family: <%'307%>; --fs: <%'308%>; color: <%'309%>;"><label for="mc-Notes"><%'310%></label></th>
<td><textarea class="inputBox" id="mc-Notes" name="Notes" rows="4"><%'311%></textarea></td></tr>
<%'312%></table></div>
<fieldset class="mc-copy" style="background-color: <%'313%>;"><legend class="skin-text" style="font-family: <%'314%>; --fs: <%'315%>; color: <%'316%>;"><%'317%></legend>
<div class="mc-choices skin-text" style="font-family: <%'318%>; --fs: <%'319%>;">
<%'320%><label class="mc-choice"><input type="checkbox" name="ApplyMailConfigFields" value="<%'321%>"> <span><%'322%></span></label>
<%'323%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'324%>; --fs: <%'325%>; color: <%'326%>;"><%'327%></p>
<div class="mc-choices skin-text" style="font-family: <%'328%>; --fs: <%'329%>;">
<%'330%><label class="mc-choice"><input type="checkbox" name="ApplyToMenus" value="<%'331%>"> <span><%'332%></span></label>
<%'333%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'334%>; --fs: <%'335%>; color: <%'336%>;"><%'337%></p>
<div class="mc-choices skin-text" style="font-family: <%'338%>; --fs: <%'339%>;"><label class="mc-choice"><input type="checkbox" name="mailhost1" value="ON"> <span><%'340%></span></label>
<label class="mc-choice"><input type="checkbox" name="mailhost2" value="ON"> <span><%'341%></span></label></div>
<p class="muted"><%'342%></p><p class="muted"><%'343%></p></fieldset>
<%'344%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'345%></button></div><%'346%>
</form>
</section>
<!--#include file="include/footer.inc"-->
