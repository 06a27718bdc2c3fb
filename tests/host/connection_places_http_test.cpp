// tests/host/connection_places_http_test.cpp: the bounds on open connections over real sockets
// from several loopback addresses (127.0.0.x, ::1): a clubhouse's kept-alive browsers behind one
// address, the idle connection that gives way at an address's bound, the 503 for a connection
// that finds every place in the middle of a request, a slowloris beside a browser of the same
// address, strangers' connections that give way to a member's on a full server, each answered
// 503, an owner's connection on a server full of an attacker's, and a stop that answers the
// unfinished connections at once and waits for the request in flight only. Each step waits until the
// server's places show what the step needs (the connections' phases), never for a time that a
// loaded machine may overrun; the one wait on the clock is the stall's own least time.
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

using host::ConnectionPhase;
using host_test::HostFixture;
using host_test::RawConnection;
using testing_support::HttpConnection;
using Clock = std::chrono::steady_clock;

constexpr const char* kPartialHeader = "GET /probe.asp HTTP/1.1\r\nHost: h\r\nX-Slow: ";  // and never more
constexpr const char* kClick = "GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
// A click whose page waits at the gate (host_test::Gate) until the test opens it.
constexpr const char* kWaitingClick = "GET /probe.asp?do=wait HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
constexpr auto kSafetyNet = std::chrono::seconds(60);  // only a failing test waits so long

int StatusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Options whose clocks a loaded machine cannot overrun in a test: no kept-alive connection or
// header times out meanwhile (what these tests look at is who gives way, not the time-outs).
host::HostOptions PatientOptions() {
  host::HostOptions options;
  options.keep_alive_seconds = 600;
  options.header_timeout_seconds = 600;
  return options;
}

