// tests/support/http_client.h: a small HTTP/1.1 client over a plain socket, for host tests.
//
// One HttpConnection is one TCP connection to 127.0.0.1:<port>, kept alive between requests, so
// tests can hold idle keep-alive connections open and count requests per connection. Replies
// are read by Content-Length (the host never chunks), without a time limit unless one is set.
// Failures throw std::runtime_error.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/no_copy.h"

namespace testing_support {

struct HttpReply {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name (any letter case), or "".
  std::string Header(const std::string& name) const;
};

class HttpConnection : private platform::NoCopy {
 public:
  // `from`: the loopback address the connection comes from ("127.0.0.2"; "": the system's choice).
  explicit HttpConnection(int port, const std::string& from = {});
  ~HttpConnection();

  // Sends one request (Host, with the port as a browser sends it, and Content-Length added) and
  // reads its reply.
  HttpReply Send(const std::string& method, const std::string& target,
                 const std::vector<std::pair<std::string, std::string>>& headers = {}, const std::string& body = {});
  HttpReply Get(const std::string& target, const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    return Send("GET", target, headers);
  }
  // Sends one request as Send does and reads nothing; Read reads its reply (a HEAD's without body).
  void Write(const std::string& method, const std::string& target,
             const std::vector<std::pair<std::string, std::string>>& headers = {}, const std::string& body = {});
  HttpReply Read(const std::string& method = "GET");
  // A reply that has not arrived within `limit` ends the read with std::runtime_error.
  void SetReadLimit(std::chrono::milliseconds limit);
  // Whether the server has closed the connection (no data waiting, peer gone).
  bool ClosedByPeer();
  // The connection's own port (its end's, which the server sees as the peer's).
  int LocalPort() const;
  // Ends the connection as a client that leaves does; safe from another thread, where a read
  // that waits on it then ends as closed.
  void Leave();

 private:
  int port_;
  int fd_ = -1;
  std::string buffer_;
};

// One request on a fresh connection.
HttpReply HttpGet(int port, const std::string& target,
                  const std::vector<std::pair<std::string, std::string>>& headers = {});

// Keeps the session cookie between requests, as a browser does (one connection each request).
class Browser {
 public:
  // `from`: the loopback address its connections come from, as HttpConnection takes it.
  explicit Browser(int port, std::string from = {}) : port_(port), from_(std::move(from)) {}
  HttpReply Get(const std::string& target, std::vector<std::pair<std::string, std::string>> headers = {});
  HttpReply Post(const std::string& target, const std::string& form_body,
                 std::vector<std::pair<std::string, std::string>> headers = {});
  // Sends the post and closes its connection at once, without the answer: a visitor who leaves
  // while the page runs.
  void PostAndLeave(const std::string& target, const std::string& form_body,
                    std::vector<std::pair<std::string, std::string>> headers = {});
  const std::string& Cookie() const { return cookie_; }
  // The address of `path` ("/default.asp") on this server, as a browser names it in Referer.
  std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void Keep(const HttpReply& reply);
  int port_;
  std::string from_;
  std::string cookie_;  // "name=value" of the session cookie
};

}  // namespace testing_support
