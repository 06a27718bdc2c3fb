<% Set obj = Server.CreateObject("Pelko.creservation_delete_old") : obj.Execcreservation_delete_old %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Old reservations</title>
<link rel="stylesheet" href="css/site.css">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
</head>
<body class="pk unskinned">
<header class="topbar">
  <a class="brand" href="home.asp">
    <img class="brand-logo" src="images/logo.svg" alt="Home" width="44" height="44">
  </a>
</header>
<div class="shell">
<main class="content">
<section class="panel message-box">
  <div class="panel-head">
    <span class="panel-icon panel-icon--warn"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M12 7v6"/><path d="M12 16.5v.5"/></svg></span>
    <div>
    <h1>Nothing was deleted</h1>
    <p>The age limit of the old reservations must be a whole number of days, 0 or more.</p>
    <a class="button-link" href="home.asp">Home</a>
    </div>
  </div>
</section>
</main>
</div>
<footer class="site-foot">
<div class="footer-bar">
  <div class="footer-text"><a href="home.asp">Home</a></div>
</div>
</footer>
</body>
</html>