// Until the server's places show `count` connections of `from` in `phase` that have had an answer
// before (`answered`) or not.
bool ShowsInPhase(HostFixture& fixture, const std::string& from, ConnectionPhase phase, int count,
                  bool answered = true) {
  const auto until = Clock::now() + kSafetyNet;
  while (fixture.Server().Connections().PlacedFrom(from, phase, answered) != count) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether the server answers a click on the connection (false: it was closed).
bool Answered(HttpConnection& connection) {
  try {
    return connection.Get("/probe.asp?do=end").status == 200;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Until the server has closed the connection.
bool ClosedSoon(HttpConnection& connection) {
  const auto until = Clock::now() + kSafetyNet;
  while (!connection.ClosedByPeer() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return connection.ClosedByPeer();
}

// A kept-alive connection of `from`, answered once and idle at the server.
std::unique_ptr<HttpConnection> IdleConnection(HostFixture& fixture, const std::string& from) {
  auto connection = std::make_unique<HttpConnection>(fixture.Port(), from);
  const int idle = fixture.Server().Connections().PlacedFrom(from, ConnectionPhase::kIdle, true);
  EXPECT_TRUE(Answered(*connection));
  EXPECT_TRUE(ShowsInPhase(fixture, from, ConnectionPhase::kIdle, idle + 1));
  return connection;
}

// A slowloris's connection of `from`: a header that never ends, arriving at the server.
std::unique_ptr<RawConnection> SlowHeader(HostFixture& fixture, const std::string& from) {
  auto connection = std::make_unique<RawConnection>(fixture.Port(), 0, from);
  const int arriving = fixture.Server().Connections().PlacedFrom(from, ConnectionPhase::kArriving, false);
  connection->Send(kPartialHeader);
  EXPECT_TRUE(ShowsInPhase(fixture, from, ConnectionPhase::kArriving, arriving + 1, false));
  return connection;
}

// The answer of a connection that gave way before its request was read whole: a 503 that asks it to
// come back, sent whole and then closed, never a bare close.
void ExpectAskedToComeBack(RawConnection& connection, const std::string& what) {
  const std::string answer = connection.ReadToClose(kSafetyNet);
  EXPECT_EQ(StatusOf(answer), 503) << what << ": " << answer;
  EXPECT_NE(answer.find("\r\nRetry-After: "), std::string::npos) << what;
  EXPECT_NE(answer.find("\r\nCache-Control: no-store\r\n"), std::string::npos) << what;
  EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << what;
  EXPECT_NE(answer.find("</html>"), std::string::npos) << what << ": the page whole";
  EXPECT_TRUE(connection.ClosedByPeer()) << what;
}

// The server's answer to a new connection's click, read to its close.
std::string AnswerToNew(int port, const std::string& from) {
  RawConnection client(port, 0, from);
  client.Send(kClick);
  return client.ReadToClose(kSafetyNet);
}

// The probe pages that wait at the gate (do=wait) are held while it lives, and let go after.
struct GateClosed {
  GateClosed() { host_test::Gate().Close(); }
  ~GateClosed() { host_test::Gate().Open(); }
};

// Kept-alive connections of `from`, each answered once and in the middle of its next request,
// whose page waits at the closed gate.
std::vector<std::unique_ptr<HttpConnection>> WaitingPages(HostFixture& fixture, const std::string& from, int count) {
  std::vector<std::unique_ptr<HttpConnection>> waiting;
  for (int i = 0; i < count; ++i) {
    waiting.push_back(std::make_unique<HttpConnection>(fixture.Port(), from));
    EXPECT_TRUE(Answered(*waiting.back()));
    waiting.back()->Write("GET", "/probe.asp?do=wait");
  }
  EXPECT_TRUE(ShowsInPhase(fixture, from, ConnectionPhase::kBusy, count));
  return waiting;
}

// Fifty browsers of a clubhouse behind one address, six kept-alive connections each, click on every
// connection in turn: each click is answered on its own connection, none is closed.
TEST(ConnectionPlacesHttp, AClubhouseBehindOneAddressKeepsEveryConnection) {
  HostFixture fixture(PatientOptions());  // the default bounds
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
  host::HostOptions options = PatientOptions();
  options.max_connections_per_address = 4;
  options.trusted_proxies = {"127.0.0.9"};
  HostFixture fixture(options);
  std::vector<std::unique_ptr<HttpConnection>> held;
  for (int i = 0; i < 4; ++i) held.push_back(IdleConnection(fixture, "127.0.0.2"));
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
    host::HostOptions options = PatientOptions();
    options.address = c.server;
    options.max_connections_per_address = 3;
    HostFixture fixture(options);
    std::vector<std::unique_ptr<RawConnection>> busy;
    {
      const GateClosed gate;
      for (int i = 0; i < 3; ++i) {
        busy.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, c.from));
        busy.back()->Send(kWaitingClick);
      }
      ASSERT_TRUE(ShowsInPhase(fixture, c.from, ConnectionPhase::kBusy, 3, false)) << c.from;
      RawConnection refused(fixture.Port(), 0, c.from);
      refused.Send(kClick);
      ExpectAskedToComeBack(refused, c.from);
      EXPECT_EQ(StatusOf(AnswerToNew(fixture.Port(), c.other)), 200) << c.other;
    }
    for (auto& connection : busy)
      EXPECT_EQ(StatusOf(connection->ReadToClose(kSafetyNet)), 200) << c.from << ": a request's place stays";
  }
}

// A connection that finds no place is answered in the installation's language, which the page
// names, and the answer is never kept by a cache.
TEST(ConnectionPlacesHttp, ARefusedConnectionIsAnsweredInTheInstallationsLanguage) {
  const struct Case {
    const char* language;
    const char* title;
  } cases[] = {{"en", "Server busy"},
               {"de", "Server ausgelastet"},
               {"fr", "Serveur occupé"},
               {"it", "Server occupato"},
               {"es", "Servidor ocupado"}};
  for (const Case& c : cases) {
    host::HostOptions options = PatientOptions();
    options.language = c.language;
    options.max_connections_per_address = 0;  // no place for anyone
    HostFixture fixture(options);
    RawConnection refused(fixture.Port(), 0, "127.0.0.2");
    refused.Send(kClick);
    const std::string answer = refused.ReadToClose(kSafetyNet);
    EXPECT_EQ(StatusOf(answer), 503) << c.language << ": " << answer;
    EXPECT_NE(answer.find("\r\nCache-Control: no-store\r\n"), std::string::npos) << c.language;
    EXPECT_NE(answer.find("<html lang=\"" + std::string(c.language) + "\">"), std::string::npos) << answer;
    EXPECT_NE(answer.find("<title>" + std::string(c.title) + "</title>"), std::string::npos) << answer;
  }
}

// A slowloris fills its address's places with headers that never end. Once they have stalled, a
// browser of the same address takes their places, and keeps its kept-alive connection while the
// slowloris opens more: the slowloris never holds more than the bound, and its headers give way,
// each answered 503.
TEST(ConnectionPlacesHttp, ASlowlorisDoesNotShutOutABrowserOfItsAddress) {
  host::HostOptions options = PatientOptions();
  options.max_connections_per_address = 4;
  HostFixture fixture(options);
  const std::unique_ptr<HttpConnection> browser = IdleConnection(fixture, "127.0.0.6");
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 3; ++i) slow.push_back(SlowHeader(fixture, "127.0.0.6"));
  std::this_thread::sleep_for(host::kStalled + std::chrono::milliseconds(100));  // each has stalled since
  slow.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, "127.0.0.6"));
  slow.back()->Send(kPartialHeader);  // past the bound: a stalled one gives way, not the browser's idle connection
  ExpectAskedToComeBack(*slow[0], "the slowloris's oldest header");
  EXPECT_TRUE(Answered(*browser)) << "the browser's kept connection";
  HttpConnection second(fixture.Port(), "127.0.0.6");
  EXPECT_TRUE(Answered(second)) << "the browser's new connection";
  ExpectAskedToComeBack(*slow[1], "the slowloris's next stalled header");
  EXPECT_TRUE(Answered(*browser));
  EXPECT_FALSE(slow[2]->ClosedByPeer());
  EXPECT_FALSE(slow[3]->ClosedByPeer());
}

