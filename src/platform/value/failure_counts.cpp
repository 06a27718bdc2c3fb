// src/platform/value/failure_counts.cpp: counts of failed attempts per key, forgotten after a window.
#include "platform/value/failure_counts.h"

#include <algorithm>

namespace platform {
namespace {

// Keeps failure counts in a hash table beside a list that holds the same keys, oldest failure
// first. Add creates or refreshes an entry and leaves its key at the back of the list; Count reads
// an entry and takes an expired one as zero; MakeRoom and Sweep drop from the front. Table and
// list change together under one mutex, and removals go through Erase, so neither keeps a key the
// other has lost.
constexpr std::size_t kSweepEntries = 4096;  // forgotten entries one Sweep drops at most

}  // namespace

// A limit of zero becomes one, so a full table has an entry for MakeRoom to drop.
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
    // Room is made before the insertion, so the new entry cannot be the one dropped.
    MakeRoom();
    found = entries_->emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).first;
    // The list may point at the key inside the table, because an unordered_map does not move its
    // elements when it rehashes.
    found->second.place = order_.insert(order_.end(), &found->first);
  } else {
    order_.splice(order_.end(), order_, found->second.place);  // now the latest
  }
  Entry& entry = found->second;
  // An expired count restarts before the increment: five old failures and a new one give 1, not 6.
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
  for (std::size_t dropped = 0; dropped < kSweepEntries && !order_.empty(); ++dropped) {
    const auto oldest = entries_->find(*order_.front());
    if (!Forgotten(oldest->second, now)) break;  // nor is any later one
    Erase(oldest);
  }
}

std::size_t FailureCounts::Size() const {
  const std::lock_guard lock(mutex_);
  return entries_->size();
}

void FailureCounts::Erase(Entries::iterator entry) {
  // The list node goes first: its iterator lives in the table entry, and its memory in the pool
  // that ReleaseIfEmpty may give back.
  order_.erase(entry->second.place);
  entries_->erase(entry);
  entries_.ReleaseIfEmpty();
}

void FailureCounts::MakeRoom() {
  if (entries_->size() < max_keys_) return;
  Erase(entries_->find(*order_.front()));  // the oldest failure, a forgotten one if any is
}

}  // namespace platform
