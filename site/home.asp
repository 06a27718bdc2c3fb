<% Set obj = Server.CreateObject("Pelko.chome") : obj.Execchome %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<%'the language prompt%><template id="language-prompt">
<section class="panel home-language">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M3 12h18M12 3c2.5 2.6 3.8 5.6 3.8 9s-1.3 6.4-3.8 9c-2.5-2.6-3.8-5.6-3.8-9S9.5 5.6 12 3z"/></svg></span>
    <div>
      <h2 class="panel-title">Choose your language</h2>
      <p class="muted"><span lang="de">Sprache wählen</span> · <span lang="fr">Choisissez votre langue</span> · <span lang="it">Scegli la lingua</span> · <span lang="es">Elige tu idioma</span></p>
      <a class="button-link" href="language_selection.asp?ID=Ask_For_Language">English · Deutsch · Français · Italiano · Español</a>
    </div>
  </div>
</section>
</template>
<%'LanguagePick%><%%><%%><%'TextLoad%><%%><%%><%'before the reminders%><%'reminders, per mailed user%><%'reminder receivers%><%'reminder mail row%><%'reminder after the relay way%><%'reminder in the queue service way%><%'reminder after the queue service way%><%'after the reminders%><%'the purge question%><meta name="page-texts" id="purgeQuestion" data-question="<%'purge note%>" data-note="<%%>" data-purge="<%%>">
<%'after the purge question%><%'the hand-over%><%'after the hand-over%><%'TitleWrite%><title><%'StyleSheet%></title>
<link rel="stylesheet" href="css/home.css">
<!--#include file="include/style.inc"-->
<script src="scripts/home.js" defer></script>
<!--#include file="include/header.inc"--><%'RightsLookup%><%%><%'NavMenu%><!--#include file="include/menu.inc"--><div class="home">
<section class="panel home-counts" style="--tile: <%%>;">
  <div class="panel-head">
    <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 20V10M10 20V4M16 20v-7M22 20H2"/></svg></span>
    <h1 class="panel-title skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
  </div>
  <ul class="count-grid skin-text" style="font-family: <%%>; --fs: <%%>;">
    <li class="count-tile"><span class="count-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3.5" y="5" width="17" height="15" rx="2"/><path d="M3.5 9.5h17M8 3v4M16 3v4M8.5 14.5l2.2 2.2 4.8-4.7"/></svg></span><span class="count-label"><%%></span><span class="count-value"><%%></span></li>
    <li class="count-tile"><span class="count-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M3.5 12.5V4.5h8l9 9-8 8z"/><circle cx="8" cy="9" r="1.5"/></svg></span><span class="count-label"><%%></span><span class="count-value"><%%></span></li>
    <li class="count-tile"><span class="count-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M21 15.5v-2l-8-5V3.5a1.5 1.5 0 0 0-3 0v5l-8 5v2l8-2.5v5l-2.5 2v1.5l4-1 4 1V20l-2.5-2v-5z"/></svg></span><span class="count-label"><%%></span><span class="count-value"><%%></span></li>
    <li class="count-tile"><span class="count-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="9" cy="8" r="3.5"/><path d="M2.5 20c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6"/><path d="M16 4.8a3.5 3.5 0 0 1 0 6.4M18 14.4c2 .8 3.5 2.8 3.5 5.6"/></svg></span><span class="count-label"><%%></span><span class="count-value"><%%></span></li>
  </ul>
</section>
<section class="panel home-notice">
  <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 10v4h3l6 4V6L7 10z"/><path d="M16.5 9a4 4 0 0 1 0 6M19 6.5a7.5 7.5 0 0 1 0 11"/></svg></span>
  <div class="home-notice-text skin-text" style="font-family: <%%>; --fs: <%%>;"><%'after the notices%></div>
</section>
<%'the calendar block%><section class="panel home-month" aria-label="<%'month names%>" data-months="<%'weekday names%>" data-weekdays="<%'previous month%>">
  <div class="month-head">
    <button class="month-step" type="button" data-step="-1" aria-label="<%'next month%>"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 5l-7 7 7 7"/></svg></button>
    <a class="month-title" href="calendar.asp"></a>
    <button class="month-step" type="button" data-step="1" aria-label="<%'the month view%>"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M9 5l7 7-7 7"/></svg></button>
  </div>
  <div class="month-grid"></div>
</section>
<%'kept mails%><section class="panel home-notice home-kept" role="status">
  <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M12 3l9.5 17h-19z"/><path d="M12 10v4.5M12 17.5v.5"/></svg></span>
  <div class="home-notice-text skin-text"><!--#include file="include/mail_rows.inc"--></div>
</section>
<%'after the kept mails%><%'no standard group%><section class="panel home-notice home-kept" role="status">
  <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M12 3l9.5 17h-19z"/><path d="M12 10v4.5M12 17.5v.5"/></svg></span>
  <div class="home-notice-text skin-text"><%%> <a class="in-text" href="group_settings.asp"><%%></a></div>
</section>
<%'after the standard group note%></div>
<%'WelcomeLine%><!--#include file="include/footer.inc"--><%'end%>
