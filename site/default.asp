<% Set obj = Server.CreateObject("Pelko.cdefault") : obj.Execcdefault %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
<%'after reset%><%'upgrade hand-off%><meta name="page-texts" id="upgradeHandOff" data-message="<%%>" data-target="<%%>">
<script src="scripts/upgrade_hand_off.js"></script>
<%'skin%><%'page title%><%%><%%><%%><%%><%%><%%><%%><title><%'style%></title>
<link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/signin.css">
<%'the picture%></head>
<body class="pk signin">
<div class="signin-shell">
  <aside class="signin-art" aria-hidden="true" style="background-image: url('images/login/<%%>'), url('images/login/runway.svg');">
    <div class="signin-art-shade"></div>
  </aside>
  <main class="signin-main">
    <div class="signin-card">
      <img class="signin-logo" src="images/logo.svg" alt="" width="52" height="52">
<%'the form%>      <form class="signin-form" method="post" action="login.asp" autocomplete="on">
<%%>        <input type="hidden" name="http_referer" value="<%'title%>">
        <h1 class="signin-title" style="font-family: <%'title font%>; color: <%%>;"><%'captions%></h1>
        <div class="signin-fields" style="--panel: <%%>;">
          <div class="signin-run skin-text" style="font-family: <%%>; --fs: <%%>;">
            <p class="signin-lead"><%%></p>
            <label class="field"><span class="field-label"><%%></span>
              <input class="field-input" type="text" name="ID" autocomplete="username" autocapitalize="off" spellcheck="false" required autofocus></label>
          </div>
          <div class="signin-run skin-text" style="font-family: <%%>; --fs: <%%>;">
            <label class="field"><span class="field-label"><%%></span>
              <input class="field-input" type="password" name="Password" autocomplete="current-password"></label>
            <button class="signin-button" type="submit"><%%></button>
          </div>
        </div>
      </form>
      <div class="signin-help">
<%'the forgotten-password link%>        <a class="signin-forgot" href="pw_reset.asp?step=1" style="font-family: <%%>;"><%%></a>
<%'note%>        <span class="signin-note"><%%></span>
      </div>
<%'offline%>      <div class="signin-offline" role="status" style="font-family: <%%>;"><%%></div>
<%'after offline%>    </div>
<%'the welcome text%>    <footer class="signin-foot">
<%%>      <p class="signin-welcome skin-text" style="font-family: <%%>; --fs: <%%>;"><%%></p>
      <p class="signin-copy"><%'closing%></p>
    </footer>
  </main>
</div>
<script src="scripts/sign_in.js"></script>
<%'session log%><%%></body>
</html>
