<% Set obj = Server.CreateObject("Pelko.cdate_selection") : obj.Execcdate_selection %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<%'RightsLookup%><%%><%'rights record%><%%><%'LanguagePick%><%%><%%><%'TextLoad%><%%><%%><%'texts loaded%><%'the refusal%><%'title%><title><%'StyleSheet%></title>
<link rel="stylesheet" href="css/day.css">
<!--#include file="include/style.inc"-->
</head>
<body class="pk day-page" style="background-color: <%%>; color: <%%>;">
<main class="day" style="--line-color: <%%>; --line-width: <%%>;">
  <header class="day-head" style="background-color: <%%>; font-family: <%%>; --fs: <%%>; color: <%'day number%>;">
    <a class="day-back" href="calendar.asp" data-history-back aria-label="Back"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 5l-7 7 7 7"/></svg></a>
    <h1 class="day-title"><span class="day-number"><%%></span> <span class="day-month"><%%></span> <span class="day-year"><%%></span></h1>
  </header>
  <div class="day-list" style="background-color: <%%>;"><div class="day-entry"><%'an entry%></div><div class="day-entry"><%%><%'person%><div class="day-row"><span class="day-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><span class="day-value skin-text" style="font-family: <%%>; --fs: <%%>;"><%'person link%><a href='user_edit.asp?ID=<%%>'><%%></a><%'person end%></span></div><%'item%><div class="day-row"><span class="day-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><span class="day-value skin-text" style="font-family: <%%>; --fs: <%%>;"><%'item link%><a href='item_edit.asp?ID=<%%>'><font color="<%%>"><%%></font></a></span></div><%'event%><div class="day-row"><span class="day-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><span class="day-value skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%'event link%><a href='event_edit.asp?ID=<%%>'><font color="<%%>"><%%></font></a></span></div><%'time%><div class="day-row day-row--time"><span class="day-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><span class="day-value skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></div><%'notes%><div class="day-row day-row--notes"><span class="day-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><span class="day-value skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span></div><%'queue%><div class="day-row day-row--queue"><span class="day-label skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></span><span class="day-value skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></span></div><%'entry end%><%'after the list%></div>
<%'the empty day%><p class="day-empty skin-text" style="font-family: <%%>; --fs: <%%>; color: <%%>;"><%%></p>
<%'after the empty day%>  </div>
</main>
<%'session log%></body>
</html>
<%%>
