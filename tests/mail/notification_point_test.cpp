// tests/mail/notification_point_test.cpp: the bound on the change list that an update point keeps in the session.
//
// A list within the bound stays as it is; a longer one is cut at the last line end within the
// bound, or inside its first line between two characters when that line alone is longer, and
// ends with the cut mark; the result never passes the bound.
#include <gtest/gtest.h>

#include <string>

#include "mail/notification_point.h"

namespace {

using pelko::mail::BoundedChangeList;
using pelko::mail::kChangeListBytes;
using pelko::mail::kChangeListCutMark;

// Whether every lead byte of a two-byte letter has its second byte, and every second byte its lead.
bool WholeTwoByteLetters(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool lead = byte >= 0xC0;
    const bool next_continues = at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80;
    const bool continues = (byte & 0xC0) == 0x80;
    const bool after_lead = at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0xC0;
    if ((lead && !next_continues) || (continues && !after_lead)) return false;
  }
  return true;
}

TEST(ChangeListBound, LongListsAreCutAtALineOrACharacterAndMarked) {
  const std::string line = "Old notes -> New notes\n";
  std::string many_lines;
  while (many_lines.size() + line.size() <= kChangeListBytes + 100) many_lines += line;
  const std::string one_line = "a -> " + std::string(200000, 'x') + "\n";
  // Two-byte letters placed so that a cut at the bound falls inside one of them.
  const std::string letters = "b -> " + std::string(1, 'y') + [] {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "\xC3\xA4";
    return text;
  }() + "\n";
  struct Case {
    const char* name;
    std::string list;
    bool cut;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"short", "Doe -> Dow\n", false},
      {"exactly the bound", std::string(kChangeListBytes - 1, 'z') + "\n", false},
      {"many lines", many_lines, true},
      {"one long line", one_line, true},
      {"a long line of two-byte letters", letters, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bounded = BoundedChangeList(c.list);
    EXPECT_LE(bounded.size(), kChangeListBytes);
    if (!c.cut) {
      EXPECT_EQ(bounded, c.list);
      continue;
    }
    ASSERT_TRUE(bounded.ends_with(kChangeListCutMark));
    const std::string kept = bounded.substr(0, bounded.size() - kChangeListCutMark.size());
    ASSERT_TRUE(kept.ends_with("\n"));
    EXPECT_EQ(c.list.substr(0, kept.size() - 1), kept.substr(0, kept.size() - 1)) << "a beginning of the list";
    EXPECT_GT(kept.size(), kChangeListBytes / 2);
    EXPECT_TRUE(WholeTwoByteLetters(kept)) << "a letter cut in two";
  }
  EXPECT_TRUE(BoundedChangeList(many_lines).ends_with(line + std::string(kChangeListCutMark))) << "after a whole line";
}

}  // namespace

// Whether a field's value changed for a change list: no value (Null, an empty text, a "no") to a
// value and back is a change, Null to an empty text or to "no" none; texts exactly (letter case
// counts), numbers by value.
TEST(ChangedValue, NullIsNoValueAndAValueAfterItIsAChange) {
  using pelko::mail::ChangedValue;
  using vb::Variant;
  struct Row {
    const char* name;
    Variant before;
    Variant after;
    bool changed;
  } const rows[] = {
      {"Null to a text", Variant::Null(), Variant("Pilot"), true},
      {"a text to Null", Variant("Pilot"), Variant::Null(), true},
      {"Null to a number", Variant::Null(), Variant(5), true},
      {"Null to yes", Variant::Null(), Variant(true), true},
      {"Null to no", Variant::Null(), Variant(false), false},
      {"no to yes", Variant(false), Variant(true), true},
      {"Null to an empty text", Variant::Null(), Variant(""), false},
      {"an empty text to Null", Variant(""), Variant::Null(), false},
      {"Null to Null", Variant::Null(), Variant::Null(), false},
      {"an empty text to a text", Variant(""), Variant("x"), true},
      {"letter case", Variant("abc"), Variant("ABC"), true},
      {"the same text", Variant("abc"), Variant("abc"), false},
      {"a number by value", Variant(30), Variant(30.0), false},
      {"another number", Variant(30), Variant(60), true},
      {"yes to no", Variant(true), Variant(false), true},
  };
  for (const Row& row : rows) EXPECT_EQ(ChangedValue(row.before, row.after), row.changed) << row.name;
}