// On a full server, strangers' connections that have had no answer (headers that never end, from
// several addresses) give way to new ones before a member's kept-alive connections do, however few
// the strangers' addresses hold: each new connection, a stranger's or the member's, takes the place
// of the stranger's connection open longest, which is answered 503; the member's stay and are
// served.
TEST(ConnectionPlacesHttp, OnAFullServerAStrangersConnectionGivesWayBeforeAMembers) {
  host::HostOptions options = PatientOptions();
  options.max_connections = 8;
  HostFixture fixture(options);
  std::vector<std::unique_ptr<HttpConnection>> member;
  for (int i = 0; i < 2; ++i) member.push_back(IdleConnection(fixture, "127.0.0.4"));
  std::vector<std::unique_ptr<RawConnection>> strangers;
  for (int i = 0; i < 6; ++i) strangers.push_back(SlowHeader(fixture, i < 4 ? "127.0.0.2" : "127.0.0.3"));
  ASSERT_EQ(fixture.Server().Connections().Placed(), 8);
  std::vector<std::unique_ptr<RawConnection>> later;
  later.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, "127.0.0.2"));
  later.back()->Send(kPartialHeader);
  ExpectAskedToComeBack(*strangers[0], "the stranger's oldest, for another of its own");
  HttpConnection member_new(fixture.Port(), "127.0.0.4");
  EXPECT_TRUE(Answered(member_new)) << "the member's new connection";
  ExpectAskedToComeBack(*strangers[1], "the stranger's next, for the member's");
  later.push_back(std::make_unique<RawConnection>(fixture.Port(), 0, "127.0.0.3"));
  later.back()->Send(kPartialHeader);
  ExpectAskedToComeBack(*strangers[2], "the next, for another address's");
  for (std::size_t i = 0; i < member.size(); ++i) EXPECT_TRUE(Answered(*member[i])) << "the member's " << i;
  for (std::size_t i = 3; i < strangers.size(); ++i) EXPECT_FALSE(strangers[i]->ClosedByPeer()) << i;
}

