// src/session/failure_counts.h: counts of failed attempts per key (login id, user, client address).
//
// A key's count grows with each failure and is forgotten once no failure came for the window's
// length, or when cleared (a success). The table is bounded: when full, forgotten entries go
// first, then the entry whose latest failure is oldest. Thread-safe. The clock is a parameter so
// that tests set the time. Layer: session pages (Pelko).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pelko {

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

class FailureCounts {
 public:
  FailureCounts(std::chrono::seconds window, std::size_t max_keys, SteadyClock clock);

  int Count(std::string_view key) const;  // 0 for an empty key
  void Add(std::string_view key);         // an empty key counts nothing
  void Clear(std::string_view key);
  void Undo(std::string_view key);  // one failure less (an attempt counted ahead that succeeded)

 private:
  struct Entry {
    int count = 0;
    std::chrono::steady_clock::time_point latest;
  };
  bool Forgotten(const Entry& entry, std::chrono::steady_clock::time_point now) const;
  void MakeRoom(std::chrono::steady_clock::time_point now);

  const std::chrono::seconds window_;
  const std::size_t max_keys_;
  const SteadyClock clock_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace pelko
