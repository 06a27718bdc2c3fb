// src/platform/value/ascii.h: letter case of ASCII text, for names that compare without it.
//
// Header names, SQL keywords, colour names, column names: texts whose letter case does not count
// and whose letters are ASCII. Only A to Z change; every other byte (UTF-8 included) stays, so the
// result never depends on a locale. Text that users read is lowered by vb::LCase.
// Layer: platform (Tessel). Includes only the standard library.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with A to Z as a to z.
inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace platform
