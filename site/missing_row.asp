<% Set obj = Server.CreateObject("Pelko.cmissing_row") : obj.Execcmissing_row %><!DOCTYPE html>
<html lang="<%'1%>"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width"><link rel="stylesheet" href="css/site.css"><link rel="icon" type="image/svg+xml" href="images/favicon.svg"><title><%'2%></title></head>
<body><main class="panel"><p><%'3 missing in English%><span lang="en">This page cannot be shown: a row it needs is missing from the database:</span><%'4 row%> <code><%'5%></code></p>
<p><%'6 advice in English%><span lang="en">Please tell the administrator, who can restore the row from a backup or from a new database.</span><%'7 end%></p></main></body></html>
