<% Set obj = Server.CreateObject("Pelko.cloggedin") : obj.Execcloggedin %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Signed in</title>
<link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/signin.css">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
</head>
<body class="pk signin-status">
<main class="status-main">
  <section class="panel status-card">
    <div class="panel-head">
      <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M5 12.5l4.5 4.5L19 7.5"/></svg></span>
      <div>
        <h1>You are signed in.</h1>
        <p class="muted"><a href="home.asp">Home</a></p>
      </div>
    </div>
  </section>
</main>
</body>
</html>
