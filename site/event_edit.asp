<% Set obj = Server.CreateObject("Pelko.cevent_edit") : obj.Execcevent_edit %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"-->
<meta name="page-texts" id="pageTexts" data-leave="<%%>" data-need-name="<%%>">
<script src="scripts/record_form.js" defer></script>
<link rel="stylesheet" href="css/items.css">
<script src="scripts/read_only_form.js" defer></script>
<!--#include file="include/style.inc"-->
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel item-panel" style="border-top: 4px solid <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4"/><circle cx="12" cy="15.5" r="2"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%>
<%%><%%></h1>
  </div>
<form class="item-form event-form" method="post" action="event_edit_reply.asp" data-record-form="Event">
<input type="hidden" name="http_referer" value="<%%>">
<input type="hidden" name="ID" value="<%%>">
<div class="table-wrap"><table class="form-table">
<!--#include file="include/event_form.inc"-->
<%%><!--#include file="include/footer.inc"-->
