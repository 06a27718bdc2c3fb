// tests/platform/vb/strings_test.cpp: string functions counting UTF-8 characters.
#include "platform/vb/strings.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

constexpr CompareMode kBin = CompareMode::kBinary;
constexpr CompareMode kText = CompareMode::kText;

TEST(StringsTest, CountsCharactersNotBytes) {
  struct Row {
    const char* text;
    int length;
  };
  // A character is a code point: the emoji takes four bytes and counts as one, and a byte that is
  // not valid UTF-8 counts as one character too. The literal with the stray byte is split because
  // a hex escape would otherwise take the following "a" as another digit.
  const Row rows[] = {{"", 0},
                      {"abc", 3},
                      {"\xC2\xAC", 1} /* ¬ */,
                      {"Zürich", 6},
                      {"日本", 2},
                      {"a😀b", 3},
                      {"\xFF"
                       "a",
                       2} /* a stray byte */};
  for (const Row& row : rows) EXPECT_EQ(Len(row.text), row.length) << row.text;
  EXPECT_EQ(Left("Zürich", 2), "Zü");
  // Positions start at 1, so three characters from position 2 are "üri", although "ü" takes two
  // bytes.
  EXPECT_EQ(Mid("Zürich", 2, 3), "üri");
  EXPECT_EQ(Mid("¬a¬b", 3), "¬b");
  EXPECT_EQ(Right("Garçon", 3), "çon");
  // Lengths beyond the text are cut to what is there, and a start past the end gives an empty
  // text; neither is an error, unlike the negative values tested at the end of the file.
  EXPECT_EQ(Right("ab", 5), "ab");
  EXPECT_EQ(Left("ab", 0), "");
  EXPECT_EQ(Mid("abc", 5), "");
  EXPECT_EQ(Mid("abc", 2, 10), "bc");
  EXPECT_EQ(InStr("Zürich¬x", "¬"), 7);
  // The search runs from the end, but the position is counted from the start in characters: the
  // second "¬" is 3, where a count of bytes would give 4.
  EXPECT_EQ(InStrRev("¬a¬b", "¬"), 3);
}

