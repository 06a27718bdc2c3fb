// src/host/web_server.h: the page host: an HTTP/1.1 server for the page folder.
//
// Serves `<page>.asp` by running the page object that the template names (one page object per
// request, a pool of worker threads), the static files of the allowed folders, and the sessions
// (cookie with a random token). Nothing else of the page folder is ever served. One log line per
// request on standard error. The HTTP library is used only inside web_server.cpp.
// Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/page_object.h"

namespace host {

struct HostOptions {
  std::filesystem::path site_dir;   // the page folder
  std::string address = "127.0.0.1";
  int port = 0;                     // 0: any free port
  int min_threads = 64;             // worker threads kept ready
  int max_threads = 1024;           // threads started while all are busy (each keep-alive
                                    // connection holds one while it is open)
  int keep_alive_seconds = 5;       // idle time after which a keep-alive connection is closed
  int keep_alive_max_count = 1000;  // requests per connection
  int read_timeout_seconds = 10;
  int write_timeout_seconds = 10;
  int session_timeout_minutes = 20;
  bool https = false;               // cookies get Secure
  long long max_body_bytes = 10 * 1024 * 1024;
  // First path segments whose files are served as they stand.
  std::vector<std::string> static_folders = {"images", "css", "scripts"};
  bool log_requests = true;
};

class WebServer {
 public:
  WebServer(HostOptions options, const PageFactory& pages);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds the listening socket; returns the port (the chosen one when options.port is 0).
  // Raises std::runtime_error when the address cannot be bound.
  int Bind();
  // Accepts and serves until Stop(); returns when the server has stopped.
  void Listen();
  // Stops accepting and ends Listen(); safe from any thread.
  void Stop();
  // Whether Listen() is accepting connections.
  bool IsRunning() const;

  // The application object shared by all requests.
  Application& App();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
