<% Set obj = Server.CreateObject("Pelko.clanguage_selection") : obj.Execclanguage_selection %>>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Language · Sprache · Langue · Lingua · Idioma</title>
<link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/help.css">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
<%'after style%></head>
<body class="pk language-page">
<main class="lang-main">
  <section class="panel lang-card">
<%'after headers%><%'chosen%>    <p class="lang-done"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M7.5 12.5l3 3 6-6.5"/></svg><img src="<%%>" alt="" width="48" height="32"><span lang="<%%>"><%%></span></p>
<%'no choice%><%'chooser%>    <div class="panel-head">
      <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="8.5"/><path d="M3.5 12h17M12 3.5c2.3 2.4 3.4 5.2 3.4 8.5s-1.1 6.1-3.4 8.5c-2.3-2.4-3.4-5.2-3.4-8.5s1.1-6.1 3.4-8.5z"/></svg></span>
      <h1 class="lang-title"><span lang="en" style="font-family: <%%>;">Language</span> · <span lang="de" style="font-family: <%%>;">Sprache</span> · <span lang="fr" style="font-family: <%%>;">Langue</span> · <span lang="it" style="font-family: <%%>;">Lingua</span> · <span lang="es" style="font-family: <%%>;">Idioma</span></h1>
    </div>
<%'list%>    <ul class="lang-list">
<%'English%>      <li><a class="lang-link" href="language_selection.asp?language=_Eng<%%>" lang="en"><img src="<%%>" alt="" width="48" height="32"><span>English</span></a></li>
<%'Deutsch%>      <li><a class="lang-link" href="language_selection.asp?language=_Ger<%%>" lang="de"><img src="<%%>" alt="" width="48" height="32"><span>Deutsch</span></a></li>
<%'Français%>      <li><a class="lang-link" href="language_selection.asp?language=_Fra<%%>" lang="fr"><img src="<%%>" alt="" width="48" height="32"><span>Français</span></a></li>
<%'Italiano%>      <li><a class="lang-link" href="language_selection.asp?language=_Ita<%%>" lang="it"><img src="<%%>" alt="" width="48" height="32"><span>Italiano</span></a></li>
<%'Español%>      <li><a class="lang-link" href="language_selection.asp?language=_Esp<%%>" lang="es"><img src="<%%>" alt="" width="48" height="32"><span>Español</span></a></li>
<%'end of list%>    </ul>
<%'every path%>    <p class="lang-home"><a class="button-link" href="home.asp"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 11l8-7 8 7"/><path d="M6 10v10h12V10"/></svg><span lang="en">Home</span> · <span lang="de">Startseite</span> · <span lang="fr">Accueil</span> · <span lang="it">Home</span> · <span lang="es">Inicio</span></a></p>
  </section>
</main>
<%'end%></body>
</html>
