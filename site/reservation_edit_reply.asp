<% Set obj = Server.CreateObject("Pelko.creservation_edit_reply") : obj.Execcreservation_edit_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'notification%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/promotion_mail.inc"--><%'title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_form.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"--><section class="panel res-result">
<div class="panel-head"><span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.5 2.5L16 9.5"/></svg></span>
<div><h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
<p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p></div></div>
<%'rejection%><section class="panel res-result">
<div class="panel-head"><span class="panel-icon panel-icon--warn"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6"/><path d="M12 16.5v.5"/></svg></span>
<div><%%><p class="skin-text res-period" style="font-family: <%%>; --fs: <%%>;"><%%> <%%> <%%>, <%%>:<%%> <%%> <%%> <%%> <%%>, <%%>:<%%></p>
<p class="muted"><%%></p>
<p><a class="button-link" href="reservation_edit.asp?ID=<%%>&amp;orderby=<%%>&amp;page=<%%>&amp;SearchFor=<%%>&amp;SearchWhere=<%%>&amp;type=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a></p></div></div>
<%'details%><%%><dl class="res-details skin-text" style="font-family: <%%>; --fs: <%%>;">
<%%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="8" r="4"/><path d="M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7"/></svg></dt><dd><%%></dd></div>
<%'period row%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v5l3 2"/></svg></dt><dd><%%> <%%> <%%>, <%%>:<%%> <%%> <%%> <%%> <%%>, <%%>:<%%></dd></div>
<%'event row%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3 12V4h8l10 10-8 8z"/><circle cx="7.5" cy="7.5" r="1.2"/></svg></dt><dd><%%><span class="swatch" style="background-color: <%%>"></span><%%></dd></div>
<%'item row%><div class="res-detail"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M2 13l8-2 4-8 2 1-2 7 6 1 2-2 1 1-2 4-4 1-6 2-4 1z"/></svg></dt><dd><span style="color: <%%>"><%%></span></dd></div>
<%'notes row%><div class="res-detail res-notes"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 4h14v16H5z"/><path d="M8 9h8M8 13h8M8 17h5"/></svg></dt><dd><%%></dd></div>
<%'time row%><div class="res-detail muted"><dt><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 4L7 20M17 4l-2 16M4 9h16M3 15h16"/></svg></dt><dd><%%> &middot; #<%%></dd></div>
<%'rows end%></dl>
<%'result end%></section>
<%%><!--#include file="include/footer.inc"-->