TEST(StringsTest, TrimRemovesBlanksOnly) {
  struct Row {
    const char* text;
    const char* trim;
    const char* ltrim;
    const char* rtrim;
  };
  // Trimming takes the space character and nothing else, and it stops at the first other
  // character: in " \t a \t " the outer spaces go, while the tabs and the spaces inside them stay.
  const Row rows[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {" \t a \t ", "\t a \t", "\t a \t ", " \t a \t"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {" \r\nx\r\n ", "\r\nx\r\n", "\r\nx\r\n ", " \r\nx\r\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Trim(row.text), row.trim);
    EXPECT_EQ(LTrim(row.text), row.ltrim);
    EXPECT_EQ(RTrim(row.text), row.rtrim);
  }
}

// Every character of the categories Zs, Zl, Zp, Cc and Cf, every other default-ignorable character
// (the fillers, the variation selectors, the combining grapheme joiner) and the Braille blank is
// blank alone, in a run of others and beside a space; next to any visible character (a letter, a
// digit, a mark, an emoji, a stray byte) the text is not blank. The neighbours of the ranges' ends
// are no blanks.
TEST(StringsTest, IsBlankReadsWhiteSpaceAndFormatCharactersAsEmpty) {
  struct Row {
    const char* name;
    char32_t character;
  };
  const Row blanks[] = {
      {"Cc NUL", 0x0000},
      {"Cc tab", 0x0009},
      {"Cc LF", 0x000A},
      {"Cc CR", 0x000D},
      {"Cc unit separator", 0x1F},
      {"Zs space", 0x0020},
      {"Cc DEL", 0x007F},
      {"Cc NEL", 0x0085},
      {"Cc APC", 0x009F},
      {"Zs no-break space", 0x00A0},
      {"Cf soft hyphen", 0x00AD},
      {"Cf Arabic number sign", 0x0600},
      {"Cf Arabic letter mark", 0x061C},
      {"Zs ogham space", 0x1680},
      {"Cf Mongolian vowel separator", 0x180E},
      {"Zs en quad", 0x2000},
      {"Zs hair space", 0x200A},
      {"Cf zero-width space", 0x200B},
      {"Cf zero-width joiner", 0x200D},
      {"Cf left-to-right mark", 0x200E},
      {"Cf right-to-left mark", 0x200F},
      {"Zl line separator", 0x2028},
      {"Zp paragraph separator", 0x2029},
      {"Cf right-to-left override", 0x202E},
      {"Zs narrow no-break space", 0x202F},
      {"Zs medium mathematical space", 0x205F},
      {"Cf word joiner", 0x2060},
      {"Cf invisible plus", 0x2064},
      {"Cf left-to-right isolate", 0x2066},
      {"Cf nominal digit shapes", 0x206F},
      {"Zs ideographic space", 0x3000},
      {"Cf byte order mark", 0xFEFF},
      {"Cf interlinear annotation", 0xFFF9},
      {"Cf musical symbol begin beam", 0x1D173},
      {"Cf language tag", 0xE0001},
      {"Cf cancel tag", 0xE007F},
      {"combining grapheme joiner", 0x034F},
      {"Hangul choseong filler", 0x115F},
      {"Hangul jungseong filler", 0x1160},
      {"Khmer inherent vowel aq", 0x17B4},
      {"Mongolian free variation selector one", 0x180B},
      {"Braille pattern blank", 0x2800},
      {"Hangul filler", 0x3164},
      {"variation selector 16", 0xFE0F},
      {"halfwidth Hangul filler", 0xFFA0},
      {"variation selector 17", 0xE0100},
  };
  EXPECT_TRUE(IsBlank(""));
  for (const Row& row : blanks) {
    SCOPED_TRACE(row.name);
    // ChrW returns a std::string, so the NUL row is a text of one zero byte; passed on as a C
    // string it would end up empty and test nothing.
    const std::string blank = ChrW(static_cast<int>(row.character));
    EXPECT_TRUE(IsBlank(blank));
    // The bytes at the end are a zero-width space, so each row is also read in a run that mixes
    // spaces, a tab and a format character.
    EXPECT_TRUE(IsBlank(" " + blank + "\t" + blank + "\xE2\x80\x8B"));
    // In order: a letter, a digit, an accented letter, a combining accent, an emoji, a stray byte
    // and a Hangul syllable. Standing both after and before the blank, they show that the whole
    // text is read and not just one end.
    for (const char* visible : {"a", "7", "\xC3\xA9", "\xCC\x81", "\xF0\x9F\x98\x80", "\xFF", "\xEA\xB0\x80"}) {
      EXPECT_FALSE(IsBlank(blank + visible)) << visible;
      EXPECT_FALSE(IsBlank(std::string(visible) + blank)) << visible;
    }
  }
  // Many of these sit directly beside a blank range: U+00A1 follows the no-break space, U+2010
  // follows the right-to-left mark, and U+2065 lies between two format characters. A range made
  // one too wide fails here.
  const Row visible[] = {{"exclamation mark", 0x21},
                         {"tilde", 0x7E},
                         {"inverted exclamation", 0xA1},
                         {"Arabic sign sanah", 0x0606},
                         {"Ogham letter beith", 0x1681},
                         {"hyphen", 0x2010},
                         {"prime", 0x2032},
                         {"unassigned U+2065", 0x2065},
                         {"CJK comma", 0x3001},
                         {"replacement character", 0xFFFD},
                         {"Braille pattern dots-1", 0x2801},
                         {"Hangul letter kiyeok", 0x3131},
                         {"Khmer vowel sign aa", 0x17B6},
                         {"letter A", 0x41}};
  for (const Row& row : visible) EXPECT_FALSE(IsBlank(ChrW(static_cast<int>(row.character)))) << row.name;
}

// A name as it reads: what shows nothing left out, a gap of blanks one space, none at the ends;
// two names that read the same are the same name whatever their letter case; the blank-free form
// leaves out the gaps too. Empty exactly when the text is blank.
TEST(StringsTest, VisibleNameSameNameAndBlankFreeForm) {
  struct Row {
    const char* typed;
    const char* reads;
    const char* without_blanks;
  };
  // Characters without width vanish and leave no gap, so a soft hyphen inside "Administrator"
  // joins its halves. Blanks with width make a gap: no-break space, tab and space together become
  // one space, and so does the Braille blank. The Hangul filler counts among those that vanish.
  const Row rows[] = {
      {"Administrator", "Administrator", "Administrator"},
      {"Admin\xC2\xAD"
       "istrator",
       "Administrator", "Administrator"},                               // soft hyphen
      {"Administrator\xE2\x80\x8B", "Administrator", "Administrator"},  // zero-width space
      {"\xEF\xBB\xBF"
       "Admin\xE2\x80\x8Distrator\xE2\x81\xA0",
       "Administrator", "Administrator"},
      {"Flug Sch\xC3\xBCler", "Flug Sch\xC3\xBCler", "FlugSch\xC3\xBCler"},
      {" Flug\xC2\xA0\t Sch\xC3\xBCler\r\n", "Flug Sch\xC3\xBCler", "FlugSch\xC3\xBCler"},
      {"Day\xE2\xA0\x80Guests", "Day Guests", "DayGuests"},  // Braille blank between
      {"D'Amico's Crew", "D'Amico's Crew", "D'Amico'sCrew"},
      {"J\xE3\x85\xA4"
       "o",
       "Jo", "Jo"},  // Hangul filler inside
      {"\xE3\x85\xA4", "", ""},
      {"\xE2\xA0\x80\xCD\x8F\t", "", ""},
      {"", "", ""},
      {"caf\xC3\xA9\xCC\x81", "caf\xC3\xA9\xCC\x81", "caf\xC3\xA9\xCC\x81"},  // a combining mark shows
      {"a\xFF b", "a\xFF b",
       "a\xFF"
       "b"},  // a stray byte shows
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(VisibleName(row.typed), row.reads);
    EXPECT_EQ(WithoutBlanks(row.typed), row.without_blanks);
    EXPECT_EQ(IsBlank(row.typed), std::string(row.reads).empty());
    EXPECT_TRUE(SameName(row.typed, row.reads));
    // UCase runs over the typed text with its invisible characters and stray bytes still in it, so
    // it has to pass them through for the names to match.
    EXPECT_TRUE(SameName(UCase(row.typed), row.reads));
  }
  EXPECT_FALSE(SameName("Flug Sch\xC3\xBCler", "FlugSch\xC3\xBCler"));  // a gap shows
  EXPECT_FALSE(SameName("Admin-istrator", "Administrator"));
  EXPECT_FALSE(SameName("Administrator2", "Administrator"));
  // WithoutSpaces drops the plain space alone; the tab and the no-break space stay, whereas
  // WithoutBlanks would remove them.
  EXPECT_EQ(WithoutSpaces(" a\tb\xC2\xA0"
                          "c "),
            "a\tb\xC2\xA0"
            "c");
}

// The one identity of a name (NameKey, SameName) and its stored form (VisibleName): composed,
// nothing invisible, a no-break space a blank, letter case of every letter aside. Each pair is
// the same name, or another one, both ways round.
TEST(StringsTest, OneIdentityOfANameAndItsStoredForm) {
  struct Pair {
    const char *a, *b;
    bool same;
  };
  // Some letters are written as octal escapes because these end after three digits; after a hex
  // escape, the "e" of "Straße" or the "de" of "Ødegaard" would be read as further digits.
  const Pair pairs[] = {
      {"M\xC3\xBCller", "Mu\xCC\x88ller", true},  // composed and decomposed
      {"M\xC3\x9CLLER", "mu\xCC\x88ller", true},  // and another letter case
      {"j\xC3\xA4\xC3\xA4sk\xC3\xB6", "J\xC3\x84\xC3\x84SK\xC3\x96", true},
      {"\303\230degaard", "\303\270DEGAARD", true},                                                    // Ø, ø
      {"\xC5\x92uvray", "\xC5\x93UVRAY", true},                                                        // Œ, œ
      {"\xC3\x9E\xC3\xB3rsd\xC3\xB3ttir", "\xC3\xBE\xC3\x93RSD\xC3\x93TTIR", true},                    // Þórsdóttir
      {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", true},  // Σοφία
      {"Stra\303\237e", "STRASSE", true},  // full case folding
      {"bert\xE2\x80\x8B", "bert", true},  // a zero-width space
      {"be\xE2\x80\x8Brt", "bert", true},
      {"dora\xC2\xA0", "dora", true},  // a no-break space at the end
      {"Flug\xC2\xA0Sch\xC3\xBCler", "flug sch\xC3\xBCler", true},
      {"M\xC3\xBCller", "Muller", false},  // an accent counts
      {"\xC3\x84rger", "Arger", false},
      {"Strauss", "Strau\xC3\x9F", true},
      {"bert", "bert2", false},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.a) + " / " + pair.b);
    EXPECT_EQ(SameName(pair.a, pair.b), pair.same);
    EXPECT_EQ(SameName(pair.b, pair.a), pair.same);
    // Equal keys must mean the same name and different keys another one, so that comparing keys
    // gives the same answer as SameName.
    EXPECT_EQ(NameKey(pair.a) == NameKey(pair.b), pair.same);
    // Turning a name into its stored form must not change which name it is.
    EXPECT_TRUE(SameName(VisibleName(pair.a), pair.a));
  }
  // The stored form composes "u" and its combining diaeresis into one character, but does not
  // fold: "ß" stays, although for comparison it equals "ss".
  EXPECT_EQ(VisibleName("Mu\xCC\x88ller"), "M\xC3\xBCller");  // stored composed
  EXPECT_EQ(VisibleName("bert\xE2\x80\x8B"), "bert");
  EXPECT_EQ(VisibleName(" dora\xC2\xA0"), "dora");
  EXPECT_EQ(VisibleName("Stra\303\237e"), "Stra\303\237e");  // case stays as typed
}

TEST(StringsTest, CaseMappingOfAccentedLetters) {
  // Each letter maps to a single letter, so "ß" stays as it is instead of becoming "SS" as in the
  // folding of names. "ÿ" becomes "Ÿ", which lies outside the Latin-1 block, so a fixed offset
  // between the cases is not enough.
  EXPECT_EQ(UCase("zürich é ß à ÿ œ ł"), "ZÜRICH É ß À Ÿ Œ Ł");
  EXPECT_EQ(LCase("ÀÉÎÕÜ ÇÑ ŒŸ Ł ABC"), "àéîõü çñ œÿ ł abc");
  EXPECT_EQ(UCase("дом ελλαδα"), "ДОМ ΕΛΛΑΔΑ");
  EXPECT_EQ(LCase("ДОМ"), "дом");
  EXPECT_EQ(UCase("a\xFF"
                  "b"),
            "A\xFF"
            "B");  // stray bytes kept
  // U+00D7 and U+00F7 lie among the accented letters, 32 apart just like a capital and its small
  // letter; a mapping by range alone would turn "÷" into "×".
  EXPECT_EQ(UCase("×÷"), "×÷");
}

TEST(StringsTest, InStrWithStartAndCompareMode) {
  struct Row {
    int start;
    const char* text;
    const char* find;
    CompareMode mode;
    int expected;
  };
  // The result is counted from the beginning of the text and not from the start: searching
  // "abcabc" for "b" from 3 gives 5. A start past the end gives 0, and an empty search text is
  // found at the start itself.
  const Row rows[] = {
      {1, "abcabc", "b", kBin, 2},
      {3, "abcabc", "b", kBin, 5},
      {6, "abcabc", "b", kBin, 0},
      {7, "abcabc", "a", kBin, 0},
      {1, "abc", "", kBin, 1},
      {2, "abc", "", kBin, 2},
      {1, "", "a", kBin, 0},
      {1, "ABC", "b", kBin, 0},
      {1, "ABC", "b", kText, 2},
      {1, "ZÜRICH", "ü", kText, 2},
      {1, "ZÜRICH", "ü", kBin, 0},
      {2, "äÄ", "ä", kText, 2},
      {1, "Mr. Smith", "SMITH", kText, 5},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(InStr(row.start, row.text, row.find, row.mode), row.expected)
        << row.start << " " << row.text << " " << row.find;
  }
  EXPECT_EQ(InStr("abc", "c"), 3);
  // Positions begin at 1, so a start of 0 is an error and not a search that finds nothing.
  EXPECT_THROW(InStr(0, "abc", "a"), RuntimeError);
}

TEST(StringsTest, InStrRev) {
  EXPECT_EQ(InStrRev("abcabc", "b"), 5);
  EXPECT_EQ(InStrRev("abcabc", "b", 4), 2);
  // The whole match must lie at or before the start: "bc" at 5 reaches to 6, so a start of 5 skips
  // it and finds the one at 2, while a start of 6 accepts it.
  EXPECT_EQ(InStrRev("abcabc", "bc", 5), 2);
  EXPECT_EQ(InStrRev("abcabc", "bc", 6), 5);
  // A start of -1 means the end of the text.
  EXPECT_EQ(InStrRev("abcABC", "b", -1, kText), 5);
  EXPECT_EQ(InStrRev("abc", "x"), 0);
  // A start beyond the length finds nothing; it is not pulled back to the last character.
  EXPECT_EQ(InStrRev("abc", "a", 9), 0);
  EXPECT_EQ(InStrRev("", "a"), 0);
  EXPECT_THROW(InStrRev("abc", "a", 0), RuntimeError);
}

TEST(StringsTest, ReplaceSplitJoin) {
  EXPECT_EQ(Replace("aXbxc", "x", "-"), "aXb-c");
  EXPECT_EQ(Replace("aXbxc", "x", "-", 1, -1, kText), "a-b-c");
  EXPECT_EQ(Replace("abcabc", "b", "", 3), "cac");  // the result starts at start
  // The count limits the replacements to the first two; -1, as in the text-mode calls, sets no
  // limit.
  EXPECT_EQ(Replace("aaaa", "a", "b", 1, 2), "bbaa");
  // An empty search text leaves the input unchanged; it matches nowhere, so the scan cannot stand
  // still.
  EXPECT_EQ(Replace("aaa", "", "b"), "aaa");
  EXPECT_EQ(Replace("a¬b¬c", "¬", "&not;"), "a&not;b&not;c");
  EXPECT_EQ(Replace("Ünd ünd", "ÜND", "x", 1, -1, kText), "x x");
  // Replaced text is not searched again; otherwise a replacement that contains the search text
  // would never end.
  EXPECT_EQ(Replace("aa", "a", "aa"), "aaaa");

  using V = std::vector<std::string>;
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(Split("a,b,,c", ","), (V{"a", "b", "", "c"}));
  // An empty text gives no elements at all, not one empty element, whereas an empty delimiter
  // gives the whole text as one element.
  EXPECT_EQ(Split("", ","), V{});
  EXPECT_EQ(Split("abc", ""), V{"abc"});
  // The limit counts the pieces, and the last one keeps the rest with its delimiters: 2 gives "a"
  // and "b,c".
  EXPECT_EQ(Split("a,b,c", ",", 2), (V{"a", "b,c"}));
  EXPECT_EQ(Split("a,b,c", ",", 1), (V{"a,b,c"}));
  EXPECT_EQ(Split("aXbxc", "x", -1, kText), (V{"a", "b", "c"}));
  // Without a delimiter Split cuts at a space, and Join puts a space between, so the two undo each
  // other in the last check of this test.
  EXPECT_EQ(Split("a b"), (V{"a", "b"}));
  EXPECT_EQ(Split("x¬y", "¬"), (V{"x", "y"}));
  EXPECT_EQ(Join(V{"a", "", "c"}, ", "), "a, , c");
  EXPECT_EQ(Join(V{}, ","), "");
  EXPECT_EQ(Join(Split("a b c")), "a b c");
}

TEST(StringsTest, SpaceStringStrCompChr) {
  EXPECT_EQ(Space(3), "   ");
  // Just the first character of the text is repeated, and it may take several bytes.
  EXPECT_EQ(String(3, "¬x"), "¬¬¬");
  EXPECT_EQ(String(0, "a"), "");
  // Binary mode compares codes, and "a" (97) comes after "B" (66); text mode ignores case, so the
  // same pair gives -1.
  EXPECT_EQ(StrComp("a", "B"), 1);
  EXPECT_EQ(StrComp("a", "B", kText), -1);
  EXPECT_EQ(StrComp("Ä", "ä", kText), 0);
  EXPECT_EQ(StrComp("abc", "abc"), 0);
  EXPECT_EQ(StrComp("ab", "abc"), -1);
  EXPECT_EQ(ChrW(172), "¬");
  EXPECT_EQ(ChrW(13) + ChrW(10), "\r\n");
  EXPECT_EQ(AscW("¬x"), 172);
  EXPECT_EQ(AscW("A"), 65);
}

TEST(StringsTest, BadArgumentsRaiseWithTheFunctionName) {
  struct Row {
    const char* function;
    void (*call)();
  };
  // The lambdas capture nothing and so convert to the plain function pointer in Row. Each one
  // breaks a single rule: a position below 1, a negative length, a limit below -1, a negative
  // character code, or an empty text where a first character is needed.
  const Row rows[] = {
      {"Mid", [] { Mid("abc", 0); }},
      {"Mid", [] { Mid("abc", 1, -1); }},
      {"Left", [] { Left("abc", -1); }},
      {"Right", [] { Right("abc", -1); }},
      {"Replace", [] { Replace("a", "a", "b", 0); }},
      {"Split", [] { Split("a", ",", -2); }},
      {"Space", [] { Space(-1); }},
      {"String", [] { String(2, ""); }},
      {"ChrW", [] { ChrW(-1); }},
      {"AscW", [] { AscW(""); }},
  };
  for (const Row& row : rows) {
    // The error is caught by hand because its number and message are checked as well as its type.
    // ADD_FAILURE records a call that did not throw and lets the remaining rows run.
    try {
      row.call();
      ADD_FAILURE() << "no error from " << row.function;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrInvalidProcedureCall);
      EXPECT_NE(std::string(e.what()).find(row.function), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vb
