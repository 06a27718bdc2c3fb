<% Set obj = Server.CreateObject("Pelko.creport_file") : obj.Execcreport_file %><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title><%'1%>; <%'2%></title>
<link rel="stylesheet" href="/css/site.css">
<link rel="stylesheet" href="/css/reports.css">
<link rel="icon" type="image/svg+xml" href="/images/favicon.svg">
</head>
<body class="report-file">
<main class="report-file-rows">
<%'3%><div class="report-row"><%'4%></div>
<%'5 after rows%><p class="report-file-date" style="font-family: <%'6%>; --fs: <%'7%>;">(<%'8%>)</p>
<%'9 favourite%><a class="report-favourite" href="/report_gen_result.asp?RepId=<%'10%>&amp;lng=<%'11%>" style="font-family: <%'12%>; --fs: <%'13%>;"><%'14%></a>
<%'15 deleted%><p class="report-deleted" style="font-family: <%'16%>; --fs: <%'17%>;"><%'18%></p>
<%'19 end%></main>
</body>
</html>