// With the server full of an attacker's kept-alive connections, each answered once and in the
// middle of its next request, an owner's new connection from an address holding few takes the
// place of one of the address holding most, and is served; the attacker's next one is answered 503.
TEST(ConnectionPlacesHttp, OnAFullServerAnOwnerTakesThePlaceOfAnAttackersConnection) {
  host::HostOptions options = PatientOptions();
  options.max_connections = 8;
  HostFixture fixture(options);
  std::vector<std::unique_ptr<HttpConnection>> attack;
  {
    const GateClosed gate;
    attack = WaitingPages(fixture, "127.0.0.2", 6);
    for (auto& connection : WaitingPages(fixture, "127.0.0.3", 2)) attack.push_back(std::move(connection));
    const std::unique_ptr<HttpConnection> owner = IdleConnection(fixture, "127.0.0.4");  // served
    const std::unique_ptr<HttpConnection> owner_second = IdleConnection(fixture, "127.0.0.4");
    RawConnection refused(fixture.Port(), 0, "127.0.0.2");
    refused.Send(kClick);
    ExpectAskedToComeBack(refused, "the attacker's next one");
  }
  // The attacker's connections that gave way are answered and closed once their requests end.
  int closed = 0;
  for (auto& connection : attack) {
    const testing_support::HttpReply reply = connection->Read();
    EXPECT_EQ(reply.status, 200);
    if (reply.Header("Connection") == "close") ++closed;
  }
  EXPECT_EQ(closed, 2) << "one for each of the owner's";
}

// A stop (SIGTERM's StopAfterDrain) waits neither for slowlorises nor for a stalled body: headers
// that never end, from several addresses, a header that begins on a kept connection during the
// stop, and a body that stopped coming are each answered 503 and closed, while a member's request
// in flight holds the stop, however long the drain time, until it is answered; then the stop ends.
TEST(ConnectionPlacesHttp, AStopAnswersSlowConnectionsAtOnceAndWaitsForTheRequestInFlight) {
  host::HostOptions options = PatientOptions();
  options.stop_drain_seconds = 600;
  HostFixture fixture(options);
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    for (int i = 0; i < 2; ++i) slow.push_back(SlowHeader(fixture, from));
  }
  RawConnection stalled(fixture.Port(), 0, "127.0.0.5");
  stalled.Send("POST /probe.asp?do=end HTTP/1.1\r\nHost: h\r\nContent-Length: 100000\r\n\r\nfield=a");
  ASSERT_TRUE(ShowsInPhase(fixture, "127.0.0.5", ConnectionPhase::kBody, 1, false));
  RawConnection kept(fixture.Port(), 0, "127.0.0.6");  // answered once, kept alive and idle
  kept.Send("GET /probe.asp?do=end HTTP/1.1\r\nHost: h\r\n\r\n");
  ASSERT_TRUE(ShowsInPhase(fixture, "127.0.0.6", ConnectionPhase::kIdle, 1));
  const GateClosed gate;
  RawConnection member(fixture.Port(), 0, "127.0.0.7");
  member.Send(kWaitingClick);
  ASSERT_TRUE(host_test::Gate().PageWaits());

  fixture.Server().StopAfterDrain();
  for (std::size_t i = 0; i < slow.size(); ++i) ExpectAskedToComeBack(*slow[i], "slowloris " + std::to_string(i));
  kept.Send(kPartialHeader);
  const std::string kept_answers = kept.ReadToClose(kSafetyNet);
  EXPECT_EQ(StatusOf(kept_answers), 200) << kept_answers;
  const std::size_t second = kept_answers.find("HTTP/1.1 ", 1);
  ASSERT_NE(second, std::string::npos) << "a header begun during the stop: " << kept_answers;
  EXPECT_EQ(StatusOf(kept_answers.substr(second)), 503) << kept_answers;
  EXPECT_NE(kept_answers.find("\r\nRetry-After: ", second), std::string::npos) << kept_answers;
  EXPECT_NE(kept_answers.find("\r\nConnection: close\r\n", second), std::string::npos) << kept_answers;
  ExpectAskedToComeBack(stalled, "the body that stopped coming");  // once it has stalled
  EXPECT_TRUE(fixture.Server().IsRunning()) << "the stop did not wait for the member's request";
  EXPECT_FALSE(member.AnythingCame());

  host_test::Gate().Open();
  const std::string answer = member.ReadToClose(kSafetyNet);
  EXPECT_EQ(StatusOf(answer), 200) << answer;
  EXPECT_TRUE(answer.ends_with("waited")) << answer;
  EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
  const auto until = Clock::now() + kSafetyNet;
  while (fixture.Server().IsRunning() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(fixture.Server().IsRunning()) << "the stop waited on after the last answer";
}

}  // namespace
