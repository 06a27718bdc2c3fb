<% Set obj = Server.CreateObject("Pelko.citem_add") : obj.Execcitem_add %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-need-name="<%%>" data-leave="<%%>" data-leave-2="<%%>" data-leave-3="<%%>" data-notes="<%%>">
<script src="scripts/record_form.js" defer></script>
<link rel="stylesheet" href="css/items.css">
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel item-panel">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M12 3v18M4 11l8-2 8 2M9 19l3-1 3 1"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
<%%><form class="item-form" method="post" action="item_add_reply.asp" data-record-form="Sign">
<input type="hidden" name="http_referer" value="<%%>">
<%%><p class="form-message" role="alert"><%%></p>
<%'after retry%><div class="table-wrap"><table class="form-table">
<%%><!--#include file="include/item_form.inc"--></table></div>
<p class="form-note skin-text"><%%></p>
<div class="form-actions"><%'submit%><button class="inputSubmit" type="submit"><%%></button><%'actions end%></div>
</form>
</section>
<%%><!--#include file="include/footer.inc"-->