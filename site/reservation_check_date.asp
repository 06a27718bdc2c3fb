<% Set obj = Server.CreateObject("Pelko.creservation_check_date") : obj.Execcreservation_check_date %><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_lists.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/main.inc"-->
<section class="panel check-panel" style="border-top-color: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4M8.5 14.5l2.5 2.5 4.5-4.5"/></svg></span>
    <div class="check-head">
    <h1 class="panel-title" style="font-family: <%%>;"><%%></h1><%%><%%><%'limit message%><%%>
    <div class="check-limit"><%'longest time%>
      <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><%'shortest time%>
      <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><%'most reservations%>
      <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p><%'limit end%>
    </div><%'intro%><%%>
    <p class="check-intro"><%%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <%'plain intro%><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <%%> <%%> <%'intro end%></span></p><%'checks%>
    </div>
  </div>
  <div class="check-lists"><%'check%><%%><%'check exit%><%'after check exit%><%%><%%><%%>
    <div class="overlap"><%'position%>
      <p class="ov-position"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%> <strong><%%></strong></span></p><%'after position%>
      <div class="table-scroll">
      <table class="overlap-table row-cards">
        <tbody><%%>
        <tr class="ov-row"><%%><%%><%%>
          <td class="ov-person"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></td>
          <td class="ov-item"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td>
          <td class="ov-period"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></td>
          <td class="ov-event"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td>
          <td class="ov-queue"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%><span class="ov-mark" title="&#9654;">&#9654;</span><%'queue number%><span class="ov-nr"><%%></span></span></td>
          <td class="ov-changed"><%%></td>
        </tr><%'trailer%>
        </tbody>
      </table>
      </div>
      <p class="ov-actions"><a class="button-link" href="reservation_edit.asp?type=1&amp;ID=<%%>" target="<%%>"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a>
        <a class="button-link" href="reservation_delete_reply.asp?type=1&amp;RecurrRefId=0&amp;ID=<%%>" target="<%%>" data-confirm-label><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p>
    </div><%'after checks%><%%>
    <p class="check-next"><a class="button-link" href="reservation_view.asp"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p><%'after-limit link%>
    <p class="check-next"><a class="button-link" href="#back"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p><%'release%><%%><%%>
    <h2 class="check-lapsed"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></h2>
    <div class="table-scroll">
    <table class="overlap-table overlap-table--lapsed row-cards">
      <tbody><%'lapsed%>
        <tr class="ov-gap"><td colspan="6"></td></tr><%%>
        <tr class="ov-row"><%%><%%><%%>
          <td class="ov-person"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></td>
          <td class="ov-item"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td>
          <td class="ov-period"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></td>
          <td class="ov-event"><span class="skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></td>
          <td class="ov-queue"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%><span class="ov-mark" title="&#9654;">&#9654;</span><%'queue number%><span class="ov-nr"><%%></span></span></td>
          <td class="ov-changed"><%%></td>
        </tr><%'after lapsed%>
      </tbody>
    </table>
    </div><%%>
    <p class="check-next"><a class="button-link" href="reservation_view.asp"><span class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></a></p><%'after lapsed closing%><%'closing%>
  </div>
</section>
<!--#include file="include/footer.inc"-->