// tests/host/turn_order_test.cpp: the networks a client's address counts in, the order of two
// claims by the turns their network and client held lately (decaying), a newcomer counting as
// having held nothing as of its arrival, the long page kinds (one per page class, whatever asks),
// and the shares' table staying as small as the clients of the last moments.
#include "host/turn_order.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

TEST(TurnOrder, SharesNobodyNamesAndThatHaveFadedAreDropped) {
  TurnOrder order;
  const TurnOrder::Claim kept = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login kept", nullptr);
  for (int i = 0; i < 20000; ++i) {
    const std::string address =
        "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
    const TurnOrder::Claim claim = order.ClaimOf(host::ShareNetwork(address), "address " + address, nullptr);
    TurnOrder::Begin(claim);
    order.Ended(claim, std::chrono::nanoseconds(500), TurnOrder::Clock::now());
  }
  EXPECT_LT(order.SharesKept(), 4096u);
  EXPECT_EQ(kept.network.use_count(), 2) << "a share a claim names stays";
}

}  // namespace
