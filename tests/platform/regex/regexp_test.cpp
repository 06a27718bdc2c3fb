// tests/platform/regex/regexp_test.cpp: the regular-expression object's dialect, in tables.
//
// Covers the points the pages rely on: "." and line ends, "$" at the very end only, "^" and "&"
// as ordinary characters inside a class, "$n" in replacements (empty for a group that took no
// part), letter case across scripts, empty matches, match listing and the bad-pattern error.
#include "platform/regex/regexp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/value/runtime_error.h"

namespace platform {
namespace {

struct ReplaceRow {
  const char* pattern;
  std::string text;
  const char* replacement;
  std::string expected;
};

TEST(RegExpTest, ReplaceTable) {
  const std::vector<ReplaceRow> rows = {
      // "." matches a carriage return but not a line feed.
      {".", "a\rb\nc", "x", "xxx\nx"},
      // "$" without multiline is the very end, not the place before a final line feed.
      {",$", "1,2,3,", "", "1,2,3"},
      {",$", "1,2,\n", "", "1,2,\n"},
      {",$", "a,\nb,", "", "a,\nb"},
      // Every match is replaced, letter case ignored.
      {"ab", "ab AB aB", "-", "- - -"},
      {"00:00", "10:00:00", "00", "10:00"},
      {"00:00", "10:30:00", "00", "10:30:00"},
      // A class with "^" after its first position and "&" lists them as characters.
      {"[^a-z^0-9]+where[^a-z^0-9]+", "select * from t where x = 1", " W ", "select * from t W x = 1"},
      {"[^a-z^0-9]+where[^a-z^0-9]+", "a^where^b", " W ", "a^where^b"},
      {"[a&&b]", "x&y", "+", "x+y"},
      // The welcome line's clean-ups.
      {"\\(\\)", "Welcome () here ()", "", "Welcome  here "},
      {"[^a-z&&^A-Z&&^0-9^\\.]\\)$", "Welcome (Bob )", ")", "Welcome (Bob)"},
      {"[^a-z&&^A-Z&&^0-9^\\.]\\)$", "Welcome (Bob&)", ")", "Welcome (Bob&)"},
      {"[^a-z&&^A-Z&&^0-9^\\.]\\)$", "Welcome (Bob^)", ")", "Welcome (Bob^)"},
      {"[^a-z&&^A-Z&&^0-9^\\.]\\)$", "Welcome (Bob.)", ")", "Welcome (Bob.)"},
      {"[^a-z&&^A-Z&&^0-9^\\.]\\)$", "Welcome (Bob )\n", ")", "Welcome (Bob )\n"},
      {"\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*FreeCalendar*[^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$", "Hello Guest (FreeCalendarrr)", "",
       "Hello Guest "},
      {"\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*FreeCalendar*[^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$", "Hello ( freecalenda )", "",
       "Hello "},
      {"\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*FreeCalendar*[^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$", "Hello (xFreeCalendar)", "",
       "Hello (xFreeCalendar)"},
      {"\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*FreeCalendar*[^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$", "Hello (_FreeCalendar)", "",
       "Hello (_FreeCalendar)"},
      {"\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*FreeCalendar*[^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$", "(FreeCalendar) more", "",
       "(FreeCalendar) more"},
      {"bienvenida.*!", "¡Bienvenida, Ana! Hola!\nAdiós!", "bienvenida!", "¡bienvenida!\nAdiós!"},
      // Groups: "$n", a group that took no part gives "", unknown references stay as written.
      {"(a)|(b)", "ab", "[$1|$2]", "[a|][|b]"},
      {"(a)", "a", "$7", "$7"},
      {"(a)", "a", "$10", "a0"},
      {"(a)", "a", "$0", "$0"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "$10$1", "ja"},
      {"b", "abc", "[$&|$`|$'|$$]", "a[b|a|c|$]c"},
      {"(a)", "a", "x$", "x$"},
      {"%typeofchange\\(([^,]*),([^,]*),([^,]*),([^,^\\)]*)\\)",
       "Subject: %TypeOfChange(viewed,booked,changed,cancelled)!", "$4", "Subject: cancelled!"},
      {"^, (.*), $", ", a@x.org, b@y.org, ", "$1", "a@x.org, b@y.org"},
      {".*color[=:](#......).*", "<font color=#FF0000>Red</font>", "$1", "#FF0000"},
      {".*color[=:](#......).*", "style=\"color:#112233\" x\n<font COLOR=#445566>", "$1", "#112233\n#445566"},
      {"([^a-z^0-9]+)datediff\\(.*([^a-z^0-9]+and[^a-z^0-9]+|[^a-z^0-9]+group by[^a-z^0-9]+|[^a-z^0-9]+order "
       "by[^a-z^0-9]+)*",
       "select a from t where x=1 and datediff('d',a,b)>0 order by a\nnext", "$2",
       "select a from t where x=1 and\nnext"},
      // Backslashes in a replacement are ordinary characters.
      {"[\\r][\\n]", "a\r\nb\nc\r", "\\r\\n", "a\\r\\nb\nc\r"},
      // Letter case is folded beyond ASCII; "." is one character, not one byte.
      {"é", "CAFÉ café", "e", "CAFe cafe"},
      {"ÄÖÜ", "äöü", "x", "x"},
      {"^.$", "é", "x", "x"},
      // Empty matches advance one character at a time.
      {"x*", "abc", "-", "-a-b-c-"},
      {"x*", "é", "-", "-é-"},
      // A text that is not valid UTF-8 is searched, not refused.
      {"a", "\xff a", "x", "\xff x"},
  };
  for (const ReplaceRow& row : rows) {
    EXPECT_EQ(RegExp(row.pattern).Replace(row.text, row.replacement), row.expected)
        << "pattern " << row.pattern << " on \"" << row.text << "\"";
  }
}

struct TestRow {
  const char* pattern;
  std::string text;
  bool expected;
};

TEST(RegExpTest, TestTable) {
  // \w knows ASCII letters only, as in the original, so "é" is no word character.
  const std::vector<TestRow> rows = {
      {"a.c", "a\rc", true},  {"a.c", "a\nc", false},  {"x$", "abx", true}, {"x$", "abx\n", false},
      {"^b", "a\nb", false},  {"[^,]+", "\n", true},   {"É", "é", true},    {"é", "É", true},
      {"[&]", "a&b", true},   {"[^a&&b]", "&", false}, {"\\w", "é", false}, {"\\s", "\t", true},
      {"abc", "xABCx", true}, {"abc", "", false},      {"", "", true},
  };
  for (const TestRow& row : rows) {
    EXPECT_EQ(RegExp(row.pattern).Test(row.text), row.expected)
        << "pattern " << row.pattern << " on \"" << row.text << "\"";
  }
}

TEST(RegExpTest, ExecuteListsMatchesWithCharacterPositions) {
  const std::vector<RegExpMatch> matches = RegExp("(\\d)(x)?").Execute("1X 2 é3");
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0].first_index, 0u);
  EXPECT_EQ(matches[0].length, 2u);
  EXPECT_EQ(matches[0].value, "1X");
  EXPECT_EQ(matches[0].sub_matches, (std::vector<std::string>{"1", "X"}));
  EXPECT_EQ(matches[1].first_index, 3u);
  EXPECT_EQ(matches[1].sub_matches, (std::vector<std::string>{"2", ""}));
  EXPECT_EQ(matches[2].first_index, 6u);
  EXPECT_EQ(matches[2].value, "3");
  EXPECT_TRUE(RegExp("z").Execute("abc").empty());
  EXPECT_EQ(RegExp("x*").Execute(std::string_view()).size(), 1u);
}

