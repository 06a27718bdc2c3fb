// src/frame/kept_prefixes.cpp: the skin's prefix and postfix answers, kept per address (see kept_prefixes.h).
#include "frame/kept_prefixes.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/http/http_fetch.h"

namespace pelko {
namespace {

// More addresses than any installation's skins name: past it the kept answers start anew.
constexpr std::size_t kMaxAddresses = 64;

std::string FetchWithinLimits(const std::string& address, int timeout_seconds, std::size_t max_bytes) {
  // A redirect could lead to a site the installation does not allow: it is not followed.
  return platform::HttpGet(address,
                           {.timeout_seconds = timeout_seconds, .follow_redirects = false, .max_bytes = max_bytes});
}

}  // namespace

KeptPrefixes::KeptPrefixes()
    : KeptPrefixes(&FetchWithinLimits, &platform::WebOrigin, &std::chrono::steady_clock::now) {}

KeptPrefixes::KeptPrefixes(Fetch fetch, OriginOf origin_of, Clock clock)
    : fetch_(std::move(fetch)), origin_of_(std::move(origin_of)), clock_(std::move(clock)) {}

std::string KeptPrefixes::Answer(const std::string& address, const PrefixRules& rules) {
  const std::optional<std::string> origin = origin_of_(address);
  if (!origin || std::find(rules.origins.begin(), rules.origins.end(), *origin) == rules.origins.end()) return {};

  std::unique_lock lock(mutex_);
  const auto now = clock_();
  auto found = kept_.find(address);
  if (found != kept_.end() && (found->second.fetching || now - found->second.fetched < rules.interval)) {
    return found->second.answer;
  }
  if (found == kept_.end()) {
    if (kept_.size() >= kMaxAddresses) kept_.clear();
    found = kept_.emplace(address, Kept{}).first;
  }
  found->second.fetching = true;
  found->second.fetched = now;
  lock.unlock();

  std::optional<std::string> answer;
  try {
    answer = fetch_(address, rules.timeout_seconds, kMaxBytes);
  } catch (const std::exception&) {
    // Unreachable, too slow, too long or redirected: the answer kept before serves on.
  }

  lock.lock();
  Kept& kept = kept_[address];
  kept.fetching = false;
  kept.fetched = now;
  if (answer) kept.answer = std::move(*answer);
  return kept.answer;
}

}  // namespace pelko
