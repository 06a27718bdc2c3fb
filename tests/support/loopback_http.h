// tests/support/loopback_http.h: a small HTTP server on loopback that answers fixed pages by path.
//
// LoopbackHttpServer listens on an ephemeral port of 127.0.0.1 on a thread of its own and answers
// each request by its path from the pages it was given (status line, extra headers, body), 404
// for any other path; a page may never answer (for time-outs). It counts the requests per path.
// Stops when it goes. For the tests of the HTTP fetch and of the pages' prefix and postfix.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/value/no_copy.h"

namespace testing_support {

struct LoopbackPage {
  std::string status = "200 OK";
  std::string headers;  // extra header lines, each ending in "\r\n"
  std::string body;
  bool never_answers = false;  // holds the connection open without a word until the server stops
};

class LoopbackHttpServer : private platform::NoCopy {
 public:
  explicit LoopbackHttpServer(std::map<std::string, LoopbackPage> pages);
  ~LoopbackHttpServer();

  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  int Port() const { return port_; }
  // How many requests have asked for `path` so far.
  int Requests(const std::string& path) const;

 private:
  void Serve();
  void Answer(int client);

  const std::map<std::string, LoopbackPage> pages_;
  mutable std::mutex mutex_;
  std::map<std::string, int> requests_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace testing_support
