// src/platform/value/failure_counts.h: counts of failed attempts per key (login id, user, client address).
//
// A key's count grows with each failure and is forgotten once no failure came for the window's
// length, or when cleared (a success). The entries stand in the order of their latest failure, so
// the table is bounded at a constant cost per key: when full, the entry whose latest failure is
// oldest goes (a forgotten one, when there is one); Sweep forgets the entries whose window has
// passed, oldest first and a bounded number a call, so that a flood's counts go when their window
// ends, whether or not other failures come. The entries and their keys live in a pool of the table's own
// (PooledTextMap), not among the freed memory of the pages that counted them, and the
// pool's memory goes back when the table empties. Thread-safe. The clock is a parameter so that
// tests set the time. Layer: platform (Tessel).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/value/pooled_table.h"

namespace platform {

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

class FailureCounts {
 public:
  FailureCounts(std::chrono::seconds window, std::size_t max_keys, SteadyClock clock);

  int Count(std::string_view key) const;  // 0 for an empty key
  void Add(std::string_view key);         // an empty key counts nothing
  void Clear(std::string_view key);
  void Undo(std::string_view key);  // one failure less (an attempt counted ahead that succeeded)
  // Forgets the entries whose window has passed among the next few (a bounded part of the table
  // per call, all of it over repeated calls). For the server's upkeep timer.
  void Sweep();
  std::size_t Size() const;  // entries kept, forgotten ones included until swept

 private:
  // The keys by their latest failure, oldest first (each a key of the table, which keeps it in place).
  using Order = std::pmr::list<const std::pmr::string*>;
  struct Entry {
    int count = 0;
    std::chrono::steady_clock::time_point latest;
    Order::iterator place;  // in order_
  };
  using Entries = std::pmr::unordered_map<std::pmr::string, Entry, TextHash, TextEqual>;
  bool Forgotten(const Entry& entry, std::chrono::steady_clock::time_point now) const;
  void MakeRoom();                      // drops the entry whose latest failure is oldest when full; under the lock
  void Erase(Entries::iterator entry);  // under the lock

  const std::chrono::seconds window_;
  const std::size_t max_keys_;
  const SteadyClock clock_;
  mutable std::mutex mutex_;
  PooledTable<Entries> entries_;
  Order order_{entries_.Memory()};  // in the table's pool; empty whenever the table is
};

}  // namespace platform
