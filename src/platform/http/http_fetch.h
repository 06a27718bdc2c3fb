// src/platform/http/http_fetch.h: a synchronous HTTP GET, as the pages fetch a page prefix.
//
// Stands in for the platform's HTTP client object in the one way the pages use it: get an
// address and take the answer's text, whatever its status. The wait is bounded; a failure or
// a time-out raises vb::RuntimeError(kErrHttp) naming the address, which the caller may trap.
// Only http and https addresses are fetched (redirects too). Layer: platform (Tessel), libcurl.
#pragma once

#include <string>

namespace platform {

// The body of the answer to GET `url` (any status: a 404 page is returned like a 200 page).
// Gives up after `timeout_seconds` in all (callers pass http_fetch_timeout_seconds).
std::string HttpGet(const std::string& url, int timeout_seconds);

}  // namespace platform
