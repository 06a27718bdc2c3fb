<% Set obj = Server.CreateObject("Pelko.creservation_check_date") : obj.Execcreservation_check_date %><%'1%><%'2%><%'3%><%'4%><%'5%><%'6%><%'7%><%'8%><%'9%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/reservation_lists.css">
<!--#include file="include/header.inc"-->
<!--#include file="include/main.inc"-->
<section class="panel check-panel" style="border-top-color: <%'16%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4M8.5 14.5l2.5 2.5 4.5-4.5"/></svg></span>
    <div class="check-head">
    <h1 class="panel-title" style="font-family: <%'17%>;"><%'18%></h1><%'19%><%'20%><%'limit message%><%'22%>
    <div class="check-limit"><%'longest time%>
      <p class="skin-text" style="font-family: <%'24%>; --fs: <%'25%>;"><%'26%></p><%'shortest time%>
      <p class="skin-text" style="font-family: <%'28%>; --fs: <%'29%>;"><%'30%></p><%'most reservations%>
      <p class="skin-text" style="font-family: <%'32%>; --fs: <%'33%>;"><%'34%></p><%'limit end%>
    </div><%'intro%><%'37%>
    <p class="check-intro"><%'38%><span class="skin-text" style="font-family: <%'39%>; --fs: <%'40%>;"><%'41%> <%'plain intro%><span class="skin-text" style="font-family: <%'43%>; --fs: <%'44%>;"><%'45%> <%'46%> <%'47%> <%'intro end%></span></p><%'checks%>
    </div>
  </div>
  <div class="check-lists"><%'50 check%><%'51%><%'52 check exit%><%'after check exit%><%'54%><%'55%><%'56%>
    <div class="overlap"><%'57 position%>
      <p class="ov-position"><span class="skin-text" style="font-family: <%'58%>; --fs: <%'59%>;"><%'60%> <strong><%'61%></strong></span></p><%'62 after position%>
      <div class="table-scroll">
      <table class="overlap-table row-cards">
        <tbody><%'63%>
        <tr class="ov-row"><%'64%><%'65%><%'66%>
          <td class="ov-person"><span class="skin-text" style="font-family: <%'67%>; --fs: <%'68%>;"><%'69%></span></td>
          <td class="ov-item"><span class="skin-text" style="font-family: <%'70%>; --fs: <%'71%>; color: <%'72%>;"><%'73%></span></td>
          <td class="ov-period"><span class="skin-text" style="font-family: <%'74%>; --fs: <%'75%>;"><%'76%></span></td>
          <td class="ov-event"><span class="skin-text" style="font-family: <%'77%>; --fs: <%'78%>; color: <%'79%>;"><%'80%></span></td>
          <td class="ov-queue"><span class="skin-text" style="font-family: <%'81%>; --fs: <%'82%>;"><%'83%><span class="ov-mark" title="&#9654;">&#9654;</span><%'queue number%><span class="ov-nr"><%'85%></span></span></td>
          <td class="ov-changed"><%'86%></td>
        </tr><%'87 trailer%>
        </tbody>
      </table>
      </div>
      <p class="ov-actions"><a class="button-link" href="reservation_edit.asp?type=1&amp;ID=<%'88%>" target="<%'89%>"><span class="skin-text" style="font-family: <%'90%>; --fs: <%'91%>;"><%'92%></span></a>
        <a class="button-link" href="reservation_delete_reply.asp?type=1&amp;RecurrRefId=0&amp;ID=<%'93%>" target="<%'94%>" data-confirm-label><span class="skin-text" style="font-family: <%'95%>; --fs: <%'96%>;"><%'97%></span></a></p>
    </div><%'98 after checks%><%'99%>
    <p class="check-next"><a class="button-link" href="reservation_view.asp"><span class="skin-text" style="font-family: <%'100%>; --fs: <%'101%>;"><%'102%></span></a></p><%'after-limit link%>
    <p class="check-next"><a class="button-link" href="#back"><span class="skin-text" style="font-family: <%'104%>; --fs: <%'105%>;"><%'106%></span></a></p><%'release%><%'108%><%'109%>
    <h2 class="check-lapsed"><span class="skin-text" style="font-family: <%'110%>; --fs: <%'111%>;"><%'112%></span></h2>
    <div class="table-scroll">
    <table class="overlap-table overlap-table--lapsed row-cards">
      <tbody><%'113 lapsed%>
        <tr class="ov-gap"><td colspan="6"></td></tr><%'114%>
        <tr class="ov-row"><%'115%><%'116%><%'117%>
          <td class="ov-person"><span class="skin-text" style="font-family: <%'118%>; --fs: <%'119%>;"><%'120%></span></td>
          <td class="ov-item"><span class="skin-text" style="font-family: <%'121%>; --fs: <%'122%>; color: <%'123%>;"><%'124%></span></td>
          <td class="ov-period"><span class="skin-text" style="font-family: <%'125%>; --fs: <%'126%>;"><%'127%></span></td>
          <td class="ov-event"><span class="skin-text" style="font-family: <%'128%>; --fs: <%'129%>; color: <%'130%>;"><%'131%></span></td>
          <td class="ov-queue"><span class="skin-text" style="font-family: <%'132%>; --fs: <%'133%>;"><%'134%><span class="ov-mark" title="&#9654;">&#9654;</span><%'queue number%><span class="ov-nr"><%'136%></span></span></td>
          <td class="ov-changed"><%'137%></td>
        </tr><%'138 after lapsed%>
      </tbody>
    </table>
    </div><%'139%>
    <p class="check-next"><a class="button-link" href="reservation_view.asp"><span class="skin-text" style="font-family: <%'140%>; --fs: <%'141%>;"><%'142%></span></a></p><%'after lapsed closing%><%'closing%>
  </div>
</section>
<!--#include file="include/footer.inc"-->