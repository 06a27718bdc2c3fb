// bench/connection_siege_bench.cpp: a clubhouse and a member beside slowloris connections from many
// addresses that fill `max_connections`, over real sockets from loopback addresses.
//
// The host (in-process, the probe pages) serves with `max_connections` 400. A clubhouse of 240
// kept-alive connections behind one address clicks on each in turn, so that none is idle for long
// (about 2.4 s); a member at a clean address opens a new connection for a click twice a second;
// 200 attacking addresses each hold 2 headers that never end and open a new one whenever one is
// closed. Printed after the attack's seconds: the clubhouse's connections closed before 4.5 s idle,
// the new connections (the clubhouse's and the member's) closed with no answer at all, those
// answered 503, the clicks answered, and the attack's connections that were given up or timed out,
// with the load average. Usage: connection_siege_bench [seconds (default 30)]. Measures and
// prints; never fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/host_fixture.h"
#include "host/raw_connection.h"
#include "machine.h"
#include "support/http_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using host_test::RawConnection;
using testing_support::HttpConnection;

constexpr int kMaxConnections = 400;
constexpr int kClubhouseConnections = 240;
constexpr int kAttackers = 200;
constexpr int kHeldPerAttacker = 2;
constexpr auto kIdleBound = std::chrono::milliseconds(4500);
constexpr const char* kClubhouse = "127.0.0.5";
constexpr const char* kMember = "127.0.0.7";
constexpr const char* kPartialHeader = "GET /probe.asp HTTP/1.1\r\nHost: h\r\nX-Slow: ";

struct Counts {
  int clicks = 0;
  int closed_early = 0;     // a kept connection closed before kIdleBound of idle
  int new_unanswered = 0;   // a new connection closed with no answer
  int new_refused = 0;      // a new connection answered 503
  int attack_reopened = 0;  // an attack's connection that was closed (given up or timed out)
};

// One click on a kept connection: true when answered 200.
bool Click(HttpConnection& connection) {
  try {
    return connection.Get("/probe.asp?do=end").status == 200;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// A new connection's first click: 200, 503, or 0 for no answer.
int FirstClick(int port, const char* from, std::unique_ptr<HttpConnection>& into) {
  try {
    into = std::make_unique<HttpConnection>(port, from);
    return into->Get("/probe.asp?do=end").status;
  } catch (const std::runtime_error&) {
    return 0;
  }
}

void CountFirst(int status, Counts& counts) {
  if (status == 0) ++counts.new_unanswered;
  if (status == 503) ++counts.new_refused;
  if (status == 200) ++counts.clicks;
}

// The clubhouse clicks on each of its connections in turn until `until`; a closed one is opened
// anew, and counted when it was idle less than kIdleBound.
void Clubhouse(int port, Clock::time_point until, Counts& counts) {
  struct Kept {
    std::unique_ptr<HttpConnection> connection;
    Clock::time_point answered;
  };
  std::vector<Kept> kept(kClubhouseConnections);
  for (Kept& one : kept) {
    CountFirst(FirstClick(port, kClubhouse, one.connection), counts);
    one.answered = Clock::now();
  }
  while (Clock::now() < until) {
    for (Kept& one : kept) {
      if (Clock::now() >= until) break;
      const auto idle = Clock::now() - one.answered;
      if (one.connection->ClosedByPeer() || !Click(*one.connection)) {
        if (idle < kIdleBound) ++counts.closed_early;
        CountFirst(FirstClick(port, kClubhouse, one.connection), counts);
      } else {
        ++counts.clicks;
      }
      one.answered = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// A member's click on a new connection twice a second until `until`.
void Member(int port, Clock::time_point until, Counts& counts) {
  while (Clock::now() < until) {
    std::unique_ptr<HttpConnection> connection;
    CountFirst(FirstClick(port, kMember, connection), counts);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
}

// The attack: each address holds its headers, each closed one opened anew at once.
void Attack(int port, Clock::time_point until, Counts& counts) {
  std::vector<std::unique_ptr<RawConnection>> held;
  std::vector<std::string> from;
  for (int a = 0; a < kAttackers; ++a) {
    for (int k = 0; k < kHeldPerAttacker; ++k) from.push_back("127.0.1." + std::to_string(a + 1));
  }
  const auto open = [&](std::size_t i) {
    try {
      held[i] = std::make_unique<RawConnection>(port, 0, from[i]);
      held[i]->Send(kPartialHeader);
    } catch (const std::runtime_error&) {
      held[i].reset();
    }
  };
  held.resize(from.size());
  for (std::size_t i = 0; i < held.size(); ++i) open(i);
  while (Clock::now() < until) {
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (held[i] && !held[i]->AnythingCame()) continue;  // its header still held
      ++counts.attack_reopened;
      open(i);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  host::HostOptions options;
  options.max_connections = kMaxConnections;
  host_test::HostFixture fixture(options);
  const int port = fixture.Port();
  Counts club;
  Counts member;
  Counts attack;
  const auto attack_until = Clock::now() + std::chrono::seconds(seconds) + std::chrono::seconds(3);
  std::thread attacker([&] { Attack(port, attack_until, attack); });
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the attack's headers stall first
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  std::thread members([&] { Member(port, until, member); });
  Clubhouse(port, until, club);
  members.join();
  attacker.join();
  std::printf(
      "siege of %d s at max_connections %d: clubhouse %d connections: %d clicks, %d closed before %.1f s idle, "
      "%d new ones unanswered, %d answered 503; member: %d clicks, %d unanswered, %d answered 503; attack: %d "
      "connections closed and reopened (load %s)\n",
      seconds, kMaxConnections, kClubhouseConnections, club.clicks, club.closed_early,
      std::chrono::duration<double>(kIdleBound).count(), club.new_unanswered, club.new_refused, member.clicks,
      member.new_unanswered, member.new_refused, attack.attack_reopened, bench::LoadAverage().c_str());
  return 0;
}
