// tests/host/connection_places_http_test.cpp: the bounds on open connections over real sockets
// from several loopback addresses (127.0.0.x, ::1): a clubhouse's kept-alive browsers behind one
// address, the idle connection that gives way at an address's bound, the 503 for a connection
// that finds every place in the middle of a request, a slowloris beside a browser of the same
// address, and an owner's connection on a server full of an attacker's.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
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
using Clock = std::chrono::steady_clock;

constexpr const char* kPartialHeader = "GET /probe.asp HTTP/1.1\r\nHost: h\r\nX-Slow: ";  // and never more
// A request in its middle: its header whole, its body yet to come.
constexpr const char* kBodyToCome = "POST /probe.asp HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\n";
constexpr const char* kClick = "GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";

int StatusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Whether the server answers a click on the connection (false: it was closed).
bool Answered(HttpConnection& connection) {
  try {
    return connection.Get("/probe.asp?do=end").status == 200;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Until the server has closed the connection (at most 20 s).
template <typename Connection>
bool ClosedSoon(Connection& connection) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!connection.ClosedByPeer() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return connection.ClosedByPeer();
}

// The server's answer to a new connection's click, read to its close.
std::string AnswerToNew(int port, const std::string& from) {
  RawConnection client(port, 0, from);
  client.Send(kClick);
  return client.ReadToClose(std::chrono::seconds(10));
}

// Fifty browsers of a clubhouse behind one address, six kept-alive connections each, click on every
// connection in turn: each click is answered on its own connection, none is closed.
TEST(ConnectionPlacesHttp, AClubhouseBehindOneAddressKeepsEveryConnection) {
  HostFixture fixture;  // the default bounds
  std::vector<std::unique_ptr<HttpConnection>> browsers;
  for (int i = 0; i < 50 * 6; ++i) browsers.push_back(std::make_unique<HttpConnection>(fixture.Port(), "127.0.0.5"));
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < browsers.size(); ++i)
      ASSERT_TRUE(Answered(*browsers[i])) << "round " << round << ", " << i;
  }
  for (auto& browser : browsers) EXPECT_FALSE(browser->ClosedByPeer());
}

// At an address's bound the connection idle longest gives way to the new one, which is served; the
// others stay. Another address has its own bound, and a trusted proxy's connections count in the
// total only.
TEST(ConnectionPlacesHttp, AtAnAddressBoundTheLongestIdleGivesWay) {
  host::HostOptions options;
  options.max_connections_per_address = 4;
  options.trusted_proxies = {"127.0.0.9"};
  HostFixture fixture(options);
  std::vector<std::unique_ptr<HttpConnection>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<HttpConnection>(fixture.Port(), "127.0.0.2"));
    ASSERT_TRUE(Answered(*held.back())) << "connection " << i;
  }
  ASSERT_TRUE(Answered(*held[0])) << "the first is now idle the shortest";
  HttpConnection fifth(fixture.Port(), "127.0.0.2");
  EXPECT_TRUE(Answered(fifth)) << "past the bound";
  EXPECT_TRUE(ClosedSoon(*held[1])) << "the longest idle gave way";
  for (const std::size_t kept : {0, 2, 3}) EXPECT_TRUE(Answered(*held[kept])) << "connection " << kept;
  HttpConnection other(fixture.Port(), "127.0.0.3");
  EXPECT_TRUE(Answered(other)) << "another address has its own bound";
  std::vector<std::unique_ptr<HttpConnection>> proxied;
  for (int i = 0; i < 8; ++i) {
    proxied.push_back(std::make_unique<HttpConnection>(fixture.Port(), "127.0.0.9"));
    EXPECT_TRUE(Answered(*proxied.back())) << "the proxy's connection " << i;
  }
  for (const auto& connection : proxied) EXPECT_FALSE(connection->ClosedByPeer());
}

