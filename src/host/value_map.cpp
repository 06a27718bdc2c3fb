// src/host/value_map.cpp: case-insensitive named values (see value_map.h).
#include "host/value_map.h"

#include <cstdint>
#include <cstring>

#include "platform/value/ascii.h"

namespace host {

std::size_t ValueMap::FoldedHash::operator()(std::string_view name) const {
  // A letter and its other case differ in the bit 0x20 alone, so with that bit set in every byte
  // names that differ only in letter case hash alike; eight bytes are taken at a time. Other names
  // may meet too ("A@" and "a`"): the hash need not tell them apart, FoldedEqual does.
  constexpr std::uint64_t kCaseBits = 0x2020202020202020ull;
  constexpr std::uint64_t kMix = 0xff51afd7ed558ccdull;
  std::uint64_t hash = name.size() * 0x9e3779b97f4a7c15ull;
  const auto add = [&hash](std::uint64_t word) {
    hash = (hash ^ (word | kCaseBits)) * kMix;
    hash ^= hash >> 32;
  };
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    add(word);
  }
  if (at < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, name.size() - at);
    add(word);
  }
  return static_cast<std::size_t>(hash);
}

vb::Variant ValueMap::Get(std::string_view name) const {
  auto found = values_.find(name);
  return found == values_.end() ? vb::Variant() : found->second.value;
}

void ValueMap::Set(std::string_view name, vb::Variant value) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    it = values_.emplace(platform::AsciiLower(name), Entry{std::string(name), vb::Variant()}).first;
  } else {
    bytes_ -= EntryBytes(it->first, it->second);
  }
  it->second.value = std::move(value);
  bytes_ += EntryBytes(it->first, it->second);
  ++changes_;
}

void ValueMap::Remove(std::string_view name) {
  auto found = values_.find(name);
  if (found == values_.end()) return;
  bytes_ -= EntryBytes(found->first, found->second);
  values_.erase(found);
  ++changes_;
}

bool ValueMap::Contains(std::string_view name) const { return values_.contains(name); }

std::size_t ValueMap::EntryBytes(const std::string& key, const Entry& entry) {
  constexpr std::size_t kPerValue = 96;  // the map node, the key and the variant
  std::size_t bytes = kPerValue + key.size() + entry.name.size();
  if (entry.value.IsText()) bytes += entry.value.TextValue().size();
  return bytes;
}

std::vector<std::string> ValueMap::Names() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto& [key, entry] : values_) names.push_back(entry.name);
  return names;
}

}  // namespace host