TEST(RegExpTest, BadPatternRaisesWithPatternAndOffset) {
  for (const char* pattern : {"a(b", "[a-", "x{2,1}", "(?<n"}) {
    try {
      RegExp regexp(pattern);
      ADD_FAILURE() << "pattern " << pattern << " compiled";
    } catch (const vb::RuntimeError& error) {
      EXPECT_EQ(error.Number(), kErrRegExpSyntax);
      const std::string message = error.what();
      EXPECT_NE(message.find(pattern), std::string::npos) << message;
      EXPECT_NE(message.find("offset"), std::string::npos) << message;
    }
  }
}

TEST(RegExpTest, SamePatternFromManyThreads) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] {
      for (int round = 0; round < 200; ++round) {
        results[i] = RegExp(i % 2 == 0 ? "(b)" : "(c)").Replace("abcabc", "<$1>");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], i % 2 == 0 ? "a<b>ca<b>c" : "ab<c>ab<c>");
  }
  EXPECT_EQ(RegExp("(b)").Pattern(), "(b)");
}

// A thread keeps its patterns and one match block: a pattern with more groups than the block was
// made for, and more patterns than the thread keeps, still give every group and the right pattern.
TEST(RegExpTest, ThreadKeptPatternsStayRight) {
  std::vector<std::string> results;
  std::thread([&results] {
    results.push_back(RegExp("(b)").Replace("abc", "[$1]"));
    results.push_back(RegExp("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)").Replace("abcdefghijkl", "$12$11$1"));
    for (int i = 0; i < 150; ++i) {
      const std::string digits = std::to_string(i);
      results.push_back(RegExp("x(" + digits + ")y").Replace("x" + digits + "y", "<$1>"));
    }
    results.push_back(RegExp("(b)").Replace("abc", "[$1]"));
    results.push_back(RegExp("x(7)y").Execute("-x7y").front().sub_matches.front());
  }).join();
  ASSERT_EQ(results.size(), 154u);
  EXPECT_EQ(results[0], "a[b]c");
  EXPECT_EQ(results[1], "lka");
  for (int i = 0; i < 150; ++i) EXPECT_EQ(results[2 + i], "<" + std::to_string(i) + ">");
  EXPECT_EQ(results[152], "a[b]c");
  EXPECT_EQ(results[153], "7");
}

}  // namespace
}  // namespace platform
