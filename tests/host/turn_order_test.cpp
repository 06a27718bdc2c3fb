// tests/host/turn_order_test.cpp: the networks a client's address counts in, the order of two
// claims by the turns their network and client held lately (decaying), a newcomer counting as
// having held nothing as of its arrival, the long page kinds (one per page class, whatever asks),
// a connection's claims naming what they ask for whatever it claimed last, pages that end at once
// on threads all counting, and the shares' table staying as small as the clients of the last
// moments and the connections open.
#include "host/turn_order.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/page_object.h"

namespace {

using host::TurnOrder;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A page class that only stands for its kind.
class Kind final : public host::PageClass {
 public:
  std::unique_ptr<host::PageObject> Create() const override { return nullptr; }
  host::CrossSiteMark CrossSite() const override { return {}; }
  bool MayWait() const override { return false; }
};

TEST(TurnOrder, AnAddressCountsInItsSlash24OrSlash48) {
  const struct {
    const char* address;
    const char* network;
  } rows[] = {
      {"192.0.2.7", "192.0.2/24"},
      {"::ffff:192.0.2.200", "192.0.2/24"},
      {"2001:db8:1:2::5", "2001:db8:1::/48"},
      {"2001:db8:1:ffff:1:2:3:4", "2001:db8:1::/48"},
      {"not an address", "not an address"},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(host::ShareNetwork(row.address), row.network) << row.address;
}

TEST(TurnOrder, TheNetworkThatHeldLessGoesFirstThenTheClientAndTurnsHeldLongAgoFade) {
  TurnOrder order;
  const auto now = TurnOrder::Clock::now();
  const TurnOrder::Claim flood = order.ClaimOf(host::ShareNetwork("10.0.0.1"), "address 10.0.0.1", nullptr);
  const TurnOrder::Claim flood_next = order.ClaimOf(host::ShareNetwork("10.0.0.2"), "address 10.0.0.2", nullptr);
  const TurnOrder::Claim visitor = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "address 192.0.2.1", nullptr);
  TurnOrder::Begin(flood);
  order.Ended(flood, milliseconds(10), now);
  EXPECT_TRUE(TurnOrder::Before(visitor, flood_next)) << "a new address of a busy network counts as the network";
  EXPECT_FALSE(TurnOrder::Before(flood_next, visitor));

  const TurnOrder::Claim booker = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login booker", nullptr);
  const TurnOrder::Claim watcher = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login watcher", nullptr);
  TurnOrder::Begin(booker);
  order.Ended(booker, milliseconds(4), now);
  EXPECT_TRUE(TurnOrder::Before(watcher, booker)) << "one network: the client that held less";

  // Two seconds later (eight half-lives) the flood's 10 ms count for 39 µs: less than 1 ms now.
  TurnOrder::Begin(visitor);
  order.Ended(visitor, milliseconds(1), now + seconds(2));
  EXPECT_TRUE(TurnOrder::Before(flood_next, visitor));
}

// A network or client first seen counts as having held nothing as of its page's arrival: a page
// that waited goes before a newcomer's that came later, and a login whose every page comes from a
// new network counts as the client it is.
TEST(TurnOrder, ANewcomerCountsAsHavingHeldNothingAsOfItsArrivalAndALoginAsOneClientWhereverItComesFrom) {
  TurnOrder order;
  const auto start = TurnOrder::Clock::now();
  const TurnOrder::Claim faded = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login member", nullptr);
  TurnOrder::Begin(faded);
  order.Ended(faded, std::chrono::microseconds(100), start - seconds(2));  // 0.4 µs by now
  const TurnOrder::Claim waited = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login member", nullptr);
  std::this_thread::sleep_for(milliseconds(2));
  const TurnOrder::Claim newcomer = order.ClaimOf(host::ShareNetwork("198.51.100.1"), "address 198.51.100.1", nullptr);
  EXPECT_TRUE(TurnOrder::Before(waited, newcomer)) << "a newcomer went before a page that had waited";
  EXPECT_FALSE(TurnOrder::Before(newcomer, waited));

  // A login that held 50 ms from one network, whose next page comes from a network never seen.
  const TurnOrder::Claim flood = order.ClaimOf(host::ShareNetwork("10.1.1.1"), "login flood", nullptr);
  TurnOrder::Begin(flood);
  order.Ended(flood, milliseconds(50), TurnOrder::Clock::now());
  const TurnOrder::Claim member = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login member", nullptr);
  TurnOrder::Begin(member);
  order.Ended(member, milliseconds(1), TurnOrder::Clock::now());
  const TurnOrder::Claim flood_next = order.ClaimOf(host::ShareNetwork("10.1.2.1"), "login flood", nullptr);
  const TurnOrder::Claim member_next = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login member", nullptr);
  EXPECT_TRUE(TurnOrder::Before(member_next, flood_next)) << "a new network made the flood's login a newcomer";
  EXPECT_FALSE(TurnOrder::Before(flood_next, member_next));
}

TEST(TurnOrder, APageKindIsLongOnceItsTurnsAverageMoreThanTheBound) {
  TurnOrder order;
  const auto now = TurnOrder::Clock::now();
  const Kind booking_class;
  const Kind home_class;
  const TurnOrder::Claim booking = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", &booking_class);
  const TurnOrder::Claim home = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", &home_class);
  const TurnOrder::Claim none = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", nullptr);
  EXPECT_FALSE(order.Long(booking)) << "a kind not yet seen";
  for (int i = 0; i < 3; ++i) {
    TurnOrder::Begin(booking);
    order.Ended(booking, milliseconds(10), now);
    TurnOrder::Begin(home);
    order.Ended(home, milliseconds(1) / 2, now);
  }
  EXPECT_TRUE(order.Long(booking));
  EXPECT_FALSE(order.Long(home));
  EXPECT_FALSE(order.Long(none));
  EXPECT_TRUE(order.Long(order.ClaimOf(host::ShareNetwork("198.51.100.1"), "login b", &booking_class)))
      << "the kind, whoever asks";
  EXPECT_EQ(order.KindsKept(), 2u) << "a claim of no class makes no kind";
}

// A connection's claim takes its last claim's shares and kind while it asks for the same, and looks
// up others' as soon as its client, network or kind is another: always those a claim made without
// the connection names.
TEST(TurnOrder, AConnectionsClaimNamesWhatItAsksForWhateverItClaimedLast) {
  TurnOrder order;
  const Kind home;
  const Kind booking;
  TurnOrder::LastClaim connection;
  const struct {
    const char* what;
    const char* address;
    const char* client;
    const host::PageClass* page;
  } asks[] = {
      {"a first page", "192.0.2.1", "login a", &home},
      {"the same page again", "192.0.2.1", "login a", &home},
      {"another login on the connection", "192.0.2.1", "login b", &home},
      {"another kind", "192.0.2.1", "login b", &booking},
      {"no kind known", "192.0.2.1", "login b", nullptr},
      {"a client of another network (behind a proxy)", "198.51.100.7", "login b", nullptr},
      {"the first again", "192.0.2.1", "login a", &home},
  };
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.what);
    const TurnOrder::Claim on_connection =
        order.ClaimOf(host::ShareNetwork(ask.address), ask.client, ask.page, &connection);
    const TurnOrder::Claim alone = order.ClaimOf(host::ShareNetwork(ask.address), ask.client, ask.page);
    EXPECT_EQ(on_connection.network, alone.network);
    EXPECT_EQ(on_connection.client, alone.client);
    EXPECT_EQ(on_connection.page, alone.page);
  }
}

