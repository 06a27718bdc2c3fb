// src/platform/log/invisible_characters.cpp: the table of the characters that show nothing, or
// move or break text.
#include "platform/log/invisible_characters.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

struct Range {
  std::uint32_t first;
  std::uint32_t last;
};

// Every code point at or past U+0080 of Cf, Zs, Zl, Zp, Cc or Default_Ignorable_Code_Point
// (Unicode 15.0), adjacent runs merged, in order. Made by listing, for each code point, ICU's
// u_charType and u_hasBinaryProperty(UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
// tests/platform/log/invisible_characters_test.cpp holds it to them.
constexpr Range kInvisible[] = {
    {0x80, 0xA0},        // C1 controls, no-break space
    {0xAD, 0xAD},        // soft hyphen
    {0x34F, 0x34F},      // combining grapheme joiner
    {0x600, 0x605},      // Arabic number signs (prepended concatenation marks)
    {0x61C, 0x61C},      // Arabic letter mark
    {0x6DD, 0x6DD},      // Arabic end of ayah
    {0x70F, 0x70F},      // Syriac abbreviation mark
    {0x890, 0x891},      // Arabic pound and piastre marks above
    {0x8E2, 0x8E2},      // Arabic disputed end of ayah
    {0x115F, 0x1160},    // Hangul fillers
    {0x1680, 0x1680},    // Ogham space mark
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian variation selectors, vowel separator
    {0x2000, 0x200F},    // spaces, zero-width characters, left-to-right and right-to-left marks
    {0x2028, 0x202F},    // line and paragraph separators, bidirectional embeddings, narrow space
    {0x205F, 0x206F},    // medium space, word joiner, invisible operators, bidirectional isolates
    {0x3000, 0x3000},    // ideographic space
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte order mark)
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF0, 0xFFFB},    // interlinear annotation (and the ignorable code points before it)
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0000, 0xE0FFF},  // tags, variation selectors supplement
};

}  // namespace

bool IsInvisible(std::uint32_t code_point) {
  if (code_point < 0x80) return false;
  // The first range that ends at or past the code point holds it, or none does.
  const Range* const range = std::lower_bound(std::begin(kInvisible), std::end(kInvisible), code_point,
                                              [](const Range& each, std::uint32_t c) { return each.last < c; });
  return range != std::end(kInvisible) && range->first <= code_point;
}

}  // namespace platform
