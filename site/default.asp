<% Set obj = Server.CreateObject("Pelko.cdefault") : obj.Execcdefault %><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
<%'after reset%><%'upgrade hand-off%><meta name="page-texts" id="upgradeHandOff" data-message="<%'3%>" data-target="<%'4%>">
<script src="scripts/upgrade_hand_off.js"></script>
<%'skin%><%'page title%><title>Sign in</title>
<%'7%><%'8%><%'9%><%'10%><%'11%><%'12%><%'13 style%><link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/signin.css">
<%'14 the picture%></head>
<body class="pk signin">
<div class="signin-shell">
  <aside class="signin-art" aria-hidden="true" style="background-image: url('images/login/<%'15%>'), url('images/login/runway.svg');">
    <div class="signin-art-shade"></div>
  </aside>
  <main class="signin-main">
    <div class="signin-card">
      <img class="signin-logo" src="images/logo.svg" alt="" width="52" height="52">
<%'16 the form%>      <form class="signin-form" method="post" action="login.asp" autocomplete="on">
<%'17%>        <input type="hidden" name="http_referer" value="<%'18 title%>">
        <h1 class="signin-title" style="font-family: <%'title font%>; color: <%'20%>;"><%'21 captions%></h1>
        <div class="signin-fields" style="--panel: <%'22%>;">
          <div class="signin-run skin-text" style="font-family: <%'23%>; --fs: <%'24%>;">
            <p class="signin-lead"><%'25%></p>
            <label class="field"><span class="field-label"><%'26%></span>
              <input class="field-input" type="text" name="ID" autocomplete="username" autocapitalize="off" spellcheck="false" required autofocus></label>
          </div>
          <div class="signin-run skin-text" style="font-family: <%'27%>; --fs: <%'28%>;">
            <label class="field"><span class="field-label"><%'29%></span>
              <input class="field-input" type="password" name="Password" autocomplete="current-password"></label>
            <button class="signin-button" type="submit"><%'30%></button>
          </div>
        </div>
      </form>
      <div class="signin-help">
<%'31 the forgotten-password link%>        <a class="signin-forgot" href="pw_reset.asp?step=1" style="font-family: <%'32%>;"><%'33%></a>
<%'note%>        <span class="signin-note"><%'35%></span>
      </div>
<%'36 offline%>      <div class="signin-offline" role="status" style="font-family: <%'37%>;"><%'38%></div>
<%'after offline%>    </div>
<%'40 the welcome text%>    <footer class="signin-foot">
<%'41%>      <p class="signin-welcome skin-text" style="font-family: <%'42%>; --fs: <%'43%>;"><%'44%></p>
      <p class="signin-copy"><%'45 closing%></p>
    </footer>
  </main>
</div>
<script src="scripts/sign_in.js"></script>
<%'session log%><%'47%></body>
</html>
