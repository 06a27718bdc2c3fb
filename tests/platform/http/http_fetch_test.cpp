// tests/platform/http/http_fetch_test.cpp: the HTTP GET against a small local server.
//
// The server is a thread on a loopback socket (an ephemeral port) that answers by path: a page,
// a 404 page with a body, a redirect, and an address that never answers (for the time-out).
#include "platform/http/http_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/value/runtime_error.h"

namespace platform {
namespace {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void Serve() {
    std::vector<std::thread> handlers;
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      handlers.emplace_back([this, client] { Answer(client); });
    }
    for (std::thread& handler : handlers) handler.join();
  }

  void Answer(int client) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string path = request.substr(4, request.find(' ', 4) - 4);
    std::string answer;
    if (path == "/page") {
      answer = Response("200 OK", "", "<p>prefix é</p>");
    } else if (path == "/missing") {
      answer = Response("404 Not Found", "", "no such page");
    } else if (path == "/moved") {
      answer = Response("302 Found", "Location: /page\r\n", "");
    } else if (path == "/slow") {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!answer.empty()) ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(client);
  }

  static std::string Response(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + body;
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

int ErrorNumberOf(const std::string& url, int timeout_seconds) {
  try {
    HttpGet(url, timeout_seconds);
  } catch (const vb::RuntimeError& error) {
    EXPECT_NE(std::string(error.what()).find(url), std::string::npos) << error.what();
    return error.Number();
  }
  return 0;
}

TEST(HttpFetchTest, ReturnsTheBodyWhateverTheStatus) {
  LocalHttpServer server;
  EXPECT_EQ(HttpGet(server.Url("/page"), 5), "<p>prefix é</p>");
  EXPECT_EQ(HttpGet(server.Url("/missing"), 5), "no such page");
  EXPECT_EQ(HttpGet(server.Url("/moved"), 5), "<p>prefix é</p>");
}

TEST(HttpFetchTest, TimeOutRaisesWithinTheBound) {
  LocalHttpServer server;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorNumberOf(server.Url("/slow"), 1), vb::kErrHttp);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(3));
  EXPECT_GE(waited, std::chrono::milliseconds(900));
}

TEST(HttpFetchTest, FailuresRaiseTheHttpError) {
  // A port that nobody listens on: take one from the system and close it again.
  std::string refused;
  {
    LocalHttpServer server;
    refused = server.Url("/page");
  }
  EXPECT_EQ(ErrorNumberOf(refused, 2), vb::kErrHttp);
  EXPECT_EQ(ErrorNumberOf("file:///etc/passwd", 2), vb::kErrHttp);
  EXPECT_EQ(ErrorNumberOf("ftp://127.0.0.1/x", 2), vb::kErrHttp);
  EXPECT_EQ(ErrorNumberOf("not a url", 2), vb::kErrHttp);
}

}  // namespace
}  // namespace platform
