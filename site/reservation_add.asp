<% Set obj = Server.CreateObject("Pelko.creservation_add") : obj.Execcreservation_add %><%%><%%><%%><%%><%%><%%><%%><%%><%%><%%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"-->
<link rel="stylesheet" href="css/booking.css">
<meta name="page-texts" id="pageTexts" data-name="<%%>" data-end="<%%>" data-comment="<%%>" data-date="<%%>" data-date2="<%%>" data-date3="<%%>" data-date4="<%%>" data-rule="<%%>" data-rule2="<%%>" data-rule3="<%%>" data-rule4="<%%>" data-until="<%%>" data-until2="<%'notes text%>" data-notes="<%%>">
<script src="scripts/booking.js" defer></script>
<!--#include file="include/header.inc"-->
<!--#include file="include/menu.inc"-->
<section class="panel booking">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4M12 12v5M9.5 14.5h5"/></svg></span>
    <h1 class="panel-title"><%%></h1>
  </div>
  <form class="bk-form skin-text" id="bookingForm" method="post" action="reservation_add_reply.asp" style="font-family: <%%>; --fs: <%%>;">
  <input type="hidden" name="http_referer" value="<%%>"><span hidden id="bk-day"><%%></span><span hidden id="bk-month"><%%></span><span hidden id="bk-year"><%%></span>
  <div class="bk-row" style="background-color: <%%>;">
    <label class="bk-label" for="bkName" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-bkName"><%%></span><a class="help-link" id="help-Reservation_Name" href="help.asp?ID=Reservation_Name" target="help" aria-labelledby="help-Reservation_Name cap-bkName">?</a></label>
    <div class="bk-field" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; --cell: <%%>;"><%%><input class="inputBox" type="text" id="bkName" name="Reservation_Name" maxlength="100" value="<%%>"><%'person select%><select class="inputBox" id="bkName" name="Reservation_Name"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select><%'after person%></div>
  </div>
  <div class="bk-row" style="background-color: <%%>;">
    <span class="bk-label" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="bk-from"><%%></span><a class="help-link" id="help-Reservation_Date_Start" href="help.asp?ID=Reservation_Date_Start" target="help" aria-labelledby="help-Reservation_Date_Start bk-from">?</a></span>
    <div class="bk-field bk-when" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;">
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Date_Day_Start" aria-labelledby="bk-from bk-day"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Date_Month_Start" aria-labelledby="bk-from bk-month"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Date_Year_Start" aria-labelledby="bk-from bk-year"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-time" style="background-color: <%%>; border-color: <%%>; outline-color: <%%>; --c4: <%%>; --c5: <%%>;"><select class="inputBox" name="Time_Hour_Start" aria-labelledby="bk-from"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select><span class="bk-colon" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;">:</span><select class="inputBox" name="Time_Minute_Start" aria-labelledby="bk-from"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-note" style="background-color: <%%>; font-family: <%%>; color: <%%>;"><%%></span>
    </div>
  </div>
  <i class="bk-gap" style="background-color: <%%>; border-color: <%%>;"></i>
  <div class="bk-row" style="background-color: <%%>;">
    <span class="bk-label" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="bk-until"><%%></span><a class="help-link" id="help-Reservation_Date_End" href="help.asp?ID=Reservation_Date_End" target="help" aria-labelledby="help-Reservation_Date_End bk-until">?</a></span>
    <div class="bk-field bk-when" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;">
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Date_Day_End" aria-labelledby="bk-until bk-day"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Date_Month_End" aria-labelledby="bk-until bk-month"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Date_Year_End" aria-labelledby="bk-until bk-year"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-time" style="background-color: <%%>; border-color: <%%>; outline-color: <%%>; --c4: <%%>; --c5: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Time_Hour_End" aria-labelledby="bk-until"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select><span class="bk-colon" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;">:</span><select class="inputBox" name="Time_Minute_End" aria-labelledby="bk-until"><%'selected option%><option selected value="<%%>"><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-note" style="background-color: <%%>; font-family: <%%>; color: <%%>;"><%%></span>
    </div>
  </div>
  <div class="bk-row bk-repeat" style="background-color: <%%>;">
<%%>    <button class="inputSubmit bk-switch" type="submit" name="repeat" value="true" formaction="reservation_add.asp" formnovalidate aria-expanded="false" style="font-family: <%%>; --fs: <%%>;"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 12a8 8 0 0 1 13.7-5.6L20 8.7M20 4v4.7h-4.7M20 12a8 8 0 0 1-13.7 5.6L4 15.3M4 20v-4.7h4.7"/></svg><span class="bk-switch-text"><%%></span></button>
<%'after the switch%>    <span class="bk-spacer" style="border-color: <%%>;"></span>
  </div>
