// src/host/http_message.cpp: header lookup and the short status pages (see http_message.h).
#include "host/http_message.h"

#include <algorithm>

#include "host/value_map.h"
#include "platform/value/ascii.h"

namespace host {

// Looks up headers by name, decodes a request's target into path and query, and builds the host's
// short status pages. Requests and responses share one first-match lookup that ignores ASCII case,
// so a repeated header yields its earliest value. A status page takes its words from a constant
// table by language and status, puts them into a small HTML body, and wraps that in a response
// that must not be stored.
std::string_view FirstHeader(const NameValueList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    // The view owns no text, so a caller must not keep it once the headers it came from change or
    // go away.
    if (platform::SameIgnoringCase(key, name)) return value;
  }
  // An absent header and one sent with an empty value look the same to the caller.
  return {};
}

namespace {

struct StatusText {
  int status;
  // Put into the page as it stands, in the title element and the heading, so it must hold no
  // character that HTML would need escaped; the same goes for the text.
  const char* title;
  const char* text;
};

// The host's own pages in each language of the site, by the code its html element names.
struct StatusTexts {
  // Compared whole and with case: "de" finds the German entry, while "DE" or "de-CH" gets the
  // first entry.
  std::string_view language;
  // Each language needs all ten statuses. An eleventh would not compile, but a missing one would,
  // leaving an entry with status 0 and null texts, and that status would then get the general
  // English words.
  StatusText texts[10];
  std::string_view to_home;  // the captions of the not-found page's links
  std::string_view sign_out;
};

// The first entry serves every language not listed, so English must stay in front; the order of
// the others does not matter.
constexpr StatusTexts kStatusTexts[] = {
    {"en",
     {{400, "Bad request", "The server could not understand the request."},
      {404, "Page not found", "There is no page at this address."},
      {405, "Method not allowed", "The server does not answer this kind of request."},
      {408, "Request time-out", "The request did not arrive in time."},
      {413, "Request too large", "The request is larger than the server accepts."},
      {414, "Address too long", "The address is longer than the server accepts."},
      {431, "Request header too large", "The request's header is larger than the server accepts."},
      {500, "Server error", "The page could not be shown. Please try again later."},
      {501, "Not implemented", "The server does not understand how the request is sent."},
      {503, "Server busy", "The server is busy. Please try again in a moment."}},
     "To the home page",
     "Sign out"},
    {"de",
     {{400, "Ungültige Anfrage", "Der Server konnte die Anfrage nicht verstehen."},
      {404, "Seite nicht gefunden", "Diese Seite gibt es nicht."},
      {405, "Methode nicht erlaubt", "Der Server beantwortet diese Art von Anfrage nicht."},
      {408, "Zeitüberschreitung", "Die Anfrage ist nicht rechtzeitig angekommen."},
      {413, "Anfrage zu groß", "Die Anfrage ist größer, als der Server annimmt."},
      {414, "Adresse zu lang", "Die Adresse ist länger, als der Server annimmt."},
      {431, "Kopfzeilen zu groß", "Die Kopfzeilen der Anfrage sind größer, als der Server annimmt."},
      {500, "Serverfehler", "Die Seite konnte nicht angezeigt werden. Bitte versuchen Sie es später noch einmal."},
      {501, "Nicht unterstützt", "Der Server versteht nicht, wie die Anfrage gesendet wird."},
      {503, "Server ausgelastet", "Der Server ist ausgelastet. Bitte versuchen Sie es gleich noch einmal."}},
     "Zur Startseite",
     "Abmelden"},
    {"fr",
     {{400, "Requête incorrecte", "Le serveur n'a pas pu comprendre la requête."},
      {404, "Page introuvable", "Cette page n'existe pas."},
      {405, "Méthode non autorisée", "Le serveur ne répond pas à ce type de requête."},
      {408, "Délai dépassé", "La requête n'est pas arrivée à temps."},
      {413, "Requête trop volumineuse", "La requête dépasse la taille acceptée par le serveur."},
      {414, "Adresse trop longue", "L'adresse dépasse la longueur acceptée par le serveur."},
      {431, "En-tête trop volumineux", "L'en-tête de la requête dépasse la taille acceptée par le serveur."},
      {500, "Erreur du serveur", "La page n'a pas pu être affichée. Veuillez réessayer plus tard."},
      {501, "Non pris en charge", "Le serveur ne comprend pas comment la requête est envoyée."},
      {503, "Serveur occupé", "Le serveur est occupé. Veuillez réessayer dans un instant."}},
     "Vers la page d'accueil",
     "Se déconnecter"},
    {"it",
     {{400, "Richiesta non valida", "Il server non ha potuto comprendere la richiesta."},
      {404, "Pagina non trovata", "Questa pagina non esiste."},
      {405, "Metodo non consentito", "Il server non risponde a questo tipo di richiesta."},
      {408, "Tempo scaduto", "La richiesta non è arrivata in tempo."},
      {413, "Richiesta troppo grande", "La richiesta supera la dimensione accettata dal server."},
      {414, "Indirizzo troppo lungo", "L'indirizzo supera la lunghezza accettata dal server."},
      {431, "Intestazione troppo grande", "L'intestazione della richiesta supera la dimensione accettata dal server."},
      {500, "Errore del server", "Non è stato possibile mostrare la pagina. Riprovare più tardi."},
      {501, "Non supportato", "Il server non comprende come viene inviata la richiesta."},
      {503, "Server occupato", "Il server è occupato. Riprovare tra un momento."}},
     "Alla pagina iniziale",
     "Esci"},
    {"es",
     {{400, "Solicitud incorrecta", "El servidor no ha podido entender la solicitud."},
      {404, "Página no encontrada", "Esta página no existe."},
      {405, "Método no permitido", "El servidor no responde a este tipo de solicitud."},
      {408, "Tiempo agotado", "La solicitud no ha llegado a tiempo."},
      {413, "Solicitud demasiado grande", "La solicitud supera el tamaño que acepta el servidor."},
      {414, "Dirección demasiado larga", "La dirección supera la longitud que acepta el servidor."},
      {431, "Encabezado demasiado grande", "El encabezado de la solicitud supera el tamaño que acepta el servidor."},
      {500, "Error del servidor", "No se ha podido mostrar la página. Inténtelo de nuevo más tarde."},
      {501, "No admitido", "El servidor no entiende cómo se envía la solicitud."},
      {503, "Servidor ocupado", "El servidor está ocupado. Inténtelo de nuevo en un momento."}},
     "A la página de inicio",
     "Cerrar sesión"},
};

// Gives -1 for anything but a hex digit, since 0 is a digit's value too; callers therefore test
// for >= 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes in a single pass and never looks at its own output again: "%2541" becomes "%41", not
// "A". A plus sign stays a plus sign.
std::string DecodePercent(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::string(text);  // nearly every path: a copy
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie within the text: in "%41" the last index is 2 and 2 < 3 holds, while
    // "%4" fails the test. A percent sign without two hex digits after it is kept literally rather
    // than refused.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // Works byte by byte: "%C3" gives 12 * 16 + 3 = 195, one byte of a UTF-8 sequence, whose
      // other bytes come from the escapes after it.
      decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      // Skips the two digits; the loop's own step passes the percent sign.
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

void HttpRequest::SetTarget(std::string_view request_target) {
  // The split comes before decoding, so an escaped question mark stays in the path: "/a%3Fb?x=1"
  // gives path "/a?b" and query "x=1".
  const std::size_t question = request_target.find('?');
  path = DecodePercent(request_target.substr(0, question));
  // Tells "/a?" (a query that is empty) from "/a" (none), which the query's text alone cannot.
  has_query = question != std::string_view::npos;
  // Left undecoded, because decoding here would turn an escaped "&" or "=" into a separator.
  query = has_query ? request_target.substr(question + 1) : std::string_view();
}

std::string_view HttpRequest::Header(std::string_view name) const { return FirstHeader(headers, name); }

void HttpResponse::Set(std::string_view name, std::string value) {
  // Takes out every header of this name first, so exactly one remains, now at the end of the list.
  Remove(name);
  headers.emplace_back(std::string(name), std::move(value));
}

void HttpResponse::Remove(std::string_view name) {
  // Drops all duplicates, whatever their case, and keeps the order of the rest; nothing happens
  // when none matches.
  std::erase_if(headers, [name](const auto& header) { return platform::SameIgnoringCase(header.first, name); });
}

std::string_view HttpResponse::Header(std::string_view name) const { return FirstHeader(headers, name); }

StatusWords StatusWordsOf(int status, std::string_view language) {
  const auto* in = std::find_if(std::begin(kStatusTexts), std::end(kStatusTexts),
                                [language](const StatusTexts& t) { return t.language == language; });
  // From here on the entry's own language code is used, not the one asked for, so that the page's
  // lang attribute agrees with its words.
  const StatusTexts& texts = in != std::end(kStatusTexts) ? *in : kStatusTexts[0];
  const auto* found = std::find_if(std::begin(texts.texts), std::end(texts.texts),
                                   [status](const StatusText& s) { return s.status == status; });
  // An unlisted status, say 418, keeps its number and gets these English words in every language,
  // while the link captions still come from the chosen entry. The copy holds only pointers to
  // literals, so the words returned do not depend on this local.
  const StatusText text = found != std::end(texts.texts) ? *found : StatusText{status, "Error", "The request failed."};
  return {texts.language, text.title, text.text, texts.to_home, texts.sign_out};
}

HttpResponse StatusResponse(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  // The charset must agree with the table's texts, which hold accented letters as UTF-8.
  response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  response.headers.emplace_back("Cache-Control", "no-store");  // it tells of this one request
  response.body = std::move(body);
  return response;
}

HttpResponse StatusPage(int status, std::string_view language) {
  const StatusWords words = StatusWordsOf(status, language);
  std::string body;
  body.append("<!DOCTYPE html>\n<html lang=\"")
      .append(words.language)
      .append("\"><head><meta charset=\"utf-8\"><title>")
      .append(words.title)
      .append("</title></head><body><h1>")
      .append(words.title)
      .append("</h1><p>")
      .append(words.text)
      .append("</p></body></html>\n");
  // The body carries only the words; the number goes into the response's status.
  return StatusResponse(status, std::move(body));
}

}  // namespace host
