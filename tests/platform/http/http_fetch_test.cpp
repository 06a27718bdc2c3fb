// tests/platform/http/http_fetch_test.cpp: the HTTP GET against a small local server.
//
// The server (tests/support/loopback_http.h) answers by path: a page, a 404 page with a body, a
// redirect, and an address that never answers (for the time-out).
#include "platform/http/http_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/value/runtime_error.h"
#include "support/loopback_http.h"

namespace platform {
namespace {

using testing_support::LoopbackHttpServer;

LoopbackHttpServer Server() {
  return LoopbackHttpServer({{"/page", {.body = "<p>prefix é</p>"}},
                             {"/missing", {.status = "404 Not Found", .body = "no such page"}},
                             {"/moved", {.status = "302 Found", .headers = "Location: /page\r\n"}},
                             {"/slow", {.never_answers = true}}});
}

int ErrorNumberOf(const std::string& url, HttpGetLimits limits) {
  try {
    HttpGet(url, limits);
  } catch (const vb::RuntimeError& error) {
    EXPECT_NE(std::string(error.what()).find(url), std::string::npos) << error.what();
    return error.Number();
  }
  return 0;
}

TEST(HttpFetchTest, ReturnsTheBodyWhateverTheStatus) {
  LoopbackHttpServer server = Server();
  EXPECT_EQ(HttpGet(server.Url("/page"), {}), "<p>prefix é</p>");
  EXPECT_EQ(HttpGet(server.Url("/missing"), {}), "no such page");
  EXPECT_EQ(HttpGet(server.Url("/moved"), {}), "<p>prefix é</p>");
}

// Bounded at the caller's wish: a redirect not followed and an answer past its size raise.
TEST(HttpFetchTest, RedirectsAndSizeWithinTheCallersBounds) {
  LoopbackHttpServer server = Server();
  EXPECT_EQ(ErrorNumberOf(server.Url("/moved"), {.follow_redirects = false}), vb::kErrHttp);
  EXPECT_EQ(server.Requests("/page"), 0);
  EXPECT_EQ(HttpGet(server.Url("/page"), {.follow_redirects = false, .max_bytes = 16}), "<p>prefix é</p>");
  EXPECT_EQ(ErrorNumberOf(server.Url("/page"), {.max_bytes = 15}), vb::kErrHttp);
}

// The origin as the fetch reads the address: where the connection would go.
TEST(HttpFetchTest, WebOriginOfAnAddress) {
  struct Case {
    const char* url;
    const char* origin;  // nullptr: none
  } const cases[] = {
      {"http://club.example/head.html", "http://club.example:80"},
      {"HTTPS://Club.Example/x?y=1#z", "https://club.example:443"},
      {"http://club.example:8080", "http://club.example:8080"},
      {"http://club.example@evil.example/head.html", "http://evil.example:80"},
      {"http://user:pw@club.example/", "http://club.example:80"},
      {"https://[::1]:8443/x", "https://[::1]:8443"},
      {"ftp://club.example/x", nullptr},
      {"javascript:alert(1)", nullptr},
      {"//club.example/x", nullptr},
      {"/head.html", nullptr},
      {"http://", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> origin = WebOrigin(c.url);
    EXPECT_EQ(origin.value_or("(none)"), c.origin ? c.origin : "(none)") << c.url;
  }
}

TEST(HttpFetchTest, TimeOutRaisesWithinTheBound) {
  LoopbackHttpServer server = Server();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorNumberOf(server.Url("/slow"), {.timeout_seconds = 1}), vb::kErrHttp);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(3));
  EXPECT_GE(waited, std::chrono::milliseconds(900));
}

TEST(HttpFetchTest, FailuresRaiseTheHttpError) {
  // A port that nobody listens on: take one from the system and close it again.
  std::string refused;
  {
    LoopbackHttpServer server = Server();
    refused = server.Url("/page");
  }
  for (const std::string& url :
       {refused, std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), std::string("not a url")}) {
    EXPECT_EQ(ErrorNumberOf(url, {.timeout_seconds = 2}), vb::kErrHttp) << url;
  }
}

}  // namespace
}  // namespace platform
