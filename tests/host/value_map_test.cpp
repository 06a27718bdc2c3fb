// tests/host/value_map_test.cpp: names that match in any letter case and only so, the size of a
// session's values as they change, and the bound a session keeps on it.
#include <gtest/gtest.h>

#include <string>

#include "host/session.h"
#include "host/value_map.h"
#include "platform/value/runtime_error.h"

namespace {

// Names of every length around the eight bytes the hash takes at a time, in other letter cases,
// find their value; names that differ in a byte other than a letter's case (some only in the bit
// that letter case flips) are other values.
TEST(HostValueMap, ANameMatchesInAnyLetterCaseAndOtherwiseNot) {
  struct Case {
    const char* stored;
    const char* asked;
    bool same;
  } const cases[] = {
      {"a", "A", true},
      {"UserID", "userid", true},
      {"Languag", "LANGUAG", true},
      {"Language", "lAnGuAgE", true},
      {"Languages", "LANGUAGEs", true},
      {"UserLanguage_1234", "userlanguage_1234", true},
      {"User@Name", "User`Name", false},
      {"Rows[1]", "Rows{1]", false},
      {"Item1", "Item\x11", false},
      {"Lang_Code",
       "Lang\x7f"
       "Code",
       false},
      {"UserLanguage_1234", "UserLanguage_1235", false},
      {"Languages", "Language", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
    host::ValueMap values;
    values.Set(c.stored, vb::Variant("stored"));
    EXPECT_EQ(values.Contains(c.asked), c.same);
    EXPECT_EQ(values.Get(c.asked).IsEmpty(), !c.same);
    values.Set(c.asked, vb::Variant("asked"));
    EXPECT_EQ(values.Size(), c.same ? 1u : 2u);
    EXPECT_EQ(values.Get(c.stored).ToText(), c.same ? "asked" : "stored");
  }
}

TEST(HostValueMap, SizeFollowsTheValuesHeldNow) {
  host::ValueMap changed;
  changed.Set("User_ID", vb::Variant("someone with a long name"));
  changed.Set("user_id", vb::Variant("member"));  // the same value, in another letter case
  changed.Set("Count", vb::Variant(3));
  changed.Set("Gone", vb::Variant(std::string(500, 'g')));
  changed.Remove("GONE");
  changed.Remove("never there");

  host::ValueMap fresh;
  fresh.Set("User_ID", vb::Variant("member"));
  fresh.Set("Count", vb::Variant(3));
  EXPECT_EQ(changed.Bytes(), fresh.Bytes());
  EXPECT_EQ(changed.Get("USER_ID").ToText(), "member");

  changed.Clear();
  EXPECT_EQ(changed.Bytes(), host::ValueMap().Bytes());
}

TEST(HostSession, TheBoundCountsTheValuesHeldNow) {
  host::Session session(1, host::ValueMap(), 20, 2000);
  const std::string big(1000, 'x');
  for (int n = 0; n < 50; ++n) session.Set("Big", vb::Variant(big));  // replaced, never added up

  EXPECT_THROW(session.Set("Other", vb::Variant(big)), vb::RuntimeError);
  EXPECT_TRUE(session.Get("Other").IsEmpty());
  EXPECT_EQ(session.Get("Big").ToText(), big);

  session.Remove("big");
  EXPECT_NO_THROW(session.Set("Other", vb::Variant(big)));
  session.RemoveAll();
  EXPECT_NO_THROW(session.Set("Big", vb::Variant(big)));
}

}  // namespace
