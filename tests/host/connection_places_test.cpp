// tests/host/connection_places_test.cpp: who gives way for a new connection at an address's bound
// and at the total bound (tables of the phases the connections are in, and of whether they have
// had an answer), a table of 100,000 addresses at its bound, and admitting, moving and leaving
// from threads at once.
#include "host/connection_places.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/loops_together.h"

namespace {

using host::ConnectionPhase;
using host::ConnectionPlace;
using host::ConnectionPlaces;
using host::ConnectionSeat;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A connection as the table sees it: asked to give way, it counts.
struct Seat : ConnectionSeat {
  void GiveWay() override { ++asked; }
  void GiveWayToStop() override { ++stopped; }
  std::atomic<int> asked = 0;
  std::atomic<int> stopped = 0;  // asked to give way to a stop
};
struct Held {
  std::shared_ptr<Seat> seat = std::make_shared<Seat>();
  ConnectionPlace place;
};

// The connections of a test: admitted each from its address and moved to its phase.
class Connections {
 public:
  Connections(int max_connections, int max_per_address) : places_(max_connections, max_per_address) {}

  // Admits one and tells its phase since `ago` before now, and whether it has had an answer (by
  // default every one that has sent anything); false when refused.
  bool Add(const std::string& from, ConnectionPhase phase = ConnectionPhase::kBusy, milliseconds ago = {},
           std::optional<bool> answered = {}) {
    held_.push_back(std::make_unique<Held>());
    Held& one = *held_.back();
    std::vector<std::shared_ptr<ConnectionSeat>> give_way;
    if (!places_.Admit(one.place, one.seat, from, now_ - ago, give_way)) return false;
    for (const auto& seat : give_way) seat->GiveWay();
    places_.Enter(one.place, phase, answered.value_or(phase != ConnectionPhase::kFresh), now_ - ago);
    return true;
  }
  // The connections asked to give way, by their order of adding.
  std::vector<int> Asked() const {
    std::vector<int> asked;
    for (std::size_t i = 0; i < held_.size(); ++i) {
      if (held_[i]->seat->asked > 0) asked.push_back(static_cast<int>(i));
    }
    return asked;
  }
  // The connections a stop asks to give way now (ConnectionPlaces::TakeUnfinished), by their order
  // of adding.
  std::vector<int> GiveWayToAStop() {
    std::vector<std::shared_ptr<ConnectionSeat>> unfinished;
    places_.TakeUnfinished(now_, unfinished);
    for (const auto& seat : unfinished) seat->GiveWayToStop();
    std::vector<int> stopped;
    for (std::size_t i = 0; i < held_.size(); ++i) {
      if (held_[i]->seat->stopped > 0) stopped.push_back(static_cast<int>(i));
    }
    return stopped;
  }
  ConnectionPlaces& Places() { return places_; }
  Held& At(std::size_t i) { return *held_[i]; }

 private:
  ConnectionPlaces places_;
  std::vector<std::unique_ptr<Held>> held_;
  const Clock::time_point now_ = Clock::now();
};

constexpr auto kFresh = ConnectionPhase::kFresh;
constexpr auto kIdle = ConnectionPhase::kIdle;
constexpr auto kArriving = ConnectionPhase::kArriving;
constexpr auto kBody = ConnectionPhase::kBody;
constexpr auto kBusy = ConnectionPhase::kBusy;

struct Holder {
  const char* from;
  ConnectionPhase phase;
  milliseconds ago;
  std::optional<bool> answered = {};  // by default: it has sent anything
};
constexpr bool kNeverAnswered = false;

// At an address's bound (3), the connection that costs least gives way: a header or body that has
// stalled (a header arriving 2 s and more, a body that brought nothing for as long), then one that
// has sent nothing, then the one idle longest; one in the middle of a request never, so then the
// new one is refused. Other addresses are not asked.
TEST(ConnectionPlacesTest, AtAnAddressBoundTheLeastCostlyGivesWay) {
  const struct Case {
    const char* what;
    std::vector<Holder> holders;
    std::vector<int> giver;  // none: refused
  } cases[] = {
      {"the longest idle",
       {{"a", kIdle, milliseconds(900)}, {"a", kIdle, milliseconds(500)}, {"a", kIdle, milliseconds(100)}},
       {0}},
      {"one that sent nothing before an idle one",
       {{"a", kIdle, milliseconds(900)}, {"a", kBusy, {}}, {"a", kFresh, milliseconds(10)}},
       {2}},
      {"a stalled header before all",
       {{"a", kFresh, milliseconds(900)}, {"a", kArriving, milliseconds(2500)}, {"a", kIdle, milliseconds(900)}},
       {1}},
      {"a header still arriving for a moment is not stalled",
       {{"a", kBusy, {}}, {"a", kArriving, milliseconds(1500)}, {"a", kIdle, milliseconds(10)}},
       {2}},
      {"a stalled body before an idle one",
       {{"a", kIdle, milliseconds(900)}, {"a", kBody, milliseconds(2500)}, {"a", kBusy, {}}},
       {1}},
      {"the one stalled longest",
       {{"a", kArriving, milliseconds(2500)}, {"a", kBody, milliseconds(4000)}, {"a", kBusy, {}}},
       {1}},
      {"a body still coming is in the middle of a request",
       {{"a", kBusy, {}}, {"a", kBody, milliseconds(1500)}, {"a", kBusy, {}}},
       {}},
      {"all in the middle of a request",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kArriving, milliseconds(1500)}},
       {}},
      {"another address's idle one is not asked",
       {{"b", kIdle, milliseconds(900)}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}},
       {}},
  };
  for (const Case& c : cases) {
    Connections connections(100, 3);
    for (const Holder& holder : c.holders)
      ASSERT_TRUE(connections.Add(holder.from, holder.phase, holder.ago, holder.answered)) << c.what;
    const bool admitted = connections.Add("a", kFresh);
    EXPECT_EQ(admitted, !c.giver.empty()) << c.what;
    EXPECT_EQ(connections.Asked(), c.giver) << c.what;
    EXPECT_EQ(connections.Places().PlacedFrom("a"), 3) << c.what;
  }
}

// At the total bound (6), among connections that have all had answers and none stalled, the
// address holding most gives one (the least costly first, in the end one in the middle of a
// request) when it holds more than twice the new one's address; else the new one's own address
// gives way as at its bound; else the new one is refused. A trusted proxy's connection (no key)
// holds none of its own.
TEST(ConnectionPlacesTest, AtTheTotalBoundTheAddressHoldingMostGivesWay) {
  const struct Case {
    const char* what;
    std::vector<Holder> holders;
    const char* from;
    std::vector<int> giver;  // none: refused
  } cases[] = {
      {"a new address takes one of the address holding most",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"b", kIdle, {}}, {"b", kIdle, {}}},
       "c",
       {0}},
      {"its idle one first",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kIdle, {}}, {"a", kArriving, {}}, {"b", kBusy, {}}, {"b", kBusy, {}}},
       "c",
       {2}},
      {"then one whose header arrives",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kArriving, {}}, {"a", kBusy, {}}, {"b", kBusy, {}}, {"b", kBusy, {}}},
       "c",
       {2}},
      {"an address holding few",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"b", kBusy, {}}},
       "b",
       {0}},
      {"its idle one before the new one's own",
       {{"a", kIdle, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"b", kIdle, {}}},
       "b",
       {0}},
      {"the new one's own idle one when no address holds more than twice as many",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"b", kIdle, {}}, {"b", kBusy, {}}},
       "b",
       {4}},
      {"not from an address holding no more than twice as many",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"b", kBusy, {}}, {"b", kBusy, {}}},
       "b",
       {}},
      {"not from itself",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}},
       "a",
       {}},
      {"a trusted proxy's connection",
       {{"a", kBusy, {}}, {"a", kBusy, {}}, {"a", kBusy, {}}, {"", kBusy, {}}, {"", kBusy, {}}, {"", kBusy, {}}},
       "",
       {0}},
  };
  for (const Case& c : cases) {
    Connections connections(6, 100);
    for (const Holder& holder : c.holders)
      ASSERT_TRUE(connections.Add(holder.from, holder.phase, holder.ago)) << c.what;
    const bool admitted = connections.Add(c.from, kFresh);
    EXPECT_EQ(admitted, !c.giver.empty()) << c.what;
    EXPECT_EQ(connections.Asked(), c.giver) << c.what;
    EXPECT_EQ(connections.Places().Placed(), 6) << c.what;
  }
}

// At the total bound (6), wherever it comes from, a connection that has stalled gives way first (the
// one stalled longest), then one that has never had an answer (the longest in its phase of those
// that sent no whole request, then one whose first page runs), before any connection that has had
// answers, however many the address holding most holds.
TEST(ConnectionPlacesTest, AtTheTotalBoundAStrangersConnectionGivesWayFirst) {
  const Holder idle_a{"a", kIdle, milliseconds(900)};
  const struct Case {
    const char* what;
    std::vector<Holder> holders;
    const char* from;
    std::vector<int> giver;
  } cases[] = {
      {"a stalled header of an address holding one",
       {idle_a, idle_a, idle_a, idle_a, {"b", kArriving, milliseconds(2500)}, {"c", kIdle, {}}},
       "d",
       {4}},
      {"a stalled body of an address holding one",
       {idle_a, idle_a, idle_a, idle_a, {"b", kBody, milliseconds(2500)}, {"c", kIdle, {}}},
       "d",
       {4}},
      {"a body still coming of a member is no stranger's",
       {idle_a, idle_a, idle_a, idle_a, {"b", kBody, milliseconds(1500)}, {"c", kIdle, {}}},
       "d",
       {0}},
      {"the one stalled longest",
       {{"b", kArriving, milliseconds(3000)}, {"c", kBody, milliseconds(5000)}, idle_a, idle_a, idle_a, idle_a},
       "d",
       {1}},
      {"a connection that has sent nothing yet",
       {idle_a, idle_a, idle_a, idle_a, {"b", kFresh, milliseconds(10)}, {"c", kIdle, {}}},
       "d",
       {4}},
      {"a first header still arriving",
       {idle_a, idle_a, idle_a, idle_a, {"b", kArriving, milliseconds(100), kNeverAnswered}, {"c", kBusy, {}}},
       "d",
       {4}},
      {"the longest in its phase of those that sent no whole request",
       {{"b", kFresh, milliseconds(100)},
        {"c", kArriving, milliseconds(900), kNeverAnswered},
        idle_a,
        idle_a,
        idle_a,
        idle_a},
       "d",
       {1}},
      {"then one whose first page runs",
       {{"b", kBusy, {}, kNeverAnswered}, {"c", kBusy, {}}, idle_a, idle_a, idle_a, idle_a},
       "d",
       {0}},
      {"of the new one's own address too",
       {idle_a, idle_a, idle_a, idle_a, {"d", kFresh, milliseconds(10)}, {"c", kIdle, {}}},
       "d",
       {4}},
  };
  for (const Case& c : cases) {
    Connections connections(6, 100);
    for (const Holder& holder : c.holders)
      ASSERT_TRUE(connections.Add(holder.from, holder.phase, holder.ago, holder.answered)) << c.what;
    EXPECT_TRUE(connections.Add(c.from, kFresh)) << c.what;
    EXPECT_EQ(connections.Asked(), c.giver) << c.what;
    EXPECT_EQ(connections.Places().Placed(), 6) << c.what;
  }
}

// At a stop, every connection whose header is still arriving (stalled or not, answered before or
// not, of any address) and every body that has stalled gives way, and leaves its place, so that a
// second look asks none of them again; a body still coming, a request read whole and connections
// between requests stay.
TEST(ConnectionPlacesTest, AtAStopTheHeadersArrivingAndTheStalledBodiesGiveWay) {
  const struct Case {
    const char* what;
    std::vector<Holder> holders;
    std::vector<int> stopped;
  } cases[] = {
      {"headers arriving, for a moment or stalled",
       {{"a", kArriving, milliseconds(10)}, {"b", kArriving, milliseconds(2500)}, {"b", kArriving, {}, false}},
       {0, 1, 2}},
      {"a stalled body, not one still coming",
       {{"a", kBody, milliseconds(2500)}, {"a", kBody, milliseconds(1500)}, {"b", kBody, milliseconds(4000), false}},
       {0, 2}},
      {"a request read whole, an idle and a fresh one stay",
       {{"a", kBusy, milliseconds(9000)}, {"a", kIdle, milliseconds(9000)}, {"b", kFresh, milliseconds(9000)}},
       {}},
      {"of a mixed table, only the unfinished",
       {{"a", kBusy, {}},
        {"b", kArriving, milliseconds(3000)},
        {"a", kIdle, milliseconds(100)},
        {"c", kBody, milliseconds(2000)},
        {"c", kBody, milliseconds(100)}},
       {1, 3}},
  };
  for (const Case& c : cases) {
    Connections connections(100, 10);
    for (const Holder& holder : c.holders)
      ASSERT_TRUE(connections.Add(holder.from, holder.phase, holder.ago, holder.answered)) << c.what;
    EXPECT_EQ(connections.GiveWayToAStop(), c.stopped) << c.what;
    EXPECT_EQ(connections.Places().Placed(), static_cast<int>(c.holders.size() - c.stopped.size())) << c.what;
    for (const int i : c.stopped) connections.At(static_cast<std::size_t>(i)).seat->stopped = 0;
    EXPECT_EQ(connections.GiveWayToAStop(), std::vector<int>{}) << c.what << ": asked again";
    EXPECT_EQ(connections.Asked(), std::vector<int>{}) << c.what;
  }
}

