// tests/reports/report_names_test.cpp: a report name's file stem, from the name alone.
//
// A table of names: the ones read back from their plain stem keep it, every other name ends in a
// hash of itself, and no two names of the table share a stem.
#include "reports/report_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using pelko::reports::FileStem;

TEST(ReportFileStem, ANameKeepsItsPlainStemOnlyWhenTheStemSpellsIt) {
  struct Case {
    std::string name;
    std::string plain;  // the stem, or its beginning before "-" and the hash
    bool hashed;
  };
  const std::vector<Case> cases = {
      {"R1", "R1", false},
      {"Club hours", "Club_hours", false},
      {"Booked hours per member", "Booked_hours_per_member", false},
      {"a-b^c", "a-b^c", false},
      {"Club_hours", "Club_hours", true},  // the stem of "Club hours": not this name's too
      {"Stunden (Mitglied)", "Stunden__Mitglied_", true},
      {"Stunden [Mitglied]", "Stunden__Mitglied_", true},
      {"\xC3\x84\xC3\x96\xC3\x9C", "___", true},
      {"My report/1.0", "My_report_1_0", true},
      {"R1-0123456789abcdef", "R1-0123456789abcdef", true},  // spells a hashed stem
      {std::string(151, 'a'), std::string(151, 'a'), true},
  };
  constexpr std::size_t kHash = 17;  // "-" and 16 hexadecimal digits
  std::set<std::string> stems;
  for (const Case& c : cases) {
    const std::string stem = FileStem(c.name);
    EXPECT_TRUE(stems.insert(stem).second) << c.name << " shares " << stem;
    if (!c.hashed) {
      EXPECT_EQ(stem, c.plain) << c.name;
      continue;
    }
    const std::size_t kept = std::min(c.plain.size(), pelko::reports::kLongestStem - kHash);
    EXPECT_EQ(stem.size(), kept + kHash) << c.name << ": " << stem;
    EXPECT_TRUE(stem.starts_with(c.plain.substr(0, kept) + "-")) << c.name << ": " << stem;
  }
}

}  // namespace
