// src/host/value_map.cpp: case-insensitive named values (see value_map.h).
#include "host/value_map.h"

#include "platform/value/ascii.h"

namespace host {

std::size_t ValueMap::FoldedHash::operator()(std::string_view name) const {
  std::size_t hash = 14695981039346656037ull;  // FNV-1a of the folded name
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(platform::AsciiLower(c));
    hash *= 1099511628211ull;
  }
  return hash;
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
}

void ValueMap::Remove(std::string_view name) {
  auto found = values_.find(name);
  if (found == values_.end()) return;
  bytes_ -= EntryBytes(found->first, found->second);
  values_.erase(found);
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
