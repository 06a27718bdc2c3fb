<% Set obj = Server.CreateObject("Pelko.clogout") : obj.Execclogout %><%%><%%><%%><%%><%%><%'cache headers%><%%><%%><%'sign-out%><%'title%><!--#include file="include/head.inc"--><!--#include file="include/style.inc"--><link rel="stylesheet" href="css/signin.css">
</head>
<body class="pk signin-status">
<main class="status-main">
  <section class="panel status-card">
    <div class="panel-head">
      <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 4h3a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2h-3"/><path d="M10 17l-5-5 5-5"/><path d="M5 12h11"/></svg></span>
      <div>
        <h1 class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></h1>
        <p class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
        <p id="signin-again-text" class="skin-text" style="font-family: <%%>; --fs: <%%>;"><%'closing%></p>
        <a class="signin-again" href="default.asp" aria-labelledby="signin-again-text"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M15 4h3a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2h-3"/><path d="M10 17l5-5-5-5"/><path d="M15 12H4"/></svg></a>
      </div>
    </div>
  </section>
</main>
<%%></body>
</html>