// A connection that gave way, or left, holds nothing: leaving again or telling a phase changes no
// count, and the last place of an address takes its entry with it.
TEST(ConnectionPlacesTest, APlaceGivenUpOrLeftCountsNoMore) {
  Connections connections(100, 2);
  ASSERT_TRUE(connections.Add("a", kIdle, milliseconds(50)));
  ASSERT_TRUE(connections.Add("a", kBusy));
  ASSERT_TRUE(connections.Add("a", kBusy));  // the idle one gave way
  EXPECT_EQ(connections.Asked(), std::vector<int>{0});
  ConnectionPlaces& places = connections.Places();
  places.Enter(connections.At(0).place, kIdle, true, Clock::now());
  places.Leave(connections.At(0).place);
  EXPECT_EQ(places.PlacedFrom("a"), 2);
  places.Leave(connections.At(1).place);
  places.Leave(connections.At(1).place);
  places.Leave(connections.At(2).place);
  EXPECT_EQ(places.Placed(), 0);
  EXPECT_EQ(places.Addresses(), 0U);
  ASSERT_TRUE(connections.Add("a", kBusy));
  EXPECT_EQ(places.PlacedFrom("a"), 1);
}

// Full at 100,000 addresses of one connection each, a new address takes the place of one, and the
// table stays at its bound.
TEST(ConnectionPlacesTest, AFullTableOfManyAddressesTakesANewOne) {
  constexpr int kAddresses = 100000;
  Connections connections(kAddresses, 4);
  for (int i = 0; i < kAddresses; ++i) ASSERT_TRUE(connections.Add("k" + std::to_string(i), kIdle));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(connections.Add("new" + std::to_string(i), kIdle)) << i;
  EXPECT_EQ(connections.Asked().size(), 100U);
  EXPECT_EQ(connections.Places().Placed(), kAddresses);
  EXPECT_EQ(connections.Places().Addresses(), static_cast<std::size_t>(kAddresses));
}

// Connections of a few addresses come, change phase and go on threads at once, while the bounds
// keep asking some to give way: the counts stay whole (under the sanitizer: no race).
TEST(ConnectionPlacesTest, ConnectionsComeAndGoFromThreads) {
  ConnectionPlaces places(64, 8);
  std::vector<std::function<std::string()>> loops;
  for (int t = 0; t < 4; ++t) {
    loops.push_back([&places, t] {
      std::vector<std::unique_ptr<Held>> held;
      for (int i = 0; i < 16; ++i) {
        held.push_back(std::make_unique<Held>());
        std::vector<std::shared_ptr<ConnectionSeat>> give_way;
        const std::string from = "a" + std::to_string((t + i) % 3);
        if (!places.Admit(held.back()->place, held.back()->seat, from, Clock::now(), give_way)) continue;
        for (const auto& seat : give_way) seat->GiveWay();
        places.Enter(held.back()->place, i % 2 ? kIdle : kBusy, i % 4 < 2, Clock::now());
      }
      for (auto& one : held) places.Leave(one->place);
      if (places.Placed() > 64) return std::string("more placed than the bound");
      return std::string();
    });
  }
  for (const std::string& failure : testing_support::RunLoopsTogether(milliseconds(300), 20, loops)) {
    EXPECT_EQ(failure, "");
  }
  EXPECT_EQ(places.Placed(), 0);
  EXPECT_EQ(places.Addresses(), 0U);
}

}  // namespace
