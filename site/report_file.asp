<% Set obj = Server.CreateObject("Pelko.creport_file") : obj.Execcreport_file %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title><%%>; <%%></title>
<link rel="stylesheet" href="/css/site.css">
<link rel="stylesheet" href="/css/reports.css">
<link rel="icon" type="image/svg+xml" href="/images/favicon.svg">
</head>
<body class="report-file">
<main class="report-file-rows">
<%%><div class="report-row"><%%></div>
<%'after rows%><p class="report-file-date" style="font-family: <%%>; --fs: <%%>;">(<%%>)</p>
<%'favourite%><a class="report-favourite" href="/report_gen_result.asp?RepId=<%%>&amp;lng=<%%>" style="font-family: <%%>; --fs: <%%>;"><%%></a>
<%'deleted%><p class="report-deleted" style="font-family: <%%>; --fs: <%%>;"><%%></p>
<%'end%></main>
</body>
</html>
