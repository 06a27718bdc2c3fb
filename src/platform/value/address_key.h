// src/platform/value/address_key.h: `AddressKey`, what every per-address bound counts a client by.
//
// A client address's text (REMOTE_ADDR, a connection's peer) becomes its key by one rule: an IPv4
// address is itself, an IPv4-mapped IPv6 one (::ffff:a.b.c.d) the IPv4 address, any other IPv6
// address its /64 network ("2001:db8:1:2::/64", one subscriber's network: whoever holds one holds
// all of its 2^64 addresses), and a text that is no address stays as it is ("" counts nothing).
// The tables of the per-address bounds (the sign-in throttle, the forgotten-password dialogue,
// the hash queue, the connections per address) take an AddressKey, never a text, so that none
// can key by the raw address. Also the address parsing that the rule and the host's trusted
// proxies share. Layer: platform (Tessel).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An IPv4 address as IPv4-mapped IPv6, or an IPv6 address: 16 bytes in network order.
using AddressBytes = std::array<std::uint8_t, 16>;

// The bytes of an IPv4 or IPv6 address text; nothing for any other text.
std::optional<AddressBytes> ParseAddress(std::string_view text);
// Whether the bytes are an IPv4 address (IPv4-mapped).
bool IsMappedV4(const AddressBytes& bytes);
// The address's usual text: an IPv4 one dotted, an IPv6 one in its shortest form.
std::string WrittenAddress(const AddressBytes& bytes);

class AddressKey {
 public:
  AddressKey() = default;  // the key of no address: counts nothing
  // The key of an address text, by the rule above. Implicit on purpose: a text handed to a table
  // becomes its key by this rule and no other.
  AddressKey(std::string_view address);  // NOLINT(google-explicit-constructor)
  AddressKey(const std::string& address) : AddressKey(std::string_view(address)) {}  // NOLINT
  AddressKey(const char* address) : AddressKey(std::string_view(address)) {}         // NOLINT

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  friend bool operator==(const AddressKey&, const AddressKey&) = default;

 private:
  std::string text_;
};

}  // namespace platform
