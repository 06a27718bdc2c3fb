// src/host/client_address.h: `ClientAddress`, the one address of a request's client that every
// per-address rule counts, logs and bounds; and `TrustedProxies`, the peers trusted to say it.
//
// A direct client's address is its connection's peer. A peer that is a trusted proxy (the settings
// file's `trusted_proxies`: addresses and CIDR ranges) says whom it forwards for: the client is the
// last hop of `X-Forwarded-For` (every such field in order), or without one of `Forwarded`'s
// `for=` (RFC 7239), that is not itself a trusted proxy. From every other peer both fields are
// ignored, so a client cannot name itself another address. The address is made once per request by
// the HTTP layer and passed on whole: the sign-in throttle, the forgotten-password dialogue, the
// hash queue, the owner of a request's work and the logs read it, never the peer. Its key
// (platform::AddressKey) groups an IPv6 address by its /64 (one subscriber's network), an
// IPv4-mapped one as the IPv4 address.
// Layer: host (Tessel).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/request.h"
#include "platform/value/address_key.h"

namespace host {

// A list of proxy addresses and networks ("127.0.0.1 10.0.0.0/8 ::1 fd00::/8").
class TrustedProxies {
 public:
  TrustedProxies() = default;
  // Raises std::invalid_argument naming an entry that is no address or network.
  explicit TrustedProxies(const std::vector<std::string>& entries);

  bool Empty() const { return ranges_.empty(); }
  // Whether `address` (a textual IPv4 or IPv6 address) lies in one of the ranges.
  bool Trusts(std::string_view address) const;

 private:
  struct Range {
    std::array<std::uint8_t, 16> bytes{};  // IPv4 as IPv4-mapped IPv6
    int prefix = 128;
  };
  std::vector<Range> ranges_;
};

class ClientAddress {
 public:
  ClientAddress() = default;
  // The client of a request from `peer` (its connection's address) with `headers`.
  static ClientAddress Of(std::string_view peer, const NameValueList& headers, const TrustedProxies& proxies);
  // A direct client (no request read yet: a connection).
  static ClientAddress Direct(std::string_view peer);

  // The address as the logs and REMOTE_ADDR show it.
  const std::string& Text() const { return text_; }
  // What per-address bounds count it by (platform::AddressKey: an IPv6 address by its /64).
  const platform::AddressKey& Key() const { return key_; }
  // Whether a trusted proxy named it (false: the peer itself).
  bool Forwarded() const { return forwarded_; }

 private:
  ClientAddress(std::string text, bool forwarded);
  std::string text_;
  platform::AddressKey key_;
  bool forwarded_ = false;
};

// The clients of the requests on one connection: its peer's own address, found once for the
// connection, when the peer is no trusted proxy; else each request's (ClientAddress::Of).
class PeerClient {
 public:
  PeerClient(std::string peer, const TrustedProxies& proxies);

  // The connection's peer address, as the socket gives it.
  const std::string& Peer() const { return peer_; }
  // Whether the peer is a trusted proxy.
  bool Proxy() const { return proxy_; }
  // The peer as a direct client (its address written as ClientAddress::Direct writes it).
  const ClientAddress& Direct() const { return direct_; }
  // The client of a request with `headers` on the connection: ClientAddress::Of.
  ClientAddress Of(const NameValueList& headers) const {
    return proxy_ ? ClientAddress::Of(peer_, headers, *proxies_) : direct_;
  }

 private:
  std::string peer_;
  const TrustedProxies* proxies_;
  bool proxy_;
  ClientAddress direct_;
};

}  // namespace host
