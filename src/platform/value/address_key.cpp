// src/platform/value/address_key.cpp: address texts parsed and written, and the key of a client address.
#include "platform/value/address_key.h"

#include <arpa/inet.h>

namespace platform {

std::optional<AddressBytes> ParseAddress(std::string_view text) {
  // 45 characters is the longest IPv6 text, one that ends in a dotted IPv4 part.
  if (text.empty() || text.size() > 45) return std::nullopt;
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string terminated(text);
  AddressBytes bytes{};
  in_addr v4{};
  if (::inet_pton(AF_INET, terminated.c_str(), &v4) == 1) {
    // Bytes 0 to 9 are already zero, so IPv4 bytes 10, 1, 2, 3 become ten zeros, ff, ff, 10, 1, 2,
    // 3: the same as the mapped IPv6 spelling gives.
    bytes[10] = bytes[11] = 0xff;
    const auto* four = reinterpret_cast<const std::uint8_t*>(&v4.s_addr);
    for (int i = 0; i < 4; ++i) bytes[12 + i] = four[i];
    return bytes;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, terminated.c_str(), &v6) == 1) {
    for (int i = 0; i < 16; ++i) bytes[i] = v6.s6_addr[i];
    return bytes;
  }
  return std::nullopt;
}

bool IsMappedV4(const AddressBytes& bytes) {
  for (int i = 0; i < 10; ++i) {
    if (bytes[i] != 0) return false;
  }
  return bytes[10] == 0xff && bytes[11] == 0xff;
}

std::string WrittenAddress(const AddressBytes& bytes) {
  char text[INET6_ADDRSTRLEN] = {};
  if (IsMappedV4(bytes)) {
    ::inet_ntop(AF_INET, bytes.data() + 12, text, sizeof text);
  } else {
    ::inet_ntop(AF_INET6, bytes.data(), text, sizeof text);
  }
  return text;
}

AddressKey::AddressKey(std::string_view address) {
  const std::optional<AddressBytes> bytes = ParseAddress(address);
  if (!bytes) {
    text_ = std::string(address);
    return;
  }
  if (IsMappedV4(*bytes)) {
    text_ = WrittenAddress(*bytes);
    return;
  }
  AddressBytes network = *bytes;
  // Bytes 8 to 15 are the lower 64 bits; with them zeroed, addresses that differ only there give
  // the same text and share one key.
  for (int i = 8; i < 16; ++i) network[i] = 0;
  text_ = WrittenAddress(network) + "/64";
}

}  // namespace platform
