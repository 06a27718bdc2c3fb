<% Set obj = Server.CreateObject("Pelko.cdate_selection") : obj.Execcdate_selection %><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<%'1 RightsLookup%><%'2%><%'rights record%><%'4%><%'5 LanguagePick%><%'6%><%'7%><%'8 TextLoad%><%'9%><%'10%><%'texts loaded%><%'12 the refusal%><%'13 title%><title><%'14 StyleSheet%></title>
<link rel="stylesheet" href="css/day.css">
<!--#include file="include/style.inc"-->
</head>
<body class="pk day-page" style="background-color: <%'16%>; color: <%'17%>;">
<main class="day" style="--line-color: <%'18%>; --line-width: <%'19%>;">
  <header class="day-head" style="background-color: <%'20%>; font-family: <%'21%>; --fs: <%'22%>; color: <%'day number%>;">
    <a class="day-back" href="calendar.asp" data-history-back aria-label="Back"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 5l-7 7 7 7"/></svg></a>
    <h1 class="day-title"><span class="day-number"><%'24%></span> <span class="day-month"><%'25%></span> <span class="day-year"><%'26%></span></h1>
  </header>
  <div class="day-list" style="background-color: <%'27%>;"><div class="day-entry"><%'28 an entry%></div><div class="day-entry"><%'29%><%'30 person%><div class="day-row"><span class="day-label skin-text" style="font-family: <%'31%>; --fs: <%'32%>; color: <%'33%>;"><%'34%></span><span class="day-value skin-text" style="font-family: <%'35%>; --fs: <%'36%>;"><%'37 person link%><a href='user_edit.asp?ID=<%'38%>'><%'39%></a><%'person end%></span></div><%'41 item%><div class="day-row"><span class="day-label skin-text" style="font-family: <%'42%>; --fs: <%'43%>; color: <%'44%>;"><%'45%></span><span class="day-value skin-text" style="font-family: <%'46%>; --fs: <%'47%>;"><%'48 item link%><a href='item_edit.asp?ID=<%'49%>'><font color="<%'50%>"><%'51%></font></a></span></div><%'52 event%><div class="day-row"><span class="day-label skin-text" style="font-family: <%'53%>; --fs: <%'54%>; color: <%'55%>;"><%'56%></span><span class="day-value skin-text" style="font-family: <%'57%>; --fs: <%'58%>; color: <%'59%>;"><%'60 event link%><a href='event_edit.asp?ID=<%'61%>'><font color="<%'62%>"><%'63%></font></a></span></div><%'64 time%><div class="day-row day-row--time"><span class="day-label skin-text" style="font-family: <%'65%>; --fs: <%'66%>; color: <%'67%>;"><%'68%></span><span class="day-value skin-text" style="font-family: <%'69%>; --fs: <%'70%>;"><%'71%></span></div><%'72 notes%><div class="day-row day-row--notes"><span class="day-label skin-text" style="font-family: <%'73%>; --fs: <%'74%>; color: <%'75%>;"><%'76%></span><span class="day-value skin-text" style="font-family: <%'77%>; --fs: <%'78%>; color: <%'79%>;"><%'80%></span></div><%'81 queue%><div class="day-row day-row--queue"><span class="day-label skin-text" style="font-family: <%'82%>; --fs: <%'83%>; color: <%'84%>;"><%'85%></span><span class="day-value skin-text" style="font-family: <%'86%>; --fs: <%'87%>;"><%'88%></span></div><%'89 entry end%><%'90 after the list%></div>
<%'91 the empty day%><p class="day-empty skin-text" style="font-family: <%'92%>; --fs: <%'93%>; color: <%'94%>;"><%'95%></p>
<%'after the empty day%>  </div>
</main>
<%'session log%></body>
</html>
<%'98%>
