// tests/host/answer_handover_test.cpp: how an answer goes from the worker that ran the page to
// the client: the bytes on the wire (status line, header order, keep-alive, pipelined requests),
// a slow page holding neither the I/O threads nor other connections, and a client that does not
// read its answer holding no worker.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "host/host_fixture.h"
#include "host/raw_connection.h"
#include "support/http_client.h"

namespace {

using host_test::HostFixture;
using host_test::RawConnection;
using testing_support::HttpConnection;
using testing_support::HttpGet;

constexpr const char* kSecurityHeaders =
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: same-origin\r\n"
    "Content-Security-Policy: default-src 'self'; script-src 'self'; style-src 'self' "
    "'unsafe-inline'; img-src 'self' data:; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors "
    "'self'\r\n"
    "X-Frame-Options: SAMEORIGIN\r\n";

std::string Answer(const std::string& status_and_headers, const std::string& tail) {
  return "HTTP/1.1 " + status_and_headers + kSecurityHeaders + tail;
}

TEST(AnswerHandover, AnswersOnTheWireByteForByte) {
  HostFixture fixture;
  const std::string last = "GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
  const std::string last_answer = Answer("200 OK\r\nContent-Type: text/html; charset=utf-8\r\n",
                                         "Connection: close\r\nContent-Length: 10\r\n\r\nbefore end");
  struct Case {
    const char* name;
    std::string request;   // sent with `last` behind it on one connection
    std::string expected;  // the whole transcript up to the close
  } const cases[] = {
      {"page with its own header", "GET /probe.asp?do=header HTTP/1.1\r\nHost: h\r\n\r\n",
       Answer("200 OK\r\nX-Probe: yes\r\nContent-Type: text/html; charset=utf-8\r\n",
              "Content-Length: 11\r\n\r\nwith header") +
           last_answer},
      {"head", "HEAD /probe.asp?do=header HTTP/1.1\r\nHost: h\r\n\r\n",
       Answer("200 OK\r\nX-Probe: yes\r\nContent-Type: text/html; charset=utf-8\r\n", "Content-Length: 11\r\n\r\n") +
           last_answer},
      {"redirect", "GET /probe.asp?do=redirect HTTP/1.1\r\nHost: h\r\n\r\n",
       Answer("302 Found\r\nLocation: target.asp?from=probe\r\n", "Content-Length: 0\r\n\r\n") + last_answer},
      {"two pipelined pages",
       "GET /probe.asp?do=blocks&count=2 HTTP/1.1\r\nHost: h\r\n\r\nGET /probe.asp?do=block&n=4 HTTP/1.1\r\nHost: "
       "h\r\n\r\n",
       Answer("200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", "Content-Length: 6\r\n\r\nB0|B1|") +
           Answer("200 OK\r\nContent-Type: text/html; charset=utf-8\r\n", "Content-Length: 2\r\n\r\nB4") + last_answer},
      {"closing answer of HTTP/1.0", "GET /probe.asp?do=end HTTP/1.0\r\n\r\n",
       Answer("200 OK\r\nContent-Type: text/html; charset=utf-8\r\n",
              "Connection: close\r\nContent-Length: 10\r\n\r\nbefore end")},
      {"HTTP/1.0 asking to be kept alive", "GET /probe.asp?do=header HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
       Answer("200 OK\r\nX-Probe: yes\r\nContent-Type: text/html; charset=utf-8\r\n",
              "Content-Length: 11\r\n\r\nwith header") +
           last_answer},
      {"close among the connection's options",
       "GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nConnection: keep-alive, close\r\n\r\n", last_answer},
      // Fields of one name are one list: a second Connection field's close counts.
      {"close in a second Connection field",
       "GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\nConnection: close\r\n\r\n", last_answer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(fixture.Port());
    connection.Send(c.request + last);
    EXPECT_EQ(connection.ReadToClose(), c.expected);
  }
}

TEST(AnswerHandover, SlowPageHoldsNeitherTheIoThreadsNorOtherConnections) {
  host::HostOptions options;
  options.io_threads = 1;
  options.worker_threads = 2;
  HostFixture fixture(options);
  EXPECT_EQ(HttpGet(fixture.Port(), "/probe.asp?do=end").body, "before end");  // parsed: runs where it is read
  host_test::Gate().Close();
  auto slow = std::async(std::launch::async, [&] { return HttpGet(fixture.Port(), "/probe.asp?do=wait").body; });
  ASSERT_TRUE(host_test::Gate().PageWaits());
  HttpConnection other(fixture.Port());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(other.Get("/probe.asp?do=end").body, "before end");
  host_test::Gate().Open();
  EXPECT_EQ(slow.get(), "waited");
}

TEST(AnswerHandover, ClientThatDoesNotReadItsAnswerHoldsNoWorker) {
  host::HostOptions options;
  options.worker_threads = 1;
  HostFixture fixture(options);
  // Far more than the socket buffers of both ends take (the server's at most 4 MB by the system's
  // default, the client's kept small): the rest waits for the client to read.
  constexpr std::size_t kBody = 12 * 1024 * 1024;
  RawConnection reader(fixture.Port(), 64 * 1024);
  reader.Send("GET /probe.asp?do=big&n=" + std::to_string(kBody) + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  HttpConnection other(fixture.Port());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(other.Get("/probe.asp?do=end").body, "before end");
  reader.SetReceiveBuffer(4 * 1024 * 1024);  // the rest at full speed
  const std::string answer = reader.ReadToClose(std::chrono::seconds(60));
  const std::size_t body_at = answer.find("\r\n\r\n");
  ASSERT_NE(body_at, std::string::npos);
  EXPECT_NE(answer.find("Content-Length: " + std::to_string(kBody) + "\r\n"), std::string::npos);
  EXPECT_EQ(answer.size() - body_at - 4, kBody);
  EXPECT_EQ(answer.find_first_not_of('x', body_at + 4), std::string::npos);
}

}  // namespace