// Pages of one network and client that end at once on several threads all count: what they held
// is the sum, as one page that held it all.
TEST(TurnOrder, PagesEndingAtOnceOnThreadsAllCount) {
  TurnOrder order;
  const auto now = TurnOrder::Clock::now();
  const Kind kind;
  const TurnOrder::Claim claim = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", &kind);
  constexpr int kThreads = 4;
  constexpr int kEach = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        TurnOrder::Begin(claim);
        order.Ended(claim, std::chrono::microseconds(1), now);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const TurnOrder::Claim whole = order.ClaimOf(host::ShareNetwork("198.51.100.1"), "login b", nullptr);
  TurnOrder::Begin(whole);
  order.Ended(whole, std::chrono::microseconds(kThreads * kEach), now);
  // One microsecond lost would be 2e-5 less.
  EXPECT_NEAR(claim.network->weight.load(), whole.network->weight.load(), 1e-6);
  EXPECT_NEAR(claim.client->weight.load(), whole.client->weight.load(), 1e-6);
  EXPECT_EQ(claim.network->pages.load(), 0);
  EXPECT_EQ(claim.client->pages.load(), 0);
}

TEST(TurnOrder, SharesNobodyNamesAndThatHaveFadedAreDropped) {
  TurnOrder order;
  const TurnOrder::Claim kept = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login kept", nullptr);
  TurnOrder::LastClaim connection;  // an open connection's
  (void)order.ClaimOf(host::ShareNetwork("198.51.100.1"), "login open", nullptr, &connection);
  for (int i = 0; i < 20000; ++i) {
    const std::string address =
        "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
    const TurnOrder::Claim claim = order.ClaimOf(host::ShareNetwork(address), "address " + address, nullptr);
    TurnOrder::Begin(claim);
    order.Ended(claim, std::chrono::nanoseconds(500), TurnOrder::Clock::now());
  }
  EXPECT_LT(order.SharesKept(), 4096u);
  EXPECT_EQ(kept.network.use_count(), 2) << "a share a claim names stays";
  EXPECT_EQ(order.ClaimOf(host::ShareNetwork("198.51.100.1"), "login open", nullptr).client, connection.client)
      << "a share an open connection names stays the table's";
}

}  // namespace
