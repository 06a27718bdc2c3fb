// src/platform/http/http_fetch.cpp: the HTTP GET on libcurl's easy interface.
//
// Owns the one-time libcurl set-up and one easy handle per call. Layer: platform (Tessel).
#include "platform/http/http_fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/threads/idle_wait.h"
#include "platform/value/ascii.h"
#include "platform/value/runtime_error.h"

namespace platform {

namespace {

// Fetches a web address with a blocking libcurl transfer and reduces an address to its origin.
// HttpGet checks the scheme, makes sure libcurl is set up, configures a handle of its own and runs
// the transfer, during which AppendBody gathers the answer in a Body on HttpGet's stack. Failures
// leave through Fail as an exception, while WebOrigin returns nothing instead. The only state
// shared between calls is the set-up flag.
struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// Concurrent first callers wait here until the set-up has finished, so no handle is made before
// it.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// The answer's body, up to its bound.
struct Body {
  std::string text;
  std::size_t max_bytes = 0;
  bool too_long = false;
};

// Called by libcurl for each piece received. With a bound of 10 and 8 bytes held, a piece of 2 is
// taken, but one of 3 is refused whole. Returning fewer bytes than were given makes libcurl abort
// the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  Body& body = *static_cast<Body*>(user);
  const std::size_t bytes = size * count;
  if (body.max_bytes != 0 && body.text.size() + bytes > body.max_bytes) {
    body.too_long = true;
    return 0;  // ends the transfer
  }
  body.text.append(data, bytes);
  return bytes;
}

[[noreturn]] void Fail(const std::string& url, const std::string& why) {
  throw vb::RuntimeError(vb::kErrHttp, "HTTP GET \"" + url + "\" failed: " + why);
}

bool HasWebScheme(const std::string& url) {
  auto starts = [&](std::string_view prefix) {
    return platform::SameIgnoringCase(std::string_view(url).substr(0, prefix.size()), prefix);
  };
  return starts("http://") || starts("https://");
}

}  // namespace

std::string HttpGet(const std::string& url, const HttpGetLimits& limits) {
  if (!HasWebScheme(url)) Fail(url, "only http and https addresses can be fetched");
  // Raised to at least 1 because libcurl takes a zero time-out as no limit.
  const long timeout_seconds = limits.timeout_seconds < 1 ? 1L : static_cast<long>(limits.timeout_seconds);
  GlobalInitOnce();
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) Fail(url, "the HTTP client could not be created");
  CURL* curl = handle.get();
  Body body{.max_bytes = limits.max_bytes};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, limits.follow_redirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its time-outs, which would affect the whole
  // multi-threaded process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode result = [curl] {
    const IdleWait idle;  // waiting on the other server: the page's turn goes to another request
    return curl_easy_perform(curl);
  }();
  // Tested before the result, because the abort in AppendBody also shows up there, as a general
  // write error.
  if (body.too_long) Fail(url, "the answer is longer than " + std::to_string(limits.max_bytes) + " bytes");
  if (result != CURLE_OK) {
    Fail(url, error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(result)));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (!limits.follow_redirects && status >= 300 && status < 400) Fail(url, "the answer redirects elsewhere");
  return std::move(body.text);
}

std::optional<std::string> WebOrigin(const std::string& url) {
  if (!HasWebScheme(url)) return std::nullopt;
  std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  std::string parts[3];
  const CURLUPart wanted[3] = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
  for (int i = 0; i < 3; ++i) {
    char* part = nullptr;
    if (curl_url_get(handle.get(), wanted[i], &part, CURLU_DEFAULT_PORT) != CURLUE_OK || part == nullptr) {
      return std::nullopt;
    }
    // Copied first, since the string belongs to libcurl's allocator and is freed next.
    parts[i] = part;
    curl_free(part);
  }
  for (std::string* part : {&parts[0], &parts[1]}) *part = platform::AsciiLower(*part);
  if (parts[1].empty()) return std::nullopt;
  return parts[0] + "://" + parts[1] + ":" + parts[2];
}

}  // namespace platform
