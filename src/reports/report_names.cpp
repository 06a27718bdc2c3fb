// src/reports/report_names.cpp: the file stems of report names.
#include "reports/report_names.h"

#include <algorithm>
#include <cstdint>

namespace pelko::reports {
namespace {

// FNV-1a, 64 bits: a hash that stays the same in every build, as a file name needs.
std::uint64_t StableHash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// `stem` cut to leave room for "-" and 16 hexadecimal digits of `hash`, and those.
std::string WithHash(std::string stem, std::uint64_t hash) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix = "-";
  for (int shift = 60; shift >= 0; shift -= 4) suffix += kHex[(hash >> shift) & 0xF];
  stem.resize(std::min(stem.size(), kLongestStem - suffix.size()));
  return stem + suffix;
}

// Every character other than a-z, A-Z, 0-9, "^" and "-" as "_" (one for a character of several bytes).
std::string PlainStem(std::string_view name) {
  std::string stem;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '^' || c == '-';
    if (kept) {
      stem += static_cast<char>(c);
      continue;
    }
    stem += '_';
    if (c >= 0xC0) {  // the continuation bytes of one character
      while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return stem;
}

// Whether `name` can be read back from its plain `stem`: each "_" of the stem stands for a blank
// of the name (never for a "_", which the stem of a blank would be too), every other character
// for itself.
bool StemSpellsName(std::string_view stem, std::string_view name) {
  if (stem.size() != name.size()) return false;
  for (std::size_t i = 0; i < stem.size(); ++i) {
    if (stem[i] == '_' ? name[i] != ' ' : stem[i] != name[i]) return false;
  }
  return true;
}

// Whether `stem` ends as a stem that WithHash made ("-" and 16 hexadecimal digits): a name that
// spells one is not its own stem, so that it never takes another name's files.
bool EndsLikeAHash(std::string_view stem) {
  constexpr std::size_t kSuffix = 17;
  if (stem.size() < kSuffix || stem[stem.size() - kSuffix] != '-') return false;
  return std::all_of(stem.end() - 16, stem.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string FileStem(std::string_view name) {
  std::string stem = PlainStem(name);
  if (stem.size() <= kLongestStem && StemSpellsName(stem, name) && !EndsLikeAHash(stem)) return stem;
  return WithHash(std::move(stem), StableHash(name));
}

}  // namespace pelko::reports
