// src/host/client_address.cpp: the client's address of a request, direct or named by a trusted proxy.
#include "host/client_address.h"

#include <optional>
#include <stdexcept>

#include "platform/value/ascii.h"

namespace host {
namespace {

using Bytes = platform::AddressBytes;
using platform::IsMappedV4;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The address of a forwarded hop as a proxy writes it: "192.0.2.1", "2001:db8::1", and in a
// Forwarded field also "192.0.2.1:4711", "[2001:db8::1]:4711" and quoted forms.
std::optional<Bytes> HopAddress(std::string_view hop) {
  hop = Trimmed(hop);
  if (hop.size() >= 2 && hop.front() == '"' && hop.back() == '"') hop = hop.substr(1, hop.size() - 2);
  if (hop.starts_with('[')) {
    const std::size_t close = hop.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return platform::ParseAddress(hop.substr(1, close - 1));
  }
  if (const auto parsed = platform::ParseAddress(hop)) return parsed;
  const std::size_t colon = hop.find(':');
  if (colon != std::string_view::npos && hop.find(':', colon + 1) == std::string_view::npos)
    return platform::ParseAddress(hop.substr(0, colon));  // an IPv4 address with a port
  return std::nullopt;
}

// The hops of every field named `name`, in order (fields joined as one list).
std::vector<std::string_view> Hops(const NameValueList& headers, std::string_view name) {
  std::vector<std::string_view> hops;
  for (const auto& [field, value] : headers) {
    if (!platform::SameIgnoringCase(field, name)) continue;
    std::string_view rest = value;
    for (;;) {
      const std::size_t comma = rest.find(',');
      hops.push_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return hops;
}

// The for= value of one element of a Forwarded field ("for=192.0.2.1;proto=https"), "" when none.
std::string_view ForwardedFor(std::string_view element) {
  std::string_view rest = element;
  for (;;) {
    const std::size_t semi = rest.find(';');
    const std::string_view pair = Trimmed(rest.substr(0, semi));
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && platform::SameIgnoringCase(Trimmed(pair.substr(0, eq)), "for"))
      return pair.substr(eq + 1);
    if (semi == std::string_view::npos) return {};
    rest.remove_prefix(semi + 1);
  }
}

}  // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const std::size_t slash = entry.find('/');
    const auto bytes = platform::ParseAddress(std::string_view(entry).substr(0, slash));
    if (!bytes) throw std::invalid_argument("\"" + entry + "\" is no address or network");
    Range range{*bytes, 128};
    if (slash != std::string::npos) {
      const std::string bits = entry.substr(slash + 1);
      const int most = IsMappedV4(*bytes) ? 32 : 128;
      if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(bits) > most)
        throw std::invalid_argument("\"" + entry + "\" is no address or network");
      range.prefix = std::stoi(bits) + (most == 32 ? 96 : 0);
    }
    ranges_.push_back(range);
  }
}

bool TrustedProxies::Trusts(std::string_view address) const {
  if (ranges_.empty()) return false;
  const auto bytes = platform::ParseAddress(address);
  if (!bytes) return false;
  for (const Range& range : ranges_) {
    bool inside = true;
    for (int bit = 0; bit < range.prefix && inside; bit += 8) {
      const int take = std::min(8, range.prefix - bit);
      const std::uint8_t mask = static_cast<std::uint8_t>(0xff << (8 - take));
      inside = ((*bytes)[bit / 8] & mask) == (range.bytes[bit / 8] & mask);
    }
    if (inside) return true;
  }
  return false;
}

ClientAddress::ClientAddress(std::string text, bool forwarded)
    : text_(std::move(text)), key_(text_), forwarded_(forwarded) {}

ClientAddress ClientAddress::Direct(std::string_view peer) {
  const auto bytes = platform::ParseAddress(peer);
  return ClientAddress(bytes ? platform::WrittenAddress(*bytes) : std::string(peer), false);
}

ClientAddress ClientAddress::Of(std::string_view peer, const NameValueList& headers, const TrustedProxies& proxies) {
  if (!proxies.Trusts(peer)) return Direct(peer);
  std::vector<std::string_view> hops = Hops(headers, "X-Forwarded-For");
  if (hops.empty()) {
    for (const std::string_view element : Hops(headers, "Forwarded")) hops.push_back(ForwardedFor(element));
  }
  // From the last hop back: the first that is no trusted proxy is the client. A hop that is no
  // address (a proxy's "unknown", an obfuscated name) ends the walk: behind it nothing is known,
  // so the last trusted hop before it counts as the client.
  std::string client(peer);
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    const auto bytes = HopAddress(*hop);
    if (!bytes) break;
    client = platform::WrittenAddress(*bytes);
    if (!proxies.Trusts(client)) return ClientAddress(client, true);
  }
  const auto bytes = platform::ParseAddress(client);
  return ClientAddress(bytes ? platform::WrittenAddress(*bytes) : client, client != peer);
}

PeerClient::PeerClient(std::string peer, const TrustedProxies& proxies)
    : peer_(std::move(peer)),
      proxies_(&proxies),
      proxy_(proxies.Trusts(peer_)),
      direct_(ClientAddress::Direct(peer_)) {}

}  // namespace host
