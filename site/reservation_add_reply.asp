<% Set obj = Server.CreateObject("Pelko.creservation_add_reply") : obj.Execcreservation_add_reply %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><%'waiting list exit%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<link rel="stylesheet" href="css/booking.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel booking">
  <div class="panel-head" style="border-bottom-color: <%%>;">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4M8.5 14.5l2.5 2.5 4.5-5"/></svg></span>
    <h1 class="panel-title" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
<%%>  <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><strong><%%></strong></p>
  <p class="skin-text muted" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'rejected%><%%>  <div class="bk-error">
<%%>    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <%%> <%%>, <%%>:<%%> <%%> <%%> <%%> <%%>, <%%>:<%%> <%%></p>
    <p class="skin-text muted" style="font-family: <%%>; --fs: <%%>;"><%%></p>
  </div>
<%'interval fault%><%%>  <div class="bk-error">
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
    <p class="skin-text muted" style="font-family: <%%>; --fs: <%%>;"><%%></p>
  </div>
<%'end date fault%><%%>  <div class="bk-error">
    <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <%%> <%%> <%%></p>
    <p class="skin-text muted" style="font-family: <%%>; --fs: <%%>;"><%%></p>
  </div>
<%'result%>  <div class="bk-result">
<%%>  <p class="bk-lines skin-text" style="font-family: <%%>; --fs: <%%>;"><span class="bk-line"><%%></span><span class="bk-line"><%'after name line%> <%%> <%%>, <%%>:<%%> <%%> <%%> <%%> <%%>, <%%>:<%%></span><span class="bk-line"><%'after period line%> &times; <%%> <%%> <%%> <%%> <%%></span><span class="bk-line"><%'after series line%> / <%%> <%%> <%%> <%%> <%%></span><span class="bk-line"><%'after weekday line%><%%><span class="bk-swatch" style="background-color: <%%>;"></span><%%></span><span class="bk-line"><%'after event line%><span class="bk-swatch" style="background-color: <%%>;"></span><%%></span><span class="bk-line"><%'after item line%></span><span class="bk-line"><%'after notes line%> <%%> &middot; #<%%></span><span class="bk-line">
<%'result end%></span></p>
  </div>
<%%></section>
<!--#include file="include/footer.inc"-->
