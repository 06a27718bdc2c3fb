<% Set obj = Server.CreateObject("Pelko.cmail_config") : obj.Execcmail_config %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><%'10%><%'11%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<script src="scripts/mail_config.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-config">
<div class="panel-head" style="background-color: <%'167%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 5h16v6H4zM4 13h16v6H4z"/><path d="M7 8h.01M7 16h.01"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%'168%>; --fs: <%'169%>;"><span class="mc-host"><%'170%></span> <%'171%> <span class="mc-caption">(<%'172%>&nbsp;<%'173%><%'174%>)</span></h1></div></div>
<form class="mc-form" method="post" action="mail_config_reply.asp"<%'175%> data-msg-host="<%'176%>" data-msg-port="<%'177%>"<%'178%> data-msg-addresses="<%'179%>" data-msg-sender="<%'180%>" data-msg-test="<%'181%>">
<input type="hidden" name="http_referer" value="<%'182%>">
<input type="hidden" name="hostnumber" value="<%'183%>"><input type="hidden" name="menuitem" value="<%'184%>">
<div class="table-wrap"><table class="form-table mc-table skin-text">
<%'185%><tr style="background-color: <%'186%>;"><th scope="row" style="font-family: <%'187%>; --fs: <%'188%>; color: <%'189%>;"><label for="mc-SMTPHost"><%'190%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPHost" name="SMTPHost" value="<%'191%>"></td></tr>
<%'192%><tr style="background-color: <%'193%>;"><th scope="row" style="font-family: <%'194%>; --fs: <%'195%>; color: <%'196%>;"><label for="mc-SMTPPort"><%'197%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPPort" name="SMTPPort" inputmode="numeric" value="<%'198%>"></td></tr>
<%'199%><tr style="background-color: <%'200%>;"><th scope="row" style="font-family: <%'201%>; --fs: <%'202%>; color: <%'203%>;"><label for="mc-SMTPUsername"><%'204%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPUsername" name="SMTPUsername" autocomplete="off" value="<%'205%>"></td></tr>
<%'206%><tr style="background-color: <%'207%>;"><th scope="row" style="font-family: <%'208%>; --fs: <%'209%>; color: <%'210%>;"><label for="mc-SMTPPassword"><%'211%></label></th>
<td><input class="inputBox" type="password" id="mc-SMTPPassword" name="SMTPPassword" autocomplete="new-password" value="<%'212%>"></td></tr>
<%'213%><tr style="background-color: <%'214%>;"><th scope="row" style="font-family: <%'215%>; --fs: <%'216%>; color: <%'217%>;"><label for="mc-SMTPLoginDomain"><%'218%></label></th>
<td><input class="inputBox" type="text" id="mc-SMTPLoginDomain" name="SMTPLoginDomain" value="<%'219%>"></td></tr>
<%'220%><tr style="background-color: <%'221%>;"><th scope="row" style="font-family: <%'222%>; --fs: <%'223%>; color: <%'224%>;"><label for="mc-SMTPAuthMethod"><%'225%></label></th>
<td><select class="inputBox" id="mc-SMTPAuthMethod" name="SMTPAuthMethod">
<%'226%><option value="<%'227%>" selected><%'228%></option>
<%'229%><option value="<%'230%>"><%'231%></option>
<%'232%></select></td></tr>
<%'233%><tr style="background-color: <%'234%>;"><th scope="row" style="font-family: <%'235%>; --fs: <%'236%>; color: <%'237%>;"><label for="mc-FromName"><%'238%></label></th>
<td><input class="inputBox" type="text" id="mc-FromName" name="FromName" value="<%'239%>"></td></tr>
<%'240%><tr style="background-color: <%'241%>;"><th scope="row" style="font-family: <%'242%>; --fs: <%'243%>; color: <%'244%>;"><label for="mc-FromAdress"><%'245%></label></th>
<td><input class="inputBox" type="text" id="mc-FromAdress" name="FromAdress" inputmode="email" value="<%'246%>"></td></tr>
<%'247%><tr style="background-color: <%'248%>;"><th scope="row" style="font-family: <%'249%>; --fs: <%'250%>; color: <%'251%>;"><label for="mc-ReplyTo"><%'252%></label></th>
<td><input class="inputBox" type="text" id="mc-ReplyTo" name="ReplyTo" inputmode="email" value="<%'253%>"></td></tr>
<%'254%><tr style="background-color: <%'255%>;"><th scope="row" style="font-family: <%'256%>; --fs: <%'257%>; color: <%'258%>;"><label for="mc-AddTo"><%'259%></label></th>
<td><input class="inputBox" type="text" id="mc-AddTo" name="AddTo" value="<%'260%>"></td></tr>
<%'261%><tr style="background-color: <%'262%>;"><th scope="row" style="font-family: <%'263%>; --fs: <%'264%>; color: <%'265%>;"><label for="mc-CCTo"><%'266%></label></th>
<td><input class="inputBox" type="text" id="mc-CCTo" name="CCTo" value="<%'267%>"></td></tr>
<%'268%><tr style="background-color: <%'269%>;"><th scope="row" style="font-family: <%'270%>; --fs: <%'271%>; color: <%'272%>;"><label for="mc-BccTo"><%'273%></label></th>
<td><input class="inputBox" type="text" id="mc-BccTo" name="BccTo" value="<%'274%>"></td></tr>
<%'275%><tr style="background-color: <%'276%>;"><th scope="row" style="font-family: <%'277%>; --fs: <%'278%>; color: <%'279%>;"><label for="mc-Subject"><%'280%></label></th>
<td><input class="inputBox" type="text" id="mc-Subject" name="Subject" value="<%'281%>"></td></tr>
<%'282%><tr style="background-color: <%'283%>;"><th scope="row" style="font-family: <%'284%>; --fs: <%'285%>; color: <%'286%>;"><label for="mc-Body"><%'287%></label></th>
<td><textarea class="inputBox" id="mc-Body" name="Body" rows="8"><%'288%></textarea></td></tr>
<%'289%><tr style="background-color: <%'290%>;"><th scope="row" style="font-family: <%'291%>; --fs: <%'292%>; color: <%'293%>;"><%'294%></th>
<td><%'295%><button class="inputSubmit mc-test" type="submit" name="testmail" value="1"><%'296%></button><%'297%></td></tr>
<%'298%><tr style="background-color: <%'299%>;"><th scope="row" style="font-family: <%'300%>; --fs: <%'301%>; color: <%'302%>;"><label for="mc-NoMailToActor"><%'303%></label></th>
<td><%'304%><input type="checkbox" id="mc-NoMailToActor" name="NoMailToActor" value="ON"<%'305%> checked<%'306%>></td></tr>
<%'307%><tr style="background-color: <%'308%>;"><th scope="row" style="font-family: <%'309%>; --fs: <%'310%>; color: <%'311%>;"><label for="mc-ApplyIfPrimaryHostDown"><%'312%></label></th>
<td><%'313%><input type="checkbox" id="mc-ApplyIfPrimaryHostDown" name="ApplyIfPrimaryHostDown" value="ON"<%'314%> checked<%'315%>></td></tr>
<%'316%><tr style="background-color: <%'317%>;"><th scope="row" style="font-family: <%'318%>; --fs: <%'319%>; color: <%'320%>;"><label for="mc-Notes"><%'321%></label></th>
<td><textarea class="inputBox" id="mc-Notes" name="Notes" rows="4"><%'322%></textarea></td></tr>
<%'323%></table></div>
<fieldset class="mc-copy" style="background-color: <%'324%>;"><legend class="skin-text" style="font-family: <%'325%>; --fs: <%'326%>; color: <%'327%>;"><%'328%></legend>
<div class="mc-choices skin-text" style="font-family: <%'329%>; --fs: <%'330%>;">
<%'331%><label class="mc-choice"><input type="checkbox" name="ApplyMailConfigFields" value="<%'332%>"> <span><%'333%></span></label>
<%'334%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'335%>; --fs: <%'336%>; color: <%'337%>;"><%'338%></p>
<div class="mc-choices skin-text" style="font-family: <%'339%>; --fs: <%'340%>;">
<%'341%><label class="mc-choice"><input type="checkbox" name="ApplyToMenus" value="<%'342%>"> <span><%'343%></span></label>
<%'344%></div>
<p class="mc-copy-head skin-text" style="font-family: <%'345%>; --fs: <%'346%>; color: <%'347%>;"><%'348%></p>
<div class="mc-choices skin-text" style="font-family: <%'349%>; --fs: <%'350%>;"><label class="mc-choice"><input type="checkbox" name="mailhost1" value="ON"> <span><%'351%></span></label>
<label class="mc-choice"><input type="checkbox" name="mailhost2" value="ON"> <span><%'352%></span></label></div>
<p class="muted"><%'353%></p><p class="muted"><%'354%></p></fieldset>
<%'355%><div class="form-actions"><button class="inputSubmit" type="submit" name="submit" value="save"><%'356%></button></div><%'357%>
</form>
</section>
<!--#include file="include/footer.inc"-->
