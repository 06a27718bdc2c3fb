// tests/host/client_address_test.cpp: the client's address of a request, direct or through trusted
// proxies (a table of peers and forwarding fields, each request also asked of its peer's
// connection, which finds its direct client once), and the keys its bounds count by (the bounds
// on one address's connections: connection_places_http_test.cpp).
#include "host/client_address.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

using host::ClientAddress;
using host::TrustedProxies;

TEST(ClientAddressTest, ForwardingFieldsCountOnlyFromTrustedProxies) {
  const TrustedProxies proxies({"127.0.0.9", "10.0.0.0/8", "fd00::/8"});
  const struct Case {
    const char* what;
    const char* peer;
    host::NameValueList headers;
    const char* client;
    bool forwarded;
  } cases[] = {
      {"a direct client", "192.0.2.7", {}, "192.0.2.7", false},
      {"a direct client naming another address",
       "192.0.2.7",
       {{"X-Forwarded-For", "198.51.100.1"}},
       "192.0.2.7",
       false},
      {"a direct client's Forwarded", "192.0.2.7", {{"Forwarded", "for=198.51.100.1"}}, "192.0.2.7", false},
      {"the proxy without a field", "127.0.0.9", {}, "127.0.0.9", false},
      {"the proxy's client", "127.0.0.9", {{"X-Forwarded-For", "198.51.100.1"}}, "198.51.100.1", true},
      {"a forged hop before the proxy's own",
       "127.0.0.9",
       {{"x-forwarded-for", "203.0.113.5, 198.51.100.1"}},
       "198.51.100.1",
       true},
      {"proxies in a chain",
       "127.0.0.9",
       {{"X-Forwarded-For", "203.0.113.5, 198.51.100.1, 10.1.2.3"}},
       "198.51.100.1",
       true},
      {"two fields, in order",
       "127.0.0.9",
       {{"X-Forwarded-For", "203.0.113.5"}, {"X-Forwarded-For", "198.51.100.1 , 10.1.2.3"}},
       "198.51.100.1",
       true},
      {"a hop that is no address",
       "127.0.0.9",
       {{"X-Forwarded-For", "198.51.100.1, unknown, 10.1.2.3"}},
       "10.1.2.3",
       true},
      {"every hop a proxy", "127.0.0.9", {{"X-Forwarded-For", "10.1.2.3, 10.4.5.6"}}, "10.1.2.3", true},
      {"Forwarded with a port and more pairs",
       "127.0.0.9",
       {{"Forwarded", "for=203.0.113.5, for=\"198.51.100.1:4711\";proto=https;by=10.0.0.1"}},
       "198.51.100.1",
       true},
      {"Forwarded for an IPv6 client",
       "127.0.0.9",
       {{"Forwarded", "For=\"[2001:db8:cafe::17]:4711\""}},
       "2001:db8:cafe::17",
       true},
      {"X-Forwarded-For before Forwarded",
       "127.0.0.9",
       {{"Forwarded", "for=203.0.113.5"}, {"X-Forwarded-For", "198.51.100.1"}},
       "198.51.100.1",
       true},
      {"a proxy in a trusted IPv6 network", "fd00::1", {{"X-Forwarded-For", "2001:db8::5"}}, "2001:db8::5", true},
      {"an IPv4-mapped peer", "::ffff:127.0.0.9", {{"X-Forwarded-For", "198.51.100.1"}}, "198.51.100.1", true},
      {"a peer outside the network", "11.0.0.1", {{"X-Forwarded-For", "198.51.100.1"}}, "11.0.0.1", false},
  };
  // One connection per peer, whose requests come in the table's order: what one request's fields
  // said never stays for the next.
  std::map<std::string, host::PeerClient> connections;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const ClientAddress client = ClientAddress::Of(each.peer, each.headers, proxies);
    EXPECT_EQ(client.Text(), each.client);
    EXPECT_EQ(client.Forwarded(), each.forwarded);
    const host::PeerClient& connection = connections.try_emplace(each.peer, each.peer, proxies).first->second;
    const ClientAddress on_connection = connection.Of(each.headers);
    EXPECT_EQ(on_connection.Text(), each.client) << "on the peer's connection";
    EXPECT_EQ(on_connection.Forwarded(), each.forwarded) << "on the peer's connection";
    // The bounds count by key, so both ways of finding the client have to agree on it, not just on
    // the text.
    EXPECT_EQ(on_connection.Key(), client.Key()) << "on the peer's connection";
  }
  EXPECT_EQ(ClientAddress::Of("127.0.0.9", {{"X-Forwarded-For", "198.51.100.1"}}, TrustedProxies()).Text(), "127.0.0.9")
      << "no proxy is trusted unless named";
}

// An IPv4 address is its own key, also when written as IPv4-mapped. An IPv6 address is cut to its
// first 64 bits, so 2001:db8:1:2:aaaa:bbbb:cccc:dddd counts as 2001:db8:1:2::/64. Text that is no
// address is kept unchanged as its key.
TEST(ClientAddressTest, AnIpv6AddressCountsByItsNetwork) {
  const struct Case {
    const char* address;
    const char* key;
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:DB8:1:2::1", "2001:db8:1:2::/64"},
      {"::1", "::/64"},
      {"not an address", "not an address"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.address);
    EXPECT_EQ(platform::AddressKey(each.address).Text(), each.key);
  }
  // The two differ only in the last group, behind the 64 bits, and share a key; the next pair
  // differs in the fourth group, inside them, and does not.
  EXPECT_EQ(ClientAddress::Direct("2001:db8:1:2::7").Key(), ClientAddress::Direct("2001:db8:1:2::8").Key());
  EXPECT_NE(ClientAddress::Direct("2001:db8:1:2::7").Key(), ClientAddress::Direct("2001:db8:1:3::7").Key());
}

TEST(ClientAddressTest, TrustedProxiesTakeAddressesAndNetworksOnly) {
  // A host name is refused, as is a prefix longer than the address (32 bits for IPv4, 128 for
  // IPv6), one left out after the slash, or one that is no number.
  for (const char* bad : {"proxy.example", "10.0.0.0/33", "fd00::/129", "10.0.0.0/", "10.0.0.0/x", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TrustedProxies({bad}), std::invalid_argument);
  }
  // The network of every IPv4 address must not let IPv6 peers in: those are measured against
  // 2001:db8::/32 alone, which holds 2001:db8:ffff::1 but not 2001:db9::1.
  const TrustedProxies proxies({"192.168.4.0/22", "2001:db8::/32", "0.0.0.0/0"});
  EXPECT_TRUE(proxies.Trusts("192.168.7.255"));
  EXPECT_TRUE(proxies.Trusts("8.8.8.8")) << "0.0.0.0/0 is every IPv4 address";
  EXPECT_TRUE(proxies.Trusts("2001:db8:ffff::1"));
  EXPECT_FALSE(proxies.Trusts("2001:db9::1"));
  // Unlike a bad entry in the list, a peer that is no address does not throw; it is just not
  // trusted.
  EXPECT_FALSE(proxies.Trusts("garbage"));
}

}  // namespace
