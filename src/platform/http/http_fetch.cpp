// src/platform/http/http_fetch.cpp: the HTTP GET on libcurl's easy interface.
//
// Owns the one-time libcurl set-up and one easy handle per call. Layer: platform (Tessel).
#include "platform/http/http_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "platform/threads/idle_wait.h"
#include "platform/value/runtime_error.h"

namespace platform {

namespace {

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

[[noreturn]] void Fail(const std::string& url, const std::string& why) {
  throw vb::RuntimeError(vb::kErrHttp, "HTTP GET \"" + url + "\" failed: " + why);
}

bool HasWebScheme(const std::string& url) {
  auto starts = [&](const char* prefix) {
    const std::string p(prefix);
    if (url.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

std::string HttpGet(const std::string& url, int timeout_seconds) {
  if (!HasWebScheme(url)) Fail(url, "only http and https addresses can be fetched");
  if (timeout_seconds < 1) timeout_seconds = 1;
  GlobalInitOnce();
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) Fail(url, "the HTTP client could not be created");
  CURL* curl = handle.get();
  std::string body;
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout_seconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout_seconds));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode result = [curl] {
    const IdleWait idle;  // waiting on the other server: the page's turn goes to another request
    return curl_easy_perform(curl);
  }();
  if (result != CURLE_OK) {
    Fail(url, error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(result)));
  }
  return body;
}

}  // namespace platform
