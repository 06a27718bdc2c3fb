// src/platform/http/http_fetch.h: a synchronous HTTP GET, as the pages fetch a page prefix.
//
// Stands in for the platform's HTTP client object in the one way the pages use it: get an
// address and take the answer's text, whatever its status. The wait and the answer's size are
// bounded; a failure, a time-out or an answer past its bound raises vb::RuntimeError(kErrHttp)
// naming the address, which the caller may trap. Only http and https addresses are fetched
// (redirects too, when they are followed). Layer: platform (Tessel), libcurl.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

struct HttpGetLimits {
  int timeout_seconds = 5;       // the whole fetch (callers pass http_fetch_timeout_seconds)
  bool follow_redirects = true;  // up to five; false: an answer that redirects raises
  std::size_t max_bytes = 0;     // an answer body longer than this raises (0: no bound)
};

// The body of the answer to GET `url` (any status but a redirect's: a 404 page is returned like
// a 200 page).
std::string HttpGet(const std::string& url, const HttpGetLimits& limits);

// The origin "scheme://host:port" of an http or https address as the fetch reads it: scheme and
// host in lower case, the scheme's default port when the address names none. Nothing for any
// other text (another scheme, no host, a malformed address).
std::optional<std::string> WebOrigin(const std::string& url);

}  // namespace platform
