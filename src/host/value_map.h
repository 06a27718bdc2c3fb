// src/host/value_map.h: a collection of named values whose names match without regard to case.
//
// The session and application objects keep their values in one; names are folded for ASCII
// letters ("User_ID" and "User_Id" are one value) and the first spelling given is kept for
// listing. Not synchronised: its owner locks. Layer: host (Tessel).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value/ascii.h"
#include "platform/value/variant.h"

namespace host {

class ValueMap {
 public:
  // The value by name; Empty when absent.
  vb::Variant Get(std::string_view name) const;
  void Set(std::string_view name, vb::Variant value);
  void Remove(std::string_view name);
  bool Contains(std::string_view name) const;
  void Clear() {
    values_.clear();
    bytes_ = 0;
    ++changes_;
  }
  bool IsEmpty() const { return values_.empty(); }
  std::size_t Size() const { return values_.size(); }
  // About the memory the values take: names, texts and a fixed share per value (kept as the
  // values change, not counted at each call).
  std::size_t Bytes() const { return bytes_; }
  // The names as first given, in no particular order.
  std::vector<std::string> Names() const;
  // A count that moves with every Set, Remove and Clear: a reader that kept values it read may
  // use them while the count stands (the frame keeps the session values it reads so).
  std::uint64_t Changes() const { return changes_; }

 private:
  struct Entry {
    std::string name;
    vb::Variant value;
  };
  // Keys are folded names; a name is looked up in any letter case without a folded copy of it.
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return platform::SameIgnoringCase(a, b); }
  };
  static std::size_t EntryBytes(const std::string& key, const Entry& entry);

  std::unordered_map<std::string, Entry, FoldedHash, FoldedEqual> values_;
  std::size_t bytes_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace host
