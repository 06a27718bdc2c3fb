<% Set obj = Server.CreateObject("Pelko.chelp") : obj.Execchelp %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
<%%><%%><%%><%%><%%><%'style%><link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/help.css">
<%'title%><title><%'topic%></title>
<script src="scripts/help.js" defer></script>
</head>
<body class="pk help-page">
<main class="help-main">
  <article class="panel help-card">
    <div class="panel-head">
      <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M9.6 9.5a2.5 2.5 0 1 1 3.4 2.3c-.7.3-1 .9-1 1.6v.6"/><path d="M12 17v.4"/></svg></span>
      <div class="help-text">
<%'description%><p class="help-example"><code>&lt;b&gt;</code> <code>&lt;i&gt;</code> <code>&lt;br&gt;</code></p>
<%'disable event%>
<%'inform others%><%'group rights%>
<%'disable item%>
<%'report name%><p class="help-example"><code>reports/&lt;name&gt;.asp</code> <code>_c.csv</code> <code>_s.csv</code> <code>.txt</code> <code>.Tab.txt</code> <code>.Rec.txt</code></p>
<%'value lists%><%'mail settings%><p class="help-example"><code>MS CDONTS</code> <code>ChilkatSmtpQ</code> <code>Chilkat</code></p>
<%'footer%><%'mail server%><%'apply to menus%><%'waiting time%><%'languages%><p class="help-example help-flags"><img src="images/languages/png/english.png" alt="1" width="30" height="20"> <img src="images/languages/png/german.png" alt="2" width="30" height="20"> <img src="images/languages/png/french.png" alt="3" width="30" height="20"> <img src="images/languages/png/italian.png" alt="4" width="30" height="20"> <img src="images/languages/png/spanish.png" alt="5" width="30" height="20"></p>
<%'offline%><%'language%><ul class="lang-list">
  <li><a class="lang-link" href="language_selection.asp?language=_Eng<%%>"><img src="images/languages/png/english.png" alt="" width="48" height="32"><span>English</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Ger<%%>"><img src="images/languages/png/german.png" alt="" width="48" height="32"><span>Deutsch</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Fra<%%>"><img src="images/languages/png/french.png" alt="" width="48" height="32"><span>Français</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Ita<%%>"><img src="images/languages/png/italian.png" alt="" width="48" height="32"><span>Italiano</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Esp<%%>"><img src="images/languages/png/spanish.png" alt="" width="48" height="32"><span>Español</span></a></li>
</ul>
<%'index%><h1 class="help-index-title"><%%></h1>
<div class="help-index">
<%'index group%><section class="help-group"><h2><%%></h2>
<ul class="help-topics">
<%'index topic%><li><a href="help.asp?ID=<%%>"><%%></a></li>
<%'index group end%></ul></section>
<%'index end%></div>
<%'end of topic%>      </div>
    </div>
    <p class="help-close"><button type="button" class="help-close-button" data-help-close aria-label="<%%>">×</button></p>
  </article>
</main>
<%'end%></body>
</html>
