// tests/host/http_limits_test.cpp: the host's bounds over real sockets: oversized and malformed
// requests get their status and a closed connection, slow and idle connections neither stall
// other clients nor stay open for ever, too many connections get 503, every answer carries the
// security headers, and every status page of the host's own is in the installation's language.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/connection_places.h"
#include "host/host_fixture.h"
#include "host/raw_connection.h"
#include "support/http_client.h"

namespace {

using host_test::HostFixture;
using host_test::RawConnection;
using testing_support::HttpConnection;
using testing_support::HttpGet;
using testing_support::HttpReply;

int StatusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

// The text between the first `open` and the `close` after it ("" when either is missing).
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t from = text.find(open);
  if (from == std::string::npos) return "";
  const std::size_t to = text.find(close, from + open.size());
  return to == std::string::npos ? "" : text.substr(from + open.size(), to - from - open.size());
}

bool AsksToClose(const std::string& answer) { return answer.find("\r\nConnection: close\r\n") != std::string::npos; }

constexpr const char* kHead = "GET /probe.asp?do=end HTTP/1.1\r\nHost: 127.0.0.1\r\n";

class HttpLimitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host_ = std::make_unique<HostFixture>(); }
  static void TearDownTestSuite() { host_.reset(); }
  static int Port() { return host_->Port(); }
  static void ExpectStillServing() { EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=end").body, "before end"); }
  static inline std::unique_ptr<HostFixture> host_;
};

TEST_F(HttpLimitsTest, EndlessHeaderLineAndTenThousandHeadersAreRefused) {
  {
    RawConnection client(Port());
    client.SendUntilAnswered(std::string(kHead) + "X-Endless: " + std::string(50 * 1024 * 1024, 'a'));
    const std::string answer = client.ReadToClose();
    EXPECT_EQ(StatusOf(answer), 431) << answer.substr(0, 200);
    EXPECT_TRUE(AsksToClose(answer));
  }
  {
    std::string many = kHead;
    for (int i = 0; i < 10000; ++i) many += "X-H" + std::to_string(i) + ": 1\r\n";
    RawConnection client(Port());
    client.SendUntilAnswered(many + "\r\n");
    EXPECT_EQ(StatusOf(client.ReadToClose()), 431);
  }
  ExpectStillServing();
}

// A client that never stops sending its header line gets 431 and a closed connection after little
// more than the header bound: the host neither reads on to the line's end nor keeps it in memory.
TEST_F(HttpLimitsTest, AnEndlessHeaderLineIsCutOffAtItsBound) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const int send_buffer = 64 * 1024;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
  const timeval send_wait{5, 0};  // a host that neither reads nor closes fails the test, never hangs it
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_wait, sizeof send_wait);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &send_wait, sizeof send_wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  constexpr std::size_t kGiveUpBytes = 256 * 1024 * 1024;
  const std::string part(64 * 1024, 'a');
  std::size_t sent = ::send(fd, kHead, std::strlen(kHead), MSG_NOSIGNAL) > 0 ? std::strlen(kHead) : 0;
  const std::string name = "X-Endless: ";
  sent += static_cast<std::size_t>(std::max<ssize_t>(0, ::send(fd, name.data(), name.size(), MSG_NOSIGNAL)));
  while (sent < kGiveUpBytes) {
    const ssize_t n = ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
    if (n <= 0) break;  // the host closed the connection (or stopped reading: the bound below fails)
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char chunk[4096];
  for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  // What the socket buffers of both ends hold comes on top of the host's bounds; far less than
  // the megabytes a second the loopback carries while a host reads on.
  EXPECT_LT(sent, 16u * 1024 * 1024);
  EXPECT_EQ(StatusOf(answer), 431) << answer.substr(0, 200);
  ExpectStillServing();
}

