<% Set obj = Server.CreateObject("Pelko.cuser_add") : obj.Execcuser_add %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><link rel="stylesheet" href="css/user_form.css">
<script src="scripts/user_form.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel user-panel">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
<form class="user-form" method="post" action="user_add_reply.asp" data-kind="add<!--#include file="include/user_form_texts.inc"-->">
<input type="hidden" name="http_referer" value="<%%>">
<div class="table-wrap"><table class="form-table">
<!--#include file="include/user_form_rows.inc"--></table></div>
<p class="form-note skin-text"><%'group editor link%> <a class="in-text" href="group_settings.asp"><%%></a><%'after the note%></p>
<div class="form-actions"><%'submit%><button class="inputSubmit" type="submit"><%%></button><%'actions end%></div>
</form>
</section>
<%%><!--#include file="include/footer.inc"-->
