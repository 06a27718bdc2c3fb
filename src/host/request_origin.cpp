// src/host/request_origin.cpp: whether a request shows that it comes from a page of this site.
#include "host/request_origin.h"

#include <optional>
#include <string>

#include "host/value_map.h"
#include "platform/value/ascii.h"

namespace host {
namespace {

struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Origin&) const = default;
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Host and port of an authority "[user@]host[:port]" or "[v6][:port]"; the scheme's default port
// when it names none. Nothing for an empty host.
std::optional<Origin> FromAuthority(std::string scheme, std::string_view authority) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  const auto close = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
  const auto colon = authority.find(':', close == std::string_view::npos ? 0 : close);
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  if (port.empty()) port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
  return Origin{std::move(scheme), platform::AsciiLower(host), std::string(port)};
}

// The origin of an absolute address "scheme://authority/...": nothing for any other text.
std::optional<Origin> FromAddress(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return std::nullopt;
  const std::string_view rest = address.substr(scheme_end + 3);
  return FromAuthority(platform::AsciiLower(address.substr(0, scheme_end)), rest.substr(0, rest.find_first_of("/?#")));
}

}  // namespace

std::string_view ForeignRequestReason(const RequestOrigin& request, EvidenceRule rule, bool typed_allowed) {
  const std::string_view fetch_site = Trimmed(request.fetch_site);
  if (!fetch_site.empty()) {
    if (platform::SameIgnoringCase(fetch_site, "same-origin")) return {};
    if (platform::SameIgnoringCase(fetch_site, "none") && typed_allowed) return {};
    return platform::SameIgnoringCase(fetch_site, "same-site") ? "same-site request" : "cross-site request";
  }
  const std::string_view origin = Trimmed(request.origin);
  const std::string_view named = origin.empty() ? Trimmed(request.referer) : origin;
  if (named.empty()) return rule == EvidenceRule::kRequired ? "origin unknown" : "";
  if (platform::SameIgnoringCase(named, "null")) return "origin null";
  const auto own = FromAuthority(request.https ? "https" : "http", Trimmed(request.host));
  const auto other = FromAddress(named);
  const std::string_view unknown = rule == EvidenceRule::kRequired ? "origin unknown" : "";
  if (!own) return unknown;  // no address of its own to compare with
  if (!other) return origin.empty() ? unknown : "origin unknown";
  if (*own != *other) return "another origin";
  return {};
}

}  // namespace host
