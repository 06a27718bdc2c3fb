<% Set obj = Server.CreateObject("Pelko.cdate_selection") : obj.Execcdate_selection %><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<%'1 RightsLookup%><%'2%><%'3%><%'4%><%'5 LanguagePick%><%'6%><%'7%><%'8 TextLoad%><%'9%><%'10%><%'11%><%'12 the refusal%><%'13 title%><title><%'14 StyleSheet%></title>
<link rel="stylesheet" href="css/day.css">
<!--#include file="include/style.inc"-->
</head>
<body class="pk day-page" style="background-color: <%'16%>; color: <%'17%>;">
<main class="day" style="--line-color: <%'18%>; --line-width: <%'19%>;">
  <header class="day-head" style="background-color: <%'20%>; font-family: <%'21%>; --fs: <%'22%>; color: <%'23%>;">
    <a class="day-back" href="calendar.asp" data-history-back aria-label="Back"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 5l-7 7 7 7"/></svg></a>
    <h1 class="day-title"><span class="day-number"><%'24%></span> <span class="day-month"><%'25%></span> <span class="day-year"><%'26%></span></h1>
  </header>
  <div class="day-list" style="background-color: <%'27%>;"><div class="day-entry"><%'28 an entry%></div><div class="day-entry"><%'29%><%'30 person%><div class="day-row"><span class="day-label skin-text" style="font-family: <%'31%>; --fs: <%'32%>; color: <%'33%>;"><%'34%></span><span class="day-value skin-text" style="font-family: <%'35%>; --fs: <%'36%>;"><%'37%></span></div><%'38 item%><div class="day-row"><span class="day-label skin-text" style="font-family: <%'39%>; --fs: <%'40%>; color: <%'41%>;"><%'42%></span><span class="day-value skin-text" style="font-family: <%'43%>; --fs: <%'44%>;"><%'45%></span></div><%'46 event%><div class="day-row"><span class="day-label skin-text" style="font-family: <%'47%>; --fs: <%'48%>; color: <%'49%>;"><%'50%></span><span class="day-value skin-text" style="font-family: <%'51%>; --fs: <%'52%>; color: <%'53%>;"><%'54%></span></div><%'55 time%><div class="day-row day-row--time"><span class="day-label skin-text" style="font-family: <%'56%>; --fs: <%'57%>; color: <%'58%>;"><%'59%></span><span class="day-value skin-text" style="font-family: <%'60%>; --fs: <%'61%>;"><%'62%></span></div><%'63 notes%><div class="day-row day-row--notes"><span class="day-label skin-text" style="font-family: <%'64%>; --fs: <%'65%>; color: <%'66%>;"><%'67%></span><span class="day-value skin-text" style="font-family: <%'68%>; --fs: <%'69%>; color: <%'70%>;"><%'71%></span></div><%'72 queue%><div class="day-row day-row--queue"><span class="day-label skin-text" style="font-family: <%'73%>; --fs: <%'74%>; color: <%'75%>;"><%'76%></span><span class="day-value skin-text" style="font-family: <%'77%>; --fs: <%'78%>;"><%'79%></span></div><%'80%><%'81 after the list%></div>
<%'82 the empty day%><p class="day-empty skin-text" style="font-family: <%'83%>; --fs: <%'84%>; color: <%'85%>;"><%'86%></p>
<%'87%>  </div>
</main>
<%'88%></body>
</html>
<%'89%>
