<% Set obj = Server.CreateObject("Pelko.cmail_settings") : obj.Execcmail_settings %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/mail_settings.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><!--#include file="include/settings_nav.inc"--><section class="panel mail-settings">
<div class="panel-head ms-title" style="background-color: <%%>;"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 6h18v12H3z"/><path d="M3 7l9 6 9-6"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><span id="cap-help-SMTP_Trigger"><%%></span><a class="help-link" id="help-SMTP_Trigger" href="help.asp?ID=SMTP_Trigger" target="help" aria-labelledby="help-SMTP_Trigger cap-help-SMTP_Trigger">?</a></h1>
<p class="muted"><%%></p></div></div>
<form class="ms-form" method="post" action="mail_settings_reply.asp">
<input type="hidden" name="http_referer" value="<%%>">
<fieldset class="ms-fields"<%'disabled%> disabled<%'fields open%>>
<p class="skin-text ms-intro" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></p>
<div class="table-wrap"><table class="ms-grid skin-text" style="font-family: <%%>; --fs: <%%>;">
<thead><tr><th scope="col" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></th>
<th scope="col" id="ms-col-1" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="ms-col-head"><%%></span></th>
<th scope="col" id="ms-col-2" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="ms-col-head"><%%></span></th>
<th scope="col" id="ms-col-3" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="ms-col-head"><%%></span></th>
<th scope="col" id="ms-col-4" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><span class="ms-col-head"><%%></span></th><td class="ms-host-head"><a class="help-link" id="help-SMTP_Config" href="help.asp?ID=SMTP_Config" target="help" aria-labelledby="help-SMTP_Config ms-col-4">?</a></td></tr></thead>
<tbody>
<%%><tr style="background-color: <%%>;"><th scope="row" id="ms-row-<%%>" class="ms-caption" style="font-family: <%%>; --fs: <%%>;"><span class="ms-line"><%%></span><span class="ms-line"><%%></span></th>
<td class="ms-box"><%'box%><input type="checkbox" name="C<%%>_View" value="ON" aria-labelledby="ms-row-<%%> ms-col-1"<%'checked%> checked<%'box end%>><%'no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'cell end%></td>
<td class="ms-box"><%'box%><input type="checkbox" name="C<%%>_Add" value="ON" aria-labelledby="ms-row-<%%> ms-col-2"<%'checked%> checked<%'box end%>><%'no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'cell end%></td>
<td class="ms-box"><%'box%><input type="checkbox" name="C<%%>_Edit" value="ON" aria-labelledby="ms-row-<%%> ms-col-3"<%'checked%> checked<%'box end%>><%'no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'cell end%></td>
<td class="ms-box"><%'box%><input type="checkbox" name="C<%%>_Delete" value="ON" aria-labelledby="ms-row-<%%> ms-col-4"<%'checked%> checked<%'box end%>><%'no box%><span class="ms-none" aria-hidden="true">&middot;</span><%'cell end%></td>
<td class="ms-hosts"><%'host links%><a class="ms-host" href="mail_config.asp?menuitem=<%%>&amp;hostnumber=1" title="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a> <a class="ms-host" href="mail_config.asp?menuitem=<%%>&amp;hostnumber=2" title="<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a><%'host off%><span class="ms-host-off" style="font-family: <%%>; --fs: <%%>;"><%%></span> <span class="ms-host-off" style="font-family: <%%>; --fs: <%%>;"><%%></span><%'row end%></td></tr>
<%'grid end%></tbody></table></div>
<div class="ms-notes" style="background-color: <%%>;"><label for="ms-notes" class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></label>
<textarea class="inputBox" id="ms-notes" name="MailSettingsNotes" rows="5"><%%></textarea>
<p class="muted"><%%></p></div>
</fieldset>
<div class="form-actions skin-text" style="font-family: <%%>; --fs: <%%>;"><%'submit%><button class="inputSubmit" type="submit"><%%></button><%'read only%><p class="muted ms-readonly"><%%></p><%'mail off%><p class="ms-mail-off"><%%> <a href="program_settings.asp"><%%></a></p><%'after mail off%></div>
</form>
</section>
<!--#include file="include/footer.inc"-->
