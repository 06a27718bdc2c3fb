// tests/platform/log/invisible_characters_test.cpp: the one rule of invisible characters holds
// every format character (Cf), separator other than the plain space, C1 control and
// default-ignorable code point that the ICU of the build knows, and nothing else; at the bounds of
// every Cf range the event log's writers and the session log's write a character alike.
#include "platform/log/invisible_characters.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/log/log_text.h"
#include "platform/vb/strings.h"

namespace platform {
namespace {

// The code point in UTF-8.
std::string Utf8(std::uint32_t c) { return vb::ChrW(static_cast<int>(c)); }

std::string Escape(std::uint32_t c) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u{%X}", c);
  return escape;
}

TEST(InvisibleCharacters, AreEveryCodePointOfTheirClassesThatIcuKnows) {
  int wrong = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    const int type = u_charType(c);
    const bool icu = c >= 0x80 && (type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
                                   type == U_SPACE_SEPARATOR || type == U_CONTROL_CHAR ||
                                   u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
    if (IsInvisible(static_cast<std::uint32_t>(c)) != icu && ++wrong <= 10)
      ADD_FAILURE() << "U+" << std::hex << c << (icu ? " is invisible" : " shows");
  }
  EXPECT_EQ(wrong, 0);
}

// Each range of Unicode 15.0's format characters, and whether the code points just before and
// after it show (a neighbour of another invisible kind does not).
TEST(InvisibleCharacters, EveryFormatRangeIsEscapedToItsBoundsAlikeByEveryLog) {
  const struct Range {
    std::uint32_t first;
    std::uint32_t last;
    bool before_shows;
    bool after_shows;
  } ranges[] = {
      {0xAD, 0xAD, true, true},       {0x600, 0x605, true, true},       {0x61C, 0x61C, true, true},
      {0x6DD, 0x6DD, true, true},     {0x70F, 0x70F, true, true},       {0x890, 0x891, true, true},
      {0x8E2, 0x8E2, true, true},     {0x180E, 0x180E, false, false},   {0x200B, 0x200F, false, true},
      {0x202A, 0x202E, false, false}, {0x2060, 0x2064, false, false},   {0x2066, 0x206F, false, true},
      {0xFEFF, 0xFEFF, true, true},   {0xFFF9, 0xFFFB, false, true},    {0x110BD, 0x110BD, true, true},
      {0x110CD, 0x110CD, true, true}, {0x13430, 0x1343F, true, true},   {0x1BCA0, 0x1BCA3, true, true},
      {0x1D173, 0x1D17A, true, true}, {0xE0001, 0xE0001, false, false}, {0xE0020, 0xE007F, false, false},
  };
  // A character written by each writer: escaped exactly when it does not show.
  const auto check = [](std::uint32_t c, bool shows) {
    SCOPED_TRACE(Escape(c));
    const std::string text = "a" + Utf8(c) + "b";
    const std::string written = "a" + (shows ? Utf8(c) : Escape(c)) + "b";
    EXPECT_EQ(IsInvisible(c), !shows);
    EXPECT_EQ(LogQuoted(text), "\"" + written + "\"");
    EXPECT_EQ(LogVisible(text), written);
    EXPECT_EQ(ShownInvisible(text), written);
  };
  for (const Range& range : ranges) {
    check(range.first - 1, range.before_shows);
    check(range.first, false);
    check(range.last, false);
    check(range.last + 1, range.after_shows);
  }
  // The line and paragraph separators, and the bounds of the whole: ASCII shows, U+10FFFF too.
  check(0x2028, false);
  check(0x2029, false);
  check(0x7E, true);
  check(0x10FFFF, true);
}

// What only the invisible characters escapes leaves every other byte as it is: ASCII controls,
// quotes and backslashes, and bytes that are no UTF-8 are each writer's own to escape.
TEST(InvisibleCharacters, ShownInvisibleLeavesEveryOtherByte) {
  EXPECT_EQ(ShownInvisible("a\r\n\"\\\x7F\xFF\xC3(\xE2\x80"), "a\r\n\"\\\x7F\xFF\xC3(\xE2\x80");
  EXPECT_EQ(ShownInvisible("m\xC3\xBCller\xE2\x80\xAE"), "m\xC3\xBCller\\u{202E}");
}

}  // namespace
}  // namespace platform