TEST_F(HttpLimitsTest, MalformedAndOverlongRequestsGetTheirStatusAndAClose) {
  std::string headers_101;
  for (int i = 0; i < 100; ++i) headers_101 += "X-H" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"Content-Length and Transfer-Encoding",
       "POST /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"two different Content-Lengths",
       "POST /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
      {"an unknown transfer coding", "POST /probe.asp HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
      {"a request line over 8 KB", "GET /probe.asp?x=" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: h\r\n\r\n", 414},
      {"a header line over 8 KB", std::string(kHead) + "X-Big: " + std::string(9000, 'b') + "\r\n\r\n", 431},
      {"101 header lines", std::string(kHead) + headers_101 + "\r\n", 431},
      {"a header over 32 KB",
       std::string(kHead) + "X-A: " + std::string(8000, 'a') + "\r\nX-B: " + std::string(8000, 'b') +
           "\r\nX-C: " + std::string(8000, 'c') + "\r\nX-D: " + std::string(8000, 'd') +
           "\r\nX-E: " + std::string(8000, 'e') + "\r\n\r\n",
       431},
      {"not HTTP", "HELLO\r\n\r\n", 400},
      {"an unknown method", "PUT /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n", 405},
  };
  for (const Case& c : cases) {
    RawConnection client(Port());
    client.Send(c.request);
    const std::string answer = client.ReadToClose();
    EXPECT_EQ(StatusOf(answer), c.status) << c.what;
    EXPECT_TRUE(AsksToClose(answer)) << c.what;
  }
  ExpectStillServing();
}

// A header is parsed at once when it came whole, and read on when it did not: both are answered
// alike, and so are two requests that came in one send.
TEST_F(HttpLimitsTest, RequestsInFragmentsOrTogetherAreEachAnswered) {
  struct Case {
    const char* what;
    std::vector<std::string> fragments;  // sent 20 ms apart
    int answers;
  } cases[] = {
      {"a header in three fragments",
       {"GET /probe.asp?do=end HTT", "P/1.1\r\nHost: h\r\nConn", "ection: close\r\n\r\n"},
       1},
      {"the blank line apart", {std::string(kHead) + "Connection: close\r\n", "\r\n"}, 1},
      {"a body after its header",
       {"POST /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nConnection: close\r\n\r\n", "a=b"},
       1},
      {"two requests at once", {std::string(kHead) + "\r\n" + kHead + "Connection: close\r\n\r\n"}, 2},
  };
  for (const Case& c : cases) {
    RawConnection client(Port());
    for (const std::string& fragment : c.fragments) {
      client.Send(fragment);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string answer = client.ReadToClose();
    int answers = 0;
    for (std::size_t at = answer.find("HTTP/1.1 200 "); at != std::string::npos;
         at = answer.find("HTTP/1.1 200 ", at + 1)) {
      ++answers;
    }
    EXPECT_EQ(answers, c.answers) << c.what;
  }
}

TEST_F(HttpLimitsTest, LargeUrlEncodedPostAcceptedAndOversizedBodyRefused) {
  HttpConnection connection(Port());
  const std::string value(64 * 1024, 'v');
  HttpReply accepted = connection.Send("POST", "/probe.asp?do=item&n=x",
                                       {{"Content-Type", "application/x-www-form-urlencoded"}}, "x=" + value);
  EXPECT_EQ(accepted.status, 200);
  EXPECT_EQ(accepted.body, "<" + value + ">");

  // 20 MB against the default bound of 10 MB: refused on its header, before the body is read.
  RawConnection client(Port());
  const std::string body(20 * 1024 * 1024, 'x');
  client.SendUntilAnswered(
      "POST /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(StatusOf(client.ReadToClose()), 413);

  // The sign-in form's bound is a few KB: a larger body is refused on its header, chunked or not.
  RawConnection sign_in(Port());
  sign_in.SendUntilAnswered("POST /Login.asp?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n");
  EXPECT_EQ(StatusOf(sign_in.ReadToClose()), 413);
  RawConnection sign_in_chunked(Port());
  sign_in_chunked.SendUntilAnswered(
      "POST /login.asp HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n1400\r\n" + std::string(0x1400, 'y') +
      "\r\n0\r\n\r\n");
  EXPECT_EQ(StatusOf(sign_in_chunked.ReadToClose()), 413);

  // A chunked body over the bound is cut off as it arrives.
  host::HostOptions small;
  small.max_body_bytes = 1000;
  HostFixture fixture(small);
  RawConnection chunked(fixture.Port());
  chunked.SendUntilAnswered("POST /probe.asp HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" +
                            std::string(0x800, 'y') + "\r\n0\r\n\r\n");
  EXPECT_EQ(StatusOf(chunked.ReadToClose()), 413);
}

TEST(HttpConnections, SlowConnectionsDoNotStallOthersAndEndWith408) {
  host::HostOptions options;
  options.header_timeout_seconds = 3;
  options.max_connections_per_address = 1100;  // the slow ones all come from the test's one address
  HostFixture fixture(options);
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 1000; ++i) {
    slow.push_back(std::make_unique<RawConnection>(fixture.Port()));
    slow.back()->Send("GET /probe.asp HTTP/1.1\r\nHost: h\r\nX-Slow: ");  // and never more
  }
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(HttpGet(fixture.Port(), "/probe.asp?do=end").body, "before end");
  const auto took = std::chrono::steady_clock::now() - started;
  // Answered at once, or, on a machine so loaded that 20 pages take longer, before the header
  // time of any slow one was up: a server the slow ones stalled answers them first.
  const auto timed_out = std::ranges::count_if(slow, [](auto& connection) { return connection->AnythingCame(); });
  EXPECT_TRUE(took < std::chrono::seconds(2) || timed_out == 0)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms, after " << timed_out
      << " slow connections were answered";
  // Each slow one is answered when its header time is up, and closed.
  EXPECT_EQ(StatusOf(slow.front()->ReadToClose()), 408);
  EXPECT_EQ(StatusOf(slow.back()->ReadToClose()), 408);
}

TEST(HttpConnections, IdleKeepAliveClosedAndConnectionsBeyondTheBoundRefused) {
  host::HostOptions options;
  options.keep_alive_seconds = 1;
  options.max_connections = 4;
  HostFixture fixture(options);
  // Four connections answered once and in the middle of their next request (a page that waits):
  // one from an address of its own, three from the address of the next one, which finds no place
  // to be given up for it. None is idle meanwhile, so no idle time-out frees a place however long
  // a loaded machine takes.
  std::vector<std::unique_ptr<HttpConnection>> open;
  host_test::Gate().Close();
  for (const char* from : {"127.0.0.2", "127.0.0.1", "127.0.0.1", "127.0.0.1"}) {
    open.push_back(std::make_unique<HttpConnection>(fixture.Port(), from));
    // Sent together, so that the idle time-out of a second cannot fall between them.
    open.back()->Write("GET", "/probe.asp?do=end");
    open.back()->Write("GET", "/probe.asp?do=wait");
    ASSERT_EQ(open.back()->Read().status, 200);
  }
  const auto busy_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fixture.Server().Connections().Placed() != 4 ||
         fixture.Server().Connections().PlacedFrom("127.0.0.1", host::ConnectionPhase::kBusy, true) +
                 fixture.Server().Connections().PlacedFrom("127.0.0.2", host::ConnectionPhase::kBusy, true) <
             4) {
    if (std::chrono::steady_clock::now() > busy_by) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  RawConnection extra(fixture.Port(), 0, "127.0.0.1");
  const std::string answer = extra.ReadToClose();
  host_test::Gate().Open();
  EXPECT_EQ(StatusOf(answer), 503);
  EXPECT_TRUE(AsksToClose(answer));
  for (auto& connection : open) EXPECT_EQ(connection->Read().status, 200);
  // Each kept-alive connection, idle now, goes after its second.
  const auto waited_from = std::chrono::steady_clock::now();
  while (!open.front()->ClosedByPeer() && std::chrono::steady_clock::now() - waited_from < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(open.front()->ClosedByPeer());
}

// Each request moves the idle deadline on: a connection in use outlives its idle time many times
// over, and once idle it goes after it. Its requests come a hundredth of the idle time apart, so
// that no pause of a loaded machine's makes it idle meanwhile.
TEST(HttpConnections, AConnectionInUseOutlivesItsIdleTimeAndGoesOnceIdle) {
  host::HostOptions options;
  options.keep_alive_seconds = 2;
  HostFixture fixture(options);
  HttpConnection busy(fixture.Port());
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(5000)) {
    ASSERT_EQ(busy.Get("/probe.asp?do=end").status, 200);
    ASSERT_FALSE(busy.ClosedByPeer());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto idle_from = std::chrono::steady_clock::now();
  while (!busy.ClosedByPeer() && std::chrono::steady_clock::now() - idle_from < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(busy.ClosedByPeer());
}

TEST(HttpResponses, SecurityHeadersOnEveryStatus) {
  host::HostOptions options;
  options.max_body_bytes = 100;
  HostFixture fixture(options);
  struct Case {
    std::string request;
    int status;
  } cases[] = {
      {"GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 200},
      {"GET /images/logo.png HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 200},
      {"GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 302},
      {"GET /probe.asp?do=redirect HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 302},
      {"GET /nothing.asp HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 404},
      {"GET /probe.asp?do=throw HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", 500},
      {"POST /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n", 413},
      {"BAD\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    RawConnection client(fixture.Port());
    client.Send(c.request);
    const std::string answer = client.ReadToClose();
    ASSERT_EQ(StatusOf(answer), c.status) << c.request;
    for (const char* header :
         {"\r\nX-Content-Type-Options: nosniff\r\n", "\r\nReferrer-Policy: same-origin\r\n",
          "\r\nX-Frame-Options: SAMEORIGIN\r\n", "\r\nContent-Security-Policy: ", "frame-ancestors 'self'",
          "object-src 'none'", "base-uri 'none'", "form-action 'self'"}) {
      EXPECT_NE(answer.find(header), std::string::npos) << c.status << " lacks " << header;
    }
  }
}

// The page of every status the host writes itself, in each of the installation's languages, served
// whole: an HTML page whose html element names the language, whose title is its heading, in words
// of that language (no two languages' the same), never kept by a cache. The 404 is the page
// folder's own page with the host's words in its marks, for a visitor and a signed-in member.
TEST(HttpResponses, EveryStatusPageIsWrittenWholeInTheInstallationsLanguage) {
  const std::string many_fields = [] {
    std::string head = "GET /probe.asp HTTP/1.1\r\nHost: h\r\n";
    for (int i = 0; i < 120; ++i) head += "X-F" + std::to_string(i) + ": v\r\n";
    return head + "\r\n";
  }();
  const struct Case {
    int status;
    std::string request;
  } cases[] = {
      {400, "BAD\r\n\r\n"},
      {405, "PUT /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n"},
      {408, "GET /probe.asp HTTP/1.1\r\nHost: h\r\n"},  // and no more: the header's time passes
      {413, "POST /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n"},
      {414, "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: h\r\n\r\n"},
      {431, many_fields},
      {500, "GET /probe.asp?do=throw HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"},  // a page failed
      {500, "GET /broken.asp HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"},          // a template failed
      {501, "POST /probe.asp HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip\r\n\r\n"},
      {503, "GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\n\r\n"},  // no place for the connection
      {404, "GET /nothing.asp HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"},
  };
  const std::regex short_page(
      "<!DOCTYPE html>\n<html lang=\"([a-z]+)\"><head><meta charset=\"utf-8\"><title>([^<>&]+)</title></head>"
      "<body><h1>\\2</h1><p>([^<>&]+)</p></body></html>\n");
  const std::regex short_page_words("<html lang=\"([a-z]+)\"><title>([^<>&]+)</title><h1>\\2</h1><p>([^<>&]+)</p>");
  std::map<std::pair<int, std::string>, std::set<std::string>> words;  // of each status's page, by language
  for (const char* language : {"en", "de", "fr", "it", "es"}) {
    host::HostOptions options;
    options.language = language;
    options.max_body_bytes = 100;
    options.header_timeout_seconds = 1;
    HostFixture fixture(options);
    options.max_connections_per_address = 0;
    HostFixture full(options);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(c.status));
      RawConnection client(c.status == 503 ? full.Port() : fixture.Port());
      client.Send(c.request);
      const std::string answer = client.ReadToClose(std::chrono::seconds(60));
      ASSERT_EQ(StatusOf(answer), c.status) << answer;
      EXPECT_NE(answer.find("\r\nContent-Type: text/html; charset=utf-8\r\n"), std::string::npos) << answer;
      EXPECT_NE(answer.find("\r\nCache-Control: no-store\r\n"), std::string::npos) << answer;
      const std::size_t body = answer.find("\r\n\r\n");
      ASSERT_NE(body, std::string::npos);
      const std::string text = answer.substr(body + 4);
      std::smatch page;
      std::string page_of_words;  // of the 404, as the short page has them
      if (c.status != 404) {
        ASSERT_TRUE(std::regex_match(text, page, short_page)) << text;
      } else {  // the site's page: its look around the host's words
        const std::string title = Between(text, "<title>", "</title>");
        EXPECT_NE(text.find("<h1>" + title + "</h1>"), std::string::npos) << text;
        page_of_words = "<html lang=\"" + Between(text, "<html lang=\"", "\"") + "\"><title>" + title + "</title><h1>" +
                        title + "</h1><p>" + Between(text, "<p>", "</p>") + "</p>";
        ASSERT_TRUE(std::regex_search(page_of_words, page, short_page_words)) << text;
        EXPECT_NE(text.find("href=\"/css/site.css\""), std::string::npos) << text;
      }
      EXPECT_EQ(page[1], language);
      EXPECT_EQ(text.find("<!--#"), std::string::npos) << text;
      words[{c.status, page[2]}].insert(language);
      words[{c.status, page[3]}].insert(language);
    }
    testing_support::Browser member(fixture.Port());
    member.Get("/probe.asp?do=set&k=isLoggedIn&v=True");
    const HttpReply signed_in = member.Get("/nothing.asp");
    EXPECT_EQ(signed_in.status, 404);
    EXPECT_NE(signed_in.body.find("<html lang=\"" + std::string(language) + "\">"), std::string::npos);
    EXPECT_EQ(signed_in.body.find("<!--#"), std::string::npos) << signed_in.body;
    words[{404, Between(signed_in.body, "logout.asp\">", "</a>")}].insert(language);
  }
  for (const auto& [word, languages] : words)
    EXPECT_EQ(languages.size(), 1U) << word.first << " \"" << word.second << "\" in more than one language";
}

TEST(HttpRequestLog, OneBufferedLinePerRequestInTheFile) {
  const auto file = std::filesystem::temp_directory_path() / ("request_log_" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(file);
  {
    host::HostOptions options;
    options.log_file = file;
    HostFixture fixture(options);
    HttpGet(fixture.Port(), "/probe.asp?do=end&secret=1");
    HttpGet(fixture.Port(), "/nothing.asp");
    RawConnection bad(fixture.Port());
    bad.Send("BAD\r\n\r\n");
    bad.ReadToClose();
  }  // the server's end writes what is buffered
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_NE(log.find("GET \"/probe.asp\" 200 "), std::string::npos) << log;
  EXPECT_NE(log.find("GET \"/nothing.asp\" 404 "), std::string::npos) << log;
  EXPECT_NE(log.find("- - 400 "), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;  // no query
  std::filesystem::remove(file);
}

}  // namespace
