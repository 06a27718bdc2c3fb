// src/platform/value/ascii.h: letter case of ASCII text, for names that compare without it.
//
// Header names, SQL keywords, colour names, column names: texts whose letter case does not count
// and whose letters are ASCII. Only A to Z (a to z) change; every other byte (UTF-8 included)
// stays, so the result never depends on a locale. Text that users read is lowered by vb::LCase;
// the database's NOCASE collation folds Latin-1 as well (platform/db).
// Layer: platform (Tessel). Includes only the standard library.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `c` with A to Z as a to z.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `c` with a to z as A to Z.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `text` with A to Z as a to z.
inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

// `text` with a to z as A to Z.
inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// Whether `a` and `b` are the same name when A to Z and a to z count as one: the one case-blind
// comparison of names.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Whether `a` sorts before `b` when letter case does not count.
constexpr bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

}  // namespace platform
