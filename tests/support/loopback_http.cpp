// tests/support/loopback_http.cpp: the loopback HTTP server of the tests (see loopback_http.h).
#include "support/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace testing_support {

// Answers canned pages over HTTP from background threads. The constructor binds the listener and
// learns its port before it starts Serve, which accepts clients and gives each a thread running
// Answer. pages_ does not change after construction, so handlers read it without a lock; requests_
// is shared with callers of Requests and is touched only under mutex_. The destructor sets stop_,
// joins Serve, which joins its handlers, and only then closes the listener.
LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, LoopbackPage> pages) : pages_(std::move(pages)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("loopback HTTP server: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname then puts the chosen one into address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("loopback HTTP server: cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackHttpServer::Requests(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

void LoopbackHttpServer::Serve() {
  std::vector<std::thread> handlers;
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    // Waits at most 50 ms, so that stop_ is noticed even when no client comes.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    // A thread for each client keeps a page that never answers from holding up the others.
    handlers.emplace_back([this, client] { Answer(client); });
  }
  for (std::thread& handler : handlers) handler.join();
}

void LoopbackHttpServer::Answer(int client) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t start = request.find(' ') == std::string::npos ? request.size() : request.find(' ') + 1;
  // In "GET /a HTTP/1.1" start is 4 and the next space is at 6, so two characters give "/a". A
  // query string stays part of the path.
  const std::string path = request.substr(start, request.find(' ', start) - start);
  {
    const std::lock_guard lock(mutex_);
    // Counted before the answer goes out, so a client that has its reply finds the request in the
    // count; unknown paths count too.
    ++requests_[path];
  }
  const auto found = pages_.find(path);
  const LoopbackPage page = found != pages_.end() ? found->second : LoopbackPage{"404 Not Found", "", "", false};
  if (page.never_answers) {
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } else {
    const std::string answer = "HTTP/1.1 " + page.status + "\r\n" + page.headers +
                               "Content-Length: " + std::to_string(page.body.size()) +
                               "\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + page.body;
    ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
  }
  ::close(client);
}

}  // namespace testing_support
