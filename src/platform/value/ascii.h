// src/platform/value/ascii.h: letter case of ASCII text, for names that compare without it.
//
// Header names, SQL keywords, colour names, column names: texts whose letter case does not count
// and whose letters are ASCII. Only A to Z (a to z) change; every other byte (UTF-8 included)
// stays, so the result never depends on a locale (as SQLite's own NOCASE). Text that users read is
// lowered by vb::LCase; names are told apart by vb::NameKey.
// Layer: platform (Tessel). Includes only the standard library.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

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

namespace ascii_detail {

// The eight bytes at `at` as one word, in memory order.
inline std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// `word` with each of its bytes A to Z as a to z, the eight at once: a byte's top bit is set in
// `upper` when it is below 0x80, at least 'A' and at most 'Z'; shifted down to 0x20, that bit
// makes the letter small.
inline std::uint64_t LowerWord(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
  constexpr std::uint64_t kTop = 0x8080808080808080ull;
  constexpr std::uint64_t kEach = 0x0101010101010101ull;
  const std::uint64_t low = word & kLow7;
  const std::uint64_t from_a = low + kEach * (0x80 - 'A');      // top bit: at least 'A'
  const std::uint64_t past_z = low + kEach * (0x80 - 'Z' - 1);  // top bit: past 'Z'
  const std::uint64_t upper = (from_a ^ past_z) & ~word & kTop;
  return word | (upper >> 2);
}

}  // namespace ascii_detail

// Whether `a` and `b` are the same name when A to Z and a to z count as one: the one case-blind
// comparison of names. At run time eight bytes are compared at a time (names are looked up on
// every request: headers, session values, page classes).
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  if (!std::is_constant_evaluated()) {
    using ascii_detail::LowerWord;
    using ascii_detail::Word;
    for (; i + 8 <= a.size(); i += 8) {
      const std::uint64_t x = Word(a.data() + i), y = Word(b.data() + i);
      if (x != y && LowerWord(x) != LowerWord(y)) return false;
    }
  }
  for (; i < a.size(); ++i) {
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
