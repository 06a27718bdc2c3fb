// src/platform/value/pooled_table.h: a table of long-lived small records in a memory pool of its own.
//
// A table that grows per client address, login id or connection and outlives the requests that
// fill it (the sign-in throttle's counts and places, the dialogue's limits, the connections per
// address) keeps its nodes, keys and buckets in a pool of its own
// (std::pmr::unsynchronized_pool_resource), so that they lie together in the pool's chunks. Made
// from the general heap instead, on whichever thread ran the request, each small record would sit
// among that request's freed memory and keep its page from going back to the system after a
// flood (malloc_trim gives back whole free pages only). When the table is empty, ReleaseIfEmpty
// gives the pool's memory back whole. Not thread-safe: the owner's lock guards the table and its
// pool together. Layer: platform values; one class template, `platform::PooledTable`, and the
// text-keyed map most tables are (`platform::PooledTextMap`).
#pragma once

#include <cstddef>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/value/no_copy.h"

namespace platform {

// Hash and equality of every text type alike (each as a std::string_view), so that a text-keyed
// table is searched by any text without a key made for the search.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

// `Table`: a std::pmr container (made from a std::pmr::memory_resource*).
template <typename Table>
class PooledTable : private platform::NoCopy {
 public:
  // `upstream`: where the pool takes its chunks (the general heap unless a test counts them).
  explicit PooledTable(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
      : pool_(upstream), table_(std::in_place, &pool_) {}

  Table& operator*() { return *table_; }
  const Table& operator*() const { return *table_; }
  Table* operator->() { return &*table_; }
  const Table* operator->() const { return &*table_; }

  // The pool, for records that a node holds apart from its key (a text in a value).
  std::pmr::memory_resource* Memory() { return &pool_; }

  // An empty table gives back all its memory (the pool's chunks and the buckets); a table
  // with records keeps it for the next ones.
  void ReleaseIfEmpty() {
    if (!table_->empty()) return;
    table_.reset();
    pool_.release();
    table_.emplace(&pool_);
  }

 private:
  std::pmr::unsynchronized_pool_resource pool_;
  std::optional<Table> table_;  // made anew after each release, so that its buckets go too
};

// A text-keyed table in its pool, searched by any text (find, count, contains).
template <typename Value>
using PooledTextMap = PooledTable<std::pmr::unordered_map<std::pmr::string, Value, TextHash, TextEqual>>;

}  // namespace platform
