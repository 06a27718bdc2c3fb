<% Set obj = Server.CreateObject("Pelko.clanguage_selection") : obj.Execclanguage_selection %><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Language · Sprache · Langue · Lingua · Idioma</title>
<link rel="stylesheet" href="css/site.css">
<link rel="stylesheet" href="css/help.css">
<link rel="icon" type="image/svg+xml" href="images/favicon.svg">
<%'1 after style%></head>
<body class="pk language-page">
<main class="lang-main">
  <section class="panel lang-card">
<%'2 after headers%><%'3 chosen%>    <p class="lang-done"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="9"/><path d="M7.5 12.5l3 3 6-6.5"/></svg><img src="<%'4%>" alt="" width="48" height="32"><span lang="<%'5%>"><%'6%></span></p>
<%'7 no choice%><%'8 chooser%>    <div class="panel-head">
      <span class="panel-icon"><svg viewBox="0 0 24 24" aria-hidden="true"><circle cx="12" cy="12" r="8.5"/><path d="M3.5 12h17M12 3.5c2.3 2.4 3.4 5.2 3.4 8.5s-1.1 6.1-3.4 8.5c-2.3-2.4-3.4-5.2-3.4-8.5s1.1-6.1 3.4-8.5z"/></svg></span>
      <h1 class="lang-title"><span lang="en" style="font-family: <%'9%>;">Language</span> · <span lang="de" style="font-family: <%'10%>;">Sprache</span> · <span lang="fr" style="font-family: <%'11%>;">Langue</span> · <span lang="it" style="font-family: <%'12%>;">Lingua</span> · <span lang="es" style="font-family: <%'13%>;">Idioma</span></h1>
    </div>
<%'14 list%>    <ul class="lang-list">
<%'15 english%>      <li><a class="lang-link" href="language_selection.asp?language=_Eng<%'16%>" lang="en"><img src="<%'17%>" alt="" width="48" height="32"><span>English</span></a></li>
<%'18 german%>      <li><a class="lang-link" href="language_selection.asp?language=_Ger<%'19%>" lang="de"><img src="<%'20%>" alt="" width="48" height="32"><span>Deutsch</span></a></li>
<%'21 french%>      <li><a class="lang-link" href="language_selection.asp?language=_Fra<%'22%>" lang="fr"><img src="<%'23%>" alt="" width="48" height="32"><span>Français</span></a></li>
<%'24 italian%>      <li><a class="lang-link" href="language_selection.asp?language=_Ita<%'25%>" lang="it"><img src="<%'26%>" alt="" width="48" height="32"><span>Italiano</span></a></li>
<%'27 spanish%>      <li><a class="lang-link" href="language_selection.asp?language=_Esp<%'28%>" lang="es"><img src="<%'29%>" alt="" width="48" height="32"><span>Español</span></a></li>
<%'30 end of list%>    </ul>
<%'31 every path%>    <p class="lang-home"><a class="button-link" href="home.asp"><svg viewBox="0 0 24 24" aria-hidden="true"><path d="M4 11l8-7 8 7"/><path d="M6 10v10h12V10"/></svg><span lang="en">Home</span> · <span lang="de">Startseite</span> · <span lang="fr">Accueil</span> · <span lang="it">Home</span> · <span lang="es">Inicio</span></a></p>
  </section>
</main>
<%'32 end%></body>
</html>
