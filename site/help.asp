<% Set obj = Server.CreateObject("Pelko.chelp") : obj.Execchelp %><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
<%'1%><%'2%><%'3%><%'4%><%'5%><%'6 style%><link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/help.css">
<%'7 title%><title><%'8 topic%></title>
<script src="scripts/help.js" defer></script>
</head>
<body class="pk help-page">
<main class="help-main">
  <article class="panel help-card">
    <div class="panel-head">
      <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M9.6 9.5a2.5 2.5 0 1 1 3.4 2.3c-.7.3-1 .9-1 1.6v.6"/><path d="M12 17v.4"/></svg></span>
      <div class="help-text">
<%'9 description%><p class="help-example"><code>&lt;b&gt;</code> <code>&lt;i&gt;</code> <code>&lt;br&gt;</code></p>
<%'10 disable event%>
<%'11 inform others%><%'12 group rights%>
<%'13 disable item%>
<%'14 report name%><p class="help-example"><code>reports/&lt;name&gt;.asp</code> <code>_c.csv</code> <code>_s.csv</code> <code>.txt</code> <code>.Tab.txt</code> <code>.Rec.txt</code></p>
<%'15 value lists%><%'16 mail settings%><p class="help-example"><code>MS CDONTS</code> <code>ChilkatSmtpQ</code> <code>Chilkat</code></p>
<%'17 footer%><%'18 mail server%><%'19 apply to menus%><%'20 waiting time%><%'21 languages%><p class="help-example help-flags"><img src="images/languages/png/english.png" alt="1" width="30" height="20"> <img src="images/languages/png/german.png" alt="2" width="30" height="20"> <img src="images/languages/png/french.png" alt="3" width="30" height="20"> <img src="images/languages/png/italian.png" alt="4" width="30" height="20"> <img src="images/languages/png/spanish.png" alt="5" width="30" height="20"></p>
<%'22 offline%><%'23 language%><ul class="lang-list">
  <li><a class="lang-link" href="language_selection.asp?language=_Eng<%'24%>"><img src="images/languages/png/english.png" alt="" width="48" height="32"><span>English</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Ger<%'25%>"><img src="images/languages/png/german.png" alt="" width="48" height="32"><span>Deutsch</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Fra<%'26%>"><img src="images/languages/png/french.png" alt="" width="48" height="32"><span>Français</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Ita<%'27%>"><img src="images/languages/png/italian.png" alt="" width="48" height="32"><span>Italiano</span></a></li>
  <li><a class="lang-link" href="language_selection.asp?language=_Esp<%'28%>"><img src="images/languages/png/spanish.png" alt="" width="48" height="32"><span>Español</span></a></li>
</ul>
<%'29 index%><h1 class="help-index-title"><%'30%></h1>
<div class="help-index">
<%'31 index group%><section class="help-group"><h2><%'32%></h2>
<ul class="help-topics">
<%'33 index topic%><li><a href="help.asp?ID=<%'34%>"><%'35%></a></li>
<%'36 index group end%></ul></section>
<%'37 index end%></div>
<%'38 end of topic%>      </div>
    </div>
    <p class="help-close"><button type="button" class="help-close-button" data-help-close aria-label="×">×</button></p>
  </article>
</main>
<%'39 end%></body>
</html>
