// tests/host/web_server_stop_test.cpp: the host's orderly stop (WebServer::StopAfterDrain) over
// HTTP on a loopback port: new connections are refused at once, the request in flight runs on and
// is answered, a request that comes meanwhile on a kept connection is answered as that
// connection's last, and serving ends once none is left; a request that never ends holds the stop
// no longer than the drain time, and Stop() ends the drain early.
#include "host/web_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "host/host_fixture.h"
#include "host/test_pages.h"
#include "support/http_client.h"

namespace {

using host_test::Gate;
using host_test::HostFixture;
using testing_support::HttpConnection;
using testing_support::HttpReply;
using Clock = std::chrono::steady_clock;

constexpr auto kSafetyNet = std::chrono::seconds(60);  // only a broken stop waits this long

// Waits until `done` holds, asking now and then, at most kSafetyNet; whether it came.
template <class Done>
bool Eventually(Done done) {
  const auto until = Clock::now() + kSafetyNet;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether a new connection to the port is answered (the stop's refusal takes effect on the
// accepting thread, a moment after StopAfterDrain).
bool NewConnectionAnswered(int port) {
  try {
    HttpConnection fresh(port);
    fresh.SetReadLimit(kSafetyNet);
    return fresh.Get("/probe.asp?do=item&n=x&x=new").status == 200;
  } catch (const std::runtime_error&) {
    return false;
  }
}

TEST(WebServerStop, AnswersEveryRequestInFlightRefusesNewConnectionsThenEnds) {
  host::HostOptions options;
  options.stop_drain_seconds = 600;  // the stop ends by its requests, not by the drain's time
  HostFixture host(options);
  const int port = host.Port();
  HttpConnection kept(port);  // a kept-alive connection, idle when the stop begins
  ASSERT_EQ(kept.Get("/probe.asp?do=item&n=x&x=1").body, "<1>");
  Gate().Close();
  HttpConnection in_flight(port);
  in_flight.SetReadLimit(kSafetyNet);
  in_flight.Write("GET", "/probe.asp?do=wait");
  ASSERT_TRUE(Gate().PageWaits());

  host.Server().StopAfterDrain();
  EXPECT_TRUE(Eventually([&] { return !NewConnectionAnswered(port); })) << "new connections are still served";
  EXPECT_TRUE(host.Server().IsRunning()) << "the stop did not wait for the request in flight";
  // A request that comes on the kept connection meanwhile is answered, and closes it.
  const HttpReply late = kept.Get("/probe.asp?do=item&n=x&x=2");
  EXPECT_EQ(late.body, "<2>");
  EXPECT_EQ(late.Header("Connection"), "close");
  EXPECT_TRUE(host.Server().IsRunning());

  Gate().Open();
  const HttpReply answered = in_flight.Read();
  EXPECT_EQ(answered.status, 200);
  EXPECT_EQ(answered.body, "waited");
  EXPECT_EQ(answered.Header("Connection"), "close");
  EXPECT_TRUE(Eventually([&] { return !host.Server().IsRunning(); })) << "serving did not end when none was left";
}

// A request that does not end holds the stop for the drain time and no longer; Stop() during
// the drain ends it at once, whatever the drain time.
TEST(WebServerStop, ARequestThatDoesNotEndHoldsTheStopNoLongerThanTheDrain) {
  const struct Case {
    const char* what;
    int drain_seconds;
    bool stop_at_once;
  } cases[] = {
      {"the drain time ends it", 1, false},
      {"Stop() ends it", 600, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    host::HostOptions options;
    options.stop_drain_seconds = each.drain_seconds;
    auto host = std::make_unique<HostFixture>(options);
    Gate().Close();
    HttpConnection in_flight(host->Port());
    in_flight.Write("GET", "/probe.asp?do=wait");
    ASSERT_TRUE(Gate().PageWaits());
    const auto start = Clock::now();
    host->Server().StopAfterDrain();
    if (each.stop_at_once) host->Server().Stop();
    EXPECT_TRUE(Eventually([&] { return !host->Server().IsRunning(); })) << "the stop waited on";
    if (!each.stop_at_once) {
      EXPECT_GE(Clock::now() - start, std::chrono::seconds(each.drain_seconds));
    }
    Gate().Open();  // the page ends, and its server with it
    host.reset();
  }
}

}  // namespace
