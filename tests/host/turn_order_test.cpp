// tests/host/turn_order_test.cpp: the networks a client's address counts in, the order of two
// claims by the turns their network and client held lately (decaying), the long page kinds, and
// the shares' table staying as small as the clients of the last moments.
#include "host/turn_order.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using host::TurnOrder;
using std::chrono::milliseconds;
using std::chrono::seconds;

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
  const TurnOrder::Claim flood = order.ClaimOf(host::ShareNetwork("10.0.0.1"), "address 10.0.0.1", "");
  const TurnOrder::Claim flood_next = order.ClaimOf(host::ShareNetwork("10.0.0.2"), "address 10.0.0.2", "");
  const TurnOrder::Claim visitor = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "address 192.0.2.1", "");
  TurnOrder::Begin(flood);
  order.Ended(flood, milliseconds(10), now);
  EXPECT_TRUE(TurnOrder::Before(visitor, flood_next)) << "a new address of a busy network counts as the network";
  EXPECT_FALSE(TurnOrder::Before(flood_next, visitor));

  const TurnOrder::Claim booker = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login booker", "");
  const TurnOrder::Claim watcher = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login watcher", "");
  TurnOrder::Begin(booker);
  order.Ended(booker, milliseconds(4), now);
  EXPECT_TRUE(TurnOrder::Before(watcher, booker)) << "one network: the client that held less";

  // Two seconds later (eight half-lives) the flood's 10 ms count for 39 µs: less than 1 ms now.
  TurnOrder::Begin(visitor);
  order.Ended(visitor, milliseconds(1), now + seconds(2));
  EXPECT_TRUE(TurnOrder::Before(flood_next, visitor));
}

TEST(TurnOrder, APageKindIsLongOnceItsTurnsAverageMoreThanTheBound) {
  TurnOrder order;
  const auto now = TurnOrder::Clock::now();
  const TurnOrder::Claim booking =
      order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", "reservation_add_reply.asp");
  const TurnOrder::Claim home = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", "home.asp");
  const TurnOrder::Claim none = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login a", "");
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
  EXPECT_TRUE(order.Long(order.ClaimOf(host::ShareNetwork("198.51.100.1"), "login b", "reservation_add_reply.asp")))
      << "the kind, whoever asks";
}

TEST(TurnOrder, SharesNobodyNamesAndThatHaveFadedAreDropped) {
  TurnOrder order;
  const TurnOrder::Claim kept = order.ClaimOf(host::ShareNetwork("192.0.2.1"), "login kept", "");
  for (int i = 0; i < 20000; ++i) {
    const std::string address =
        "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
    const TurnOrder::Claim claim = order.ClaimOf(host::ShareNetwork(address), "address " + address, "");
    TurnOrder::Begin(claim);
    order.Ended(claim, std::chrono::nanoseconds(500), TurnOrder::Clock::now());
  }
  EXPECT_LT(order.SharesKept(), 4096u);
  EXPECT_EQ(kept.network.use_count(), 2) << "a share a claim names stays";
}

}  // namespace
