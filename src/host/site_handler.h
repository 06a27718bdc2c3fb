// src/host/site_handler.h: what the host answers to one request, apart from the wire.
//
// `/` redirects to default.asp; a page address (any letter case of name and ending) runs its
// page object with the session locked for the request; an address below a static folder gives
// the file; anything else is the 404 page. Pages of a signed-in session are sent with
// `Cache-Control: no-store`. Untrapped failures give the 500 page and a line on standard error.
// The HTTP layer adds the headers that every response carries. Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "host/application.h"
#include "host/body_buffers.h"
#include "host/http_message.h"
#include "host/not_found_page.h"
#include "host/page_object.h"
#include "host/session_store.h"
#include "host/template.h"
#include "host/web_server.h"

namespace host {

class SiteHandler {
 public:
  SiteHandler(const HostOptions& options, const PageFactory& pages);

  // Where the request runs. kFile: Handle runs no page object for it (a file, a redirect, the
  // not-found page: told by the address alone), it takes no turn of the worker pool. kPage: a page
  // whose row does not say it may wait, which the thread that read the request may run itself.
  // kPageThatWaits: a page that may wait long, or one whose template is not parsed and current yet
  // (its first request, or its file changed), which the worker pool runs.
  enum class RouteKind { kFile, kPage, kPageThatWaits };
  struct Route {
    RouteKind kind = RouteKind::kFile;
    // A page's template file and, for kPage, its template as found current by RouteOf.
    std::string file;  // the path's text
    platform::Kept<Template> page_template;
    // The class its template names, when RouteOf found the template current (null otherwise: a
    // page not read yet, or none of that name, whose request makes no kind of the turn order).
    const PageClass* page_class = nullptr;
  };
  Route RouteOf(const HttpRequest& request);
  // The answer. `route`: what RouteOf said of this request just now, on this thread (a kPage
  // route's template is run as found then); none: the address is looked at anew (a request that
  // waited in the queue).
  HttpResponse Handle(const HttpRequest& request, const Route* route = nullptr);
  // Whose work the request is, for the bounds of users' statements: the login of its signed-in
  // session, else (and for the public account) the visitor's address. The HTTP layer asks once,
  // and the answer and the session found for it stay in the request (HttpRequest::owner and
  // session), which the page run takes.
  void FindOwner(HttpRequest& request);
  Application& App() { return *application_; }
  SessionStore& Sessions() { return sessions_; }
  // The kept memory of answer bodies: pages write into it, the connection gives it back once the
  // answer is sent.
  BodyBuffers& Buffers() { return buffers_; }
  // The templates kept (TemplateCache::Size; for the tests).
  std::size_t TemplatesKept() { return templates_.Size(); }

 private:
  // `file`: the page's file, the path's text.
  // `page_class`: the class the template names, when the route found it already.
  HttpResponse ServePage(const HttpRequest& request, const std::string& file, platform::Kept<Template> page_template,
                         const PageClass* page_class = nullptr);
  // `entry` (the session of the request's cookie, as found), locked in `lock` for the request;
  // null when there is none (or it ended meanwhile).
  std::shared_ptr<SessionEntry> LockedSession(std::shared_ptr<SessionEntry> entry, std::unique_lock<std::mutex>& lock);
  // Keeps, renews or drops the session after its page ran; the new cookie token, "" for none.
  std::string KeepSession(const std::shared_ptr<SessionEntry>& entry, bool is_new, bool signed_in_after);
  HttpResponse ServeStatic(const HttpRequest& request, const std::filesystem::path& file) const;
  HttpResponse NotFound(const HttpRequest& request);
  RequestData MakeRequestData(const HttpRequest& request, std::string_view file) const;
  // The token of the request's session cookie ("" for none): a view into the request's Cookie field.
  std::string_view SessionToken(const HttpRequest& request) const;
  std::string CookieHeader(const std::string& token) const;
  bool IsSignedIn(const Session& session) const;
  // Whether the entry's session is signed in and its login id (LoginOf), read from its values only
  // when they changed since the last read. The entry's request lock is held.
  const SessionEntry::SignIn& SignInOf(SessionEntry& entry) const;
  // The path-mapping object of a page's folder: the one made for the page folder (where every
  // page lies), else one made for this request.
  std::shared_ptr<Server> ServerFor(std::string_view file) const;
  // The owner (FindOwner) of a request whose session is signed in under `login_key` ("" for none).
  std::string OwnerText(std::string_view login_key, std::string_view address_key) const;
  // The login id of the session: the first of the login id values that is not empty.
  std::string LoginOf(const Session& session) const;
  // One event line for a request refused before its page ran: the login (from `session`, when
  // the request has one), the page and the reason.
  void LogRefusal(const Session* session, std::string_view file, std::string_view reason) const;

  const HostOptions& options_;
  const PageFactory& pages_;
  const std::filesystem::path site_root_;
  const std::string cookie_name_;
  std::shared_ptr<Application> application_ = std::make_shared<Application>();
  SessionStore sessions_;
  BodyBuffers buffers_;
  TemplateCache templates_;
  NotFoundPage not_found_;
  const std::filesystem::path root_folder_;    // site_root_ without a trailing separator
  const std::string root_prefix_;              // root_folder_ and one separator: a page's path is it and a name
  const std::shared_ptr<Server> root_server_;  // shared by the requests: it only maps paths
};

// Logs one line on standard error at once (failures; the request log is separate).
void LogError(const std::string& line);

}  // namespace host
