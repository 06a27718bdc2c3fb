// src/frame/kept_prefixes.h: the skin's page prefix and postfix, fetched from allowed sites only and
// at most once per interval.
//
// The skin names an address (URL_Prefix, URL_Postfix) whose answer the frame writes into its
// pages as it stands. It is fetched only when the address is http or https and its origin is one
// the installation allows (none by default), with the installation's short time-out, without
// following redirects, and bounded in size; one answer then serves every page for the interval,
// and while one request fetches anew the others write the answer kept before. A fetch that fails
// keeps the answer before it (none: nothing is written) until the next interval. One KeptPrefixes
// lives with the database file (db::SharedWithFile); the fetch and the clock are parameters so
// that tests set them. Safe from several threads. Layer: frame (Pelko).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelko {

// What the installation allows (Installation's page_prefix_* and http_fetch_timeout_seconds).
struct PrefixRules {
  std::vector<std::string> origins;  // "scheme://host:port", as platform::WebOrigin gives them
  std::chrono::seconds interval{300};
  int timeout_seconds = 2;
};

class KeptPrefixes {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Gets the address within the limits (raises on any failure); the origin of an address.
  using Fetch = std::function<std::string(const std::string& address, int timeout_seconds, std::size_t max_bytes)>;
  using OriginOf = std::function<std::optional<std::string>(const std::string& address)>;

  KeptPrefixes();  // platform::HttpGet and platform::WebOrigin, the steady clock
  KeptPrefixes(Fetch fetch, OriginOf origin_of, Clock clock);

  // The longest answer written into a page.
  static constexpr std::size_t kMaxBytes = 256 * 1024;

  // What to write for the skin's `address` (trimmed): "" when the rules do not allow it.
  std::string Answer(const std::string& address, const PrefixRules& rules);

 private:
  struct Kept {
    std::string answer;
    std::chrono::steady_clock::time_point fetched;
    bool fetching = false;
  };

  const Fetch fetch_;
  const OriginOf origin_of_;
  const Clock clock_;
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;  // by address: the skins' own, a few (bounded all the same)
};

}  // namespace pelko
