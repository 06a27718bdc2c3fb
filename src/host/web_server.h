// src/host/web_server.h: the page host: an HTTP/1.1 server for the page folder.
//
// Serves `<page>.asp` by running the page object that the template names (one page object per
// request, on the thread that read it, or, for a page that may wait, on a fixed pool of worker
// threads), the static files of the allowed folders, and the
// sessions (cookie with a random token). Nothing else of the page folder is ever served.
// Connections are read and written by a few I/O threads; a connection holds no worker thread
// while it is idle or slow. Requests are bounded (line, header and body sizes, header count,
// time to arrive) and answered with 400, 408, 413, 414, 431 or 503 when they pass a bound.
// One line per request in the request log. The HTTP library is used only inside web_server.cpp.
// Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/application.h"
#include "host/page_object.h"
#include "platform/threads/gated_work.h"
#include "platform/value/no_copy.h"

namespace host {

class ConnectionPlaces;

// The content security policy that the site's own templates satisfy: their scripts come from the
// site's files only (no inline script, handler attribute or javascript: address runs), their
// styles from the site or inline (style attributes with skin values); nothing may frame the
// site, embed plug-ins or move its base.
inline constexpr const char* kDefaultContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'self'";

struct HostOptions {
  std::filesystem::path site_dir;  // the page folder
  std::string address = "127.0.0.1";
  int port = 0;            // 0: any free port
  int io_threads = 0;      // threads that read connections and run pages that need not wait (0: one a processor)
  int worker_threads = 0;  // threads that run pages (0: twice the processors, at least 16)
  int page_run_limit = 0;  // pages that run at once (0: the processors + 1); see worker_pool.h
  // Statements that users write (reports, mail template sections) that run at once in the whole
  // server (0: half the processors, at least 1) and of one login (0: 1); see user_query_gate.h.
  int user_query_limit = 0;
  int user_query_login_limit = 0;
  int user_query_seconds = 5;  // the longest such a statement runs (the query time limit)
  // Limits of a request and a connection.
  int max_line_bytes = 8 * 1024;  // the request line and each header line
  int max_header_count = 100;
  int max_header_bytes = 32 * 1024;  // the whole header
  long long max_body_bytes = 10 * 1024 * 1024;
  // Pages whose forms are small (the sign-in form) and the bound of their bodies.
  std::vector<std::string> small_form_pages = {"login.asp"};
  long long small_form_max_body_bytes = 4 * 1024;
  int header_timeout_seconds = 10;             // a request's header must arrive within this
  long long min_body_bytes_per_second = 4096;  // a body arriving slower ends the connection (408)
  int write_timeout_seconds = 10;              // a reply not taken within this ends the connection
  int keep_alive_seconds = 5;                  // idle time after which a keep-alive connection is closed
  int keep_alive_max_count = 1000;             // requests per connection
  int stop_drain_seconds = 5;                  // the longest a stop waits for the requests in flight (StopAfterDrain)
  // Open connections, in all and of one client address (an IPv6 one by its /64; a trusted proxy's
  // connections count in the total only). A new connection past a bound takes the place of one
  // that waits for a request (connection_places.h), else it is answered 503 and closed. The
  // default lets a clubhouse of 50 browsers, six connections each, in behind its one address.
  int max_connections = 10000;
  int max_connections_per_address = 512;
  // The proxies trusted to say the client's address (addresses and CIDR networks); see
  // client_address.h.
  std::vector<std::string> trusted_proxies;
  // Sessions.
  int session_timeout_minutes = 20;
  int session_absolute_minutes = 720;            // a signed-in session's lifetime from its sign-in (0: none)
  std::string public_login_id = "FreeCalendar";  // the public account: kept by the idle time-out only
  int max_anonymous_sessions = 10000;            // the anonymous sessions used longest ago go first
  long long max_session_bytes = 64 * 1024;
  std::string signed_in_value = "isLoggedIn";  // the session value that is true when signed in
  // The session values that name the login in a refusal's log line: the first that is not empty.
  std::vector<std::string> login_id_values = {"Admin_ID", "User_ID"};
  bool https = false;  // the cookie is named __Host-PelkoSession and gets Secure
  std::string content_security_policy = kDefaultContentSecurityPolicy;
  // First path segments whose files are served as they stand.
  std::vector<std::string> static_folders = {"images", "css", "scripts"};
  // First path segments whose every address runs one page: the template file (in the page
  // folder) whose page object serves them; the page sees the file's path as path_translated.
  struct FolderPage {
    std::string folder;
    std::string template_file;
  };
  std::vector<FolderPage> folder_pages;
  // The code of the installation's language ("en", "de", "fr", "it", "es"), in which the host
  // writes the pages of its own (a refused connection's, a refused request's).
  std::string language = "en";
  bool log_requests = true;
  std::filesystem::path log_file;  // the request log; empty: standard error
};

// The listening port is held by another socket (a pelko or any other program).
class PortInUse : public std::runtime_error {
 public:
  explicit PortInUse(int port)
      : std::runtime_error("port " + std::to_string(port) + " is already in use"), port_(port) {}
  int Port() const { return port_; }

 private:
  int port_;
};

class WebServer : private platform::NoCopy {
 public:
  WebServer(HostOptions options, const PageFactory& pages);
  ~WebServer();

  // Binds the listening socket (exclusively; the system's longest backlog); returns the port
  // (the chosen one when options.port is 0). Raises PortInUse when another socket holds the
  // port, std::runtime_error when the address cannot be bound otherwise.
  int Bind();
  // Accepts and serves until Stop(); returns when the server has stopped.
  void Listen();
  // Begins an orderly stop: the listening socket closes at once (a new connection is refused),
  // every request in flight (read whole, or its body arriving at a rate that has not stalled as
  // connection_places.h says) runs on and is answered, each answer closing its connection; a
  // connection whose header is still arriving or whose body has stalled is answered 503 with
  // Retry-After at once and not waited for; and Listen() ends as by Stop() once none is left, or after
  // options.stop_drain_seconds at the most. Pages' long work (a statement a user wrote, which
  // writes nothing) hears at once that it is no longer wanted (Response::IsClientConnected), so
  // its page answers within the drain. Returns at once; safe from any thread; Stop() ends the
  // drain early.
  void StopAfterDrain();
  // Stops accepting and ends Listen() now; safe from any thread. Pages still running hear from then on
  // that their client no longer waits (Response::IsClientConnected), so their long work stops;
  // what they answer then may not reach their clients.
  void Stop();
  // Whether Listen() is accepting connections.
  bool IsRunning() const;
  // The address that Bind() listens on, as a URL: "http://127.0.0.1:8080/", an IPv6 address in
  // brackets ("http://[::1]:8080/"), an IPv4-mapped one as its IPv4 address.
  std::string Url() const;

  // Hands the club's worker work that an earlier run of the server left (held notices found at
  // the start): it runs as the notices pages hand over do.
  void TakeUpClubWork(platform::LaterClubWork work);

  // The application object shared by all requests.
  Application& App();
  // The places of the open connections and what each is doing (connection_places.h).
  const ConnectionPlaces& Connections() const;

  // Adds a line of the server's own (an event, not a request) to the request log; nothing when
  // the log is off.
  void Log(std::string_view line);

  struct Impl;  // the server's parts, known only to web_server.cpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