<%%>  <div class="bk-row bk-lines" style="background-color: <%%>;">
    <span class="bk-label" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="bk-repeat"><%%></span><a class="help-link" id="help-Reservation_Repeat" href="help.asp?ID=Reservation_Repeat" target="help" aria-labelledby="help-Reservation_Repeat bk-repeat">?</a></span>
    <div class="bk-field" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;">
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Repeat_Interval" aria-labelledby="bk-repeat"><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Repeat_Period" aria-labelledby="bk-repeat"><option value="">&ndash;</option><option value="d"><%%></option><option value="ww"><%%></option><option value="m"><%%></option></select></span>
      <span class="bk-note" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span>
    </div>
    <div class="bk-field bk-offset" style="background-color: <%%>; border-color: <%%>; outline-color: <%%>; --c4: <%%>; --c5: <%%>; font-family: <%%>; --fs: <%%>;">
      <span class="bk-part"><select class="inputBox" name="Weekday_Repeat_Interval" aria-labelledby="bk-repeat"><option value="">&ndash;</option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Weekday_Repeat_Period" aria-labelledby="bk-repeat"><option value="">&ndash;</option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-note" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span>
    </div>
  </div>
  <div class="bk-row bk-lines" style="background-color: <%%>; border-color: <%%>;">
    <span class="bk-label" id="bk-repeat-end" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span>
    <div class="bk-field" style="background-color: <%%>; border-color: <%%>; font-family: <%%>; --fs: <%%>;">
      <span class="bk-part"><select class="inputBox" name="Repeat_Date_Day_End" aria-labelledby="bk-repeat-end bk-day"><option value=""><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Repeat_Date_Month_End" aria-labelledby="bk-repeat-end bk-month"><option value=""><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-part" style="background-color: <%%>; font-family: <%%>; --fs: <%%>;"><select class="inputBox" name="Repeat_Date_Year_End" aria-labelledby="bk-repeat-end bk-year"><option value=""><%%></option><%'option%><option value="<%%>"><%%></option><%'select end%></select></span>
      <span class="bk-note" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; border-color: <%%>;"></span>
    </div>
  </div>
<%'event row%>  <div class="bk-row" style="background-color: <%%>;">
    <label class="bk-label" for="bkEvent" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-bkEvent"><%%></span><a class="help-link" id="help-Reservation_Event" href="help.asp?ID=Reservation_Event" target="help" aria-labelledby="help-Reservation_Event cap-bkEvent">?</a></label>
    <div class="bk-field" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; --cell: <%%>;"><select class="inputBox" id="bkEvent" name="Event"><%%><option value=""></option>
<%%><%'option%><option style="color: <%%>;" value="<%%>"><%%></option><%'selected option%>
<option selected style="color: <%%>;" value="<%%>"><%%></option><%'select end%>
</select></div>
  </div>
<%%>  <div class="bk-row" style="background-color: <%%>;">
    <label class="bk-label" for="bkItem" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-bkItem"><%%></span><a class="help-link" id="help-Reservation_Sign" href="help.asp?ID=Reservation_Sign" target="help" aria-labelledby="help-Reservation_Sign cap-bkItem">?</a></label>
    <div class="bk-field bk-items" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; --cell: <%%>;">
      <div class="bk-item-pick" style="font-family: <%%>; --fs: <%%>;"><select class="inputBox" id="bkItem" name="Sign" multiple size="5"><%%>
<%%><%'selected option%><option selected style="color: <%%>;" value="<%%>"><%%></option><%'option%>
<option style="color: <%%>;" value="<%%>"><%%></option><%'select end%>
</select></div>
      <div class="bk-details"><%'detail table%><table class="bk-detail" data-item="<%%>" hidden><%'detail row%><tr><td Class=Comment><%%>:</td><td Class=Comment><%%></td></tr><%'coloured detail row%><tr><td Class=Comment><%%>:</td><td Class=Comment><font color=<%%>><%%></font></td></tr><%'detail table end%></table><%'after details%></div><%'no items%>
      <p class="bk-no-items" role="status"><%%></p><%'after no items%>
    </div>
  </div>
  <div class="bk-row" style="background-color: <%%>;">
    <label class="bk-label" for="bkNotes" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><span id="cap-bkNotes"><%%></span><a class="help-link" id="help-Reservation_Description" href="help.asp?ID=Reservation_Description" target="help" aria-labelledby="help-Reservation_Description cap-bkNotes">?</a></label>
    <div class="bk-field" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; --cell: <%%>;"><textarea class="inputBox" id="bkNotes" name="Notes" rows="3" maxlength="2000"><%%></textarea><span class="bk-note"><%%></span></div>
  </div>
<%%>  <div class="bk-actions"><button class="inputSubmit bk-submit" type="submit"><%%></button></div>
<%'form end%>  </form>
</section>
<!--#include file="include/footer.inc"-->
