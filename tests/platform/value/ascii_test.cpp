// tests/platform/value/ascii_test.cpp: the case-blind comparison of names, byte by byte.
//
// Every pair of byte values at every place of names long enough to be compared a word at a time,
// with a tail after the words, against the comparison of one folded byte at a time; the same
// comparison in a constant expression.
#include "platform/value/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

bool SameByte(unsigned char x, unsigned char y) {
  return AsciiLower(static_cast<char>(x)) == AsciiLower(static_cast<char>(y));
}

static_assert(SameIgnoringCase("Content-Length", "content-LENGTH"));
static_assert(!SameIgnoringCase("Content-Length", "Content-Lengti"));

TEST(SameIgnoringCase, EveryPairOfBytesAtEveryPlace) {
  // 19 bytes: two words and a tail of three.
  const std::string base = "Accept-Encoding: gz";
  for (std::size_t place = 0; place < base.size(); ++place) {
    std::string a = base, b = base;
    for (int x = 0; x < 256; ++x) {
      for (int y = 0; y < 256; ++y) {
        a[place] = static_cast<char>(x);
        b[place] = static_cast<char>(y);
        const bool expected = SameByte(static_cast<unsigned char>(x), static_cast<unsigned char>(y));
        if (SameIgnoringCase(a, b) != expected) {
          FAIL() << "bytes " << x << " and " << y << " at " << place << ": expected " << expected;
        }
      }
    }
  }
}

TEST(SameIgnoringCase, NamesOfOtherLengthsAndCases) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {"", "", true},
      {"a", "A", true},
      {"isLoggedIn", "ISLOGGEDIN", true},
      {"isLoggedIn", "isLoggedIn ", false},
      {"X-Content-Type-Options", "x-content-type-options", true},
      {"X-Content-Type-Options", "x-content-type-optionz", false},
      {"@@@@[[[[^^", "````{{{{~~", false},      // the bytes beside the letters fold to nothing
      {"\xC3\x84rger", "\xC3\xA4rger", false},  // only ASCII letters fold
      {"Sec-Fetch-Site", "sec-fetch-site", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace platform
