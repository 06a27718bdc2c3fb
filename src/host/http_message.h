// src/host/http_message.h: one HTTP request and its response as plain values.
//
// The HTTP layer (web_server.cpp) fills an HttpRequest from the wire and sends the HttpResponse
// that the site handler makes; nothing else of the host sees the HTTP library. Layer: host (Tessel).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/client_address.h"
#include "host/request.h"
#include "platform/crypto/awaited_hashes.h"
#include "platform/threads/gated_work.h"

namespace host {

struct SessionEntry;

// The first header of that name in `headers` (any letter case), or "": a view into `headers`.
std::string_view FirstHeader(const NameValueList& headers, std::string_view name);

struct HttpRequest {
  std::string method;      // "GET", "HEAD" or "POST"
  std::string path;        // the target's path, percent-decoded
  std::string query;       // the target's query, raw, without "?"
  bool has_query = false;  // the target holds a "?" (the query may be empty)
  NameValueList headers;   // as received, in order
  std::string body;
  ClientAddress client;  // made once by the HTTP layer: every per-address rule reads this
  int local_port = 0;
  // The page may be parked for the password checks it awaits (the HTTP layer holds the request
  // meanwhile), and the checks done for it when it runs again (null: none).
  bool may_park = false;
  std::shared_ptr<const platform::HashChecks> hashes;
  // The page runs again because a turn of the club's gate was freed (it was parked for one:
  // platform::AwaitClubTurn): it is not parked for one again.
  bool club_turn_resumed = false;
  // Whether the client still waits for the answer (empty: it does); see Response::IsClientConnected.
  std::function<bool()> client_connected;
  // Whose work it is, and the session of its cookie (null: none), when the HTTP layer has asked
  // already (SiteHandler::FindOwner); owner "": not asked.
  std::string owner;
  std::shared_ptr<SessionEntry> session;

  // Sets path (percent-decoded), query and has_query from the request target as received.
  void SetTarget(std::string_view request_target);
  // The first header of that name (any letter case), or "": a view into `headers`.
  std::string_view Header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  NameValueList headers;  // in order; Content-Type among them when there is a body
  std::string body;
  std::chrono::steady_clock::time_point not_before{};  // sent no earlier (Response::HoldAnswerUntil)
  // Sent once the work the page handed over lets it go (platform::AnswerHold; null: nothing holds
  // it): a notice that the club's worker composes after the page has ended.
  std::shared_ptr<platform::AnswerHold> held_by;
  // Not an answer yet: the page awaits these password checks before it runs again (the request
  // had may_park).
  std::shared_ptr<platform::HashChecks> awaited;
  // Not an answer yet: the page awaits a free turn of the club's gate before it runs again.
  bool awaits_club_turn = false;

  // Replaces every header of that name (any letter case) by one with `value`.
  void Set(std::string_view name, std::string value);
  void Remove(std::string_view name);
  std::string_view Header(std::string_view name) const;  // as HttpRequest::Header
};

// Every page the host writes of its own for a status (the short pages here, the 404 page) is in
// the installation's language (HostOptions::language), so it is named on every call.
// The words of the page for `status` in the language whose code `language` is ("en", "de", "fr",
// "it", "es"; any other: English): that code, the page's title and its one sentence, and the
// captions of the not-found page's links (plain text that needs no escaping in an element's
// content).
struct StatusWords {
  std::string_view language;
  std::string_view title;
  std::string_view text;
  std::string_view to_home;
  std::string_view sign_out;
};
StatusWords StatusWordsOf(int status, std::string_view language);
// `body` (a whole HTML page) as the answer with `status`, sent with Cache-Control: no-store, as it
// tells of this one request.
HttpResponse StatusResponse(int status, std::string body);
// A short HTML page for `status` that tells nothing of the server ("Bad request", ...) in its
// StatusWordsOf, whose language its html element names, as a StatusResponse.
HttpResponse StatusPage(int status, std::string_view language);

// `text` with its "%XX" sequences decoded, as the host reads a request's path; "+" stays (it is a
// space only in query values).
std::string DecodePercent(std::string_view text);

}  // namespace host
