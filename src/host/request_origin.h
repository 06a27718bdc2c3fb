// src/host/request_origin.h: whether a request shows that it comes from a page of this site.
//
// A browser tells where a request comes from by Sec-Fetch-Site; an older one only by Origin or
// Referer. This site is the whole origin of the request's own address: scheme (the installation
// serves http or https), host and port, the port a scheme's default when the Host header names
// none. Layer: host (Tessel).
#pragma once

#include <string_view>

namespace host {

struct RequestOrigin {
  std::string_view fetch_site;  // Sec-Fetch-Site, "" when absent
  std::string_view origin;      // Origin, "" when absent
  std::string_view referer;     // Referer, "" when absent
  std::string_view host;        // Host, the request's own address
  bool https = false;           // the installation is served over https
};

enum class EvidenceRule {
  kRequired,  // a request that shows nothing of where it comes from is refused
  kOptional,  // only a request that names another site (or "null") is refused
};

// Why the request is not taken as coming from this site ("" when it is): "cross-site request",
// "same-site request", "origin null", "another origin" or "origin unknown". `typed_allowed` lets
// Sec-Fetch-Site "none" (an address typed or bookmarked by the user) pass.
std::string_view ForeignRequestReason(const RequestOrigin& request, EvidenceRule rule, bool typed_allowed);

}  // namespace host
