// src/platform/value/failure_counts.cpp: counts of failed attempts per key, forgotten after a window.
#include "platform/value/failure_counts.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kSweepBuckets = 512;  // buckets of the table one Sweep looks through

}  // namespace

FailureCounts::FailureCounts(std::chrono::seconds window, std::size_t max_keys, SteadyClock clock)
    : window_(window), max_keys_(std::max<std::size_t>(1, max_keys)), clock_(std::move(clock)) {}

bool FailureCounts::Forgotten(const Entry& entry, std::chrono::steady_clock::time_point now) const {
  return now - entry.latest >= window_;
}

int FailureCounts::Count(std::string_view key) const {
  if (key.empty()) return 0;
  const std::lock_guard lock(mutex_);
  const auto found = entries_->find(key);
  if (found == entries_->end() || Forgotten(found->second, clock_())) return 0;
  return found->second.count;
}

void FailureCounts::Add(std::string_view key) {
  if (key.empty()) return;
  const auto now = clock_();
  const std::lock_guard lock(mutex_);
  auto found = entries_->find(key);
  if (found == entries_->end()) {
    MakeRoom(now);
    found = entries_->emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).first;
  }
  Entry& entry = found->second;
  if (Forgotten(entry, now)) entry.count = 0;
  ++entry.count;
  entry.latest = now;
}

void FailureCounts::Clear(std::string_view key) {
  const std::lock_guard lock(mutex_);
  const auto found = entries_->find(key);
  if (found != entries_->end()) Erase(found);
}

void FailureCounts::Undo(std::string_view key) {
  const std::lock_guard lock(mutex_);
  const auto found = entries_->find(key);
  if (found == entries_->end()) return;
  if (--found->second.count <= 0) Erase(found);
}

void FailureCounts::Sweep() {
  const auto now = clock_();
  const std::lock_guard lock(mutex_);
  const std::size_t buckets = entries_->bucket_count();
  if (sweep_bucket_ >= buckets) sweep_bucket_ = 0;
  const std::size_t end = std::min(buckets, sweep_bucket_ + kSweepBuckets);
  for (; sweep_bucket_ < end; ++sweep_bucket_) {
    // Erasing leaves the buckets as they are (only an insertion rehashes): the walk stays valid.
    for (auto entry = entries_->begin(sweep_bucket_); entry != entries_->end(sweep_bucket_);) {
      const auto forgotten = entry++;
      if (Forgotten(forgotten->second, now)) entries_->erase(entries_->find(forgotten->first));
    }
  }
  entries_.ReleaseIfEmpty();
}

std::size_t FailureCounts::Size() const {
  const std::lock_guard lock(mutex_);
  return entries_->size();
}

void FailureCounts::Erase(Entries::iterator entry) {
  entries_->erase(entry);
  entries_.ReleaseIfEmpty();
}

void FailureCounts::MakeRoom(std::chrono::steady_clock::time_point now) {
  if (entries_->size() < max_keys_) return;
  std::erase_if(*entries_, [&](const auto& item) { return Forgotten(item.second, now); });
  if (entries_->size() < max_keys_) return;
  const auto oldest = std::min_element(entries_->begin(), entries_->end(),
                                       [](const auto& a, const auto& b) { return a.second.latest < b.second.latest; });
  entries_->erase(oldest);
}

}  // namespace platform