// When every connection of the address is in the middle of a request, a new one is answered with a
// short 503 page that asks it to come back and closes; it reads the answer whole, never a reset.
// The same over IPv6 (::1, by its /64) beside an IPv4 address on one server.
TEST(ConnectionPlacesHttp, WithEveryPlaceInARequestANewConnectionIsAnswered503) {
  const struct Case {
    const char* server;
    const char* from;
    const char* other;
  } cases[] = {{"127.0.0.1", "127.0.0.2", "127.0.0.3"}, {"::", "::1", "127.0.0.2"}};
  for (const Case& c : cases) {
    host::HostOptions options;
    options.address = c.server;
    options.max_connections_per_address = 3;
    HostFixture fixture(options);
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (int i = 0; i < 3; ++i) {
      busy.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, c.from));
      busy.back()->Send(kBodyToCome);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // their headers read
    const std::string answer = AnswerToNew(fixture.Port(), c.from);
    EXPECT_EQ(StatusOf(answer), 503) << c.from << ": " << answer;
    EXPECT_NE(answer.find("\r\nRetry-After: "), std::string::npos) << c.from;
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << c.from;
    EXPECT_NE(answer.find("</html>"), std::string::npos) << c.from << ": the page whole";
    EXPECT_EQ(StatusOf(AnswerToNew(fixture.Port(), c.other)), 200) << c.other;
    for (auto& connection : busy) EXPECT_FALSE(connection->ClosedByPeer()) << c.from << ": a request's place stays";
  }
}

// A slowloris fills its address's places with headers that never end. Once they have stalled, a
// browser of the same address takes their places, and keeps its kept-alive connection while the
// slowloris opens more: the slowloris never holds more than the bound, and its headers give way.
TEST(ConnectionPlacesHttp, ASlowlorisDoesNotShutOutABrowserOfItsAddress) {
  host::HostOptions options;
  options.max_connections_per_address = 4;
  HostFixture fixture(options);
  HttpConnection browser(fixture.Port(), "127.0.0.6");
  ASSERT_TRUE(Answered(browser));
  std::vector<std::unique_ptr<RawConnection>> slow;
  const auto add_slow = [&] {
    slow.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, "127.0.0.6"));
    slow.back()->Send(kPartialHeader);
  };
  for (int i = 0; i < 3; ++i) add_slow();
  std::this_thread::sleep_for(host::kStalledHeader + std::chrono::milliseconds(300));
  add_slow();  // past the bound: a stalled one gives way, not the browser's idle connection
  EXPECT_TRUE(ClosedSoon(*slow[0])) << "the slowloris's oldest header";
  EXPECT_TRUE(Answered(browser)) << "the browser's kept connection";
  HttpConnection second(fixture.Port(), "127.0.0.6");
  EXPECT_TRUE(Answered(second)) << "the browser's new connection";
  EXPECT_TRUE(ClosedSoon(*slow[1])) << "the slowloris's next stalled header";
  EXPECT_TRUE(Answered(browser));
  EXPECT_FALSE(slow[2]->ClosedByPeer());
  EXPECT_FALSE(slow[3]->ClosedByPeer());
}

// With the server full of an attacker's connections, each in the middle of a request, an owner's
// new connection from an address holding few takes the place of one of the address holding most,
// and is served; the attacker's next one is answered 503.
TEST(ConnectionPlacesHttp, OnAFullServerAnOwnerTakesThePlaceOfAnAttackersConnection) {
  host::HostOptions options;
  options.max_connections = 8;
  HostFixture fixture(options);
  std::vector<std::unique_ptr<RawConnection>> attack;
  for (int i = 0; i < 8; ++i) {
    attack.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, i < 6 ? "127.0.0.2" : "127.0.0.3"));
    attack.back()->Send(kBodyToCome);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // their headers read
  HttpConnection owner(fixture.Port(), "127.0.0.4");
  EXPECT_TRUE(Answered(owner)) << "the owner's first connection";
  HttpConnection owner_second(fixture.Port(), "127.0.0.4");
  EXPECT_TRUE(Answered(owner_second)) << "and a second one";
  EXPECT_EQ(StatusOf(AnswerToNew(fixture.Port(), "127.0.0.2")), 503) << "the attacker's next one";
  // The attacker's connections that gave way are answered and closed once their requests end.
  for (auto& connection : attack) connection->Send(std::string(100, 'x'));
  int closed = 0;
  for (auto& connection : attack) {
    const std::string answer = connection->ReadToClose(std::chrono::milliseconds(300));
    if (connection->ClosedByPeer() || answer.find("\r\nConnection: close\r\n") != std::string::npos) ++closed;
  }
  EXPECT_EQ(closed, 2) << "one for each of the owner's";
}

}  // namespace
