// tests/reservations/item_limits_test.cpp: an item's longest, shortest and most reservations.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "reservations/item_limits.h"
#include "support/page_runner.h"

namespace reservations_test {
namespace {

using pelko::reservations::ItemLimits;
using pelko::reservations::LimitBreach;
using pelko::reservations::LimitKind;

// Runs the item limits against a fixture site: Pages gets the column names, Aircrafts the limit
// values and Reservations the bookings, then Check asks whether one item and period breach a
// limit. Check builds its ItemLimits anew on each call, so a test can change the tables between
// calls. Times share one fixed day, so hours and minutes alone tell periods apart.
vb::DateTime At(int hour, int minute) { return vb::FromFields({2024, 5, 1, hour, minute, 0}); }

class ItemLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // item_add names the Aircrafts column that holds the limit in Mark; case and surrounding
    // spaces must not matter.
    site_.Execute("UPDATE Pages SET item_add = 'Misc_1' WHERE Mark = 'MaxTime'");
    site_.Execute("UPDATE Pages SET item_add = 'misc_2' WHERE Mark = 'MinTime'");  // any letter case
    site_.Execute("UPDATE Pages SET item_add = ' Misc_3 ' WHERE Mark = 'MaxNrRes'");
  }
  void Item(const char* sign, const char* max_time, const char* min_time, const char* max_reservations) {
    site_.Execute("INSERT INTO Aircrafts (Sign, Misc_1, Misc_2, Misc_3) VALUES (?, ?, ?, ?)", sign, max_time, min_time,
                  max_reservations);
  }
  void Reservations(const char* sign, int count) {
    for (int i = 0; i < count; ++i) site_.Execute("INSERT INTO Reservations (Sign) VALUES (?)", sign);
  }
  std::optional<LimitBreach> Check(const char* sign, vb::DateTime start, vb::DateTime end,
                                   std::optional<long long> excluded = std::nullopt) {
    db::Connection connection = site_.Connect();
    return ItemLimits(connection).Check(sign, start, end, excluded);
  }
  testing_support::FixtureSite site_;
};

TEST_F(ItemLimitsTest, DurationsInHourBoundaries) {
  Item("D-EMAX", "3", "", "");
  Item("D-EMIN", "", "2", "");
  Item("D-EBOTH", "1", "2", "");  // MinTime above MaxTime: MaxTime is named
  // Durations count hour marks passed, not elapsed time. 10:50 to 14:05 lasts 3 h 15 min but
  // passes 11, 12, 13 and 14, so 4 exceeds 3. For D-EBOTH, 10:00 to 12:00 counts 2, over the
  // maximum of 1 yet enough for the minimum.
  struct Row {
    const char* sign;
    vb::DateTime start, end;
    std::optional<LimitBreach> breach;
  } const rows[] = {
      {"D-EMAX", At(10, 0), At(13, 55), std::nullopt},
      {"D-EMAX", At(10, 50), At(14, 5), LimitBreach{LimitKind::kMaxTime, "D-EMAX", 3}},
      {"D-EMIN", At(10, 55), At(12, 5), std::nullopt},
      {"D-EMIN", At(10, 0), At(11, 55), LimitBreach{LimitKind::kMinTime, "D-EMIN", 2}},
      {"D-EBOTH", At(10, 0), At(12, 0), LimitBreach{LimitKind::kMaxTime, "D-EBOTH", 1}},
      {"D-ENONE", At(0, 5), At(23, 0), std::nullopt},  // no Aircrafts row: no limits
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sign);
    EXPECT_EQ(Check(row.sign, row.start, row.end), row.breach);
  }
}

TEST_F(ItemLimitsTest, MostReservations) {
  Item("D-ETWO", "", "", " 2 ");
  Reservations("D-ETWO", 1);
  // One stored reservation plus the new one makes 2, which the limit still allows; with two
  // stored, the new one would be the third.
  EXPECT_EQ(Check("D-ETWO", At(8, 0), At(9, 0)), std::nullopt);
  Reservations("d-etwo", 1);  // the item compares without regard to case
  const LimitBreach full{LimitKind::kMaxNrRes, "D-ETWO", 2};
  EXPECT_EQ(Check("D-ETWO", At(8, 0), At(9, 0)), full);
  // The reservation being changed does not count against its own item.
  db::Connection connection = site_.Connect();
  const long long own = vb::CLng(connection.Execute("SELECT MIN(ID) AS First FROM Reservations").Field("First"));
  // Leaving out one of the two stored rows brings the count back to 1.
  EXPECT_EQ(Check("D-ETWO", At(8, 0), At(9, 0), own), std::nullopt);
}

TEST_F(ItemLimitsTest, ValuesThatImposeNothingAndRounding) {
  Item("D-ELETTERS", "abc", "", "");
  Item("D-EHALF", "2.5", "", "");     // half to even: 2
  Item("D-EHALF3", "3.5", "", "");    // half to even: 4
  Item("D-EHUGE", "", "", "100000");  // beyond 16 bits: 32767
  EXPECT_EQ(Check("D-ELETTERS", At(0, 5), At(23, 0)), std::nullopt);
  // 10:00 to 13:00 counts 3, over 2.5 rounded to 2; rounded up to 3 it would pass. The outer
  // parentheses keep the braces' commas from splitting the macro's arguments.
  EXPECT_EQ(Check("D-EHALF", At(10, 0), At(13, 0)), (LimitBreach{LimitKind::kMaxTime, "D-EHALF", 2}));
  EXPECT_EQ(Check("D-EHALF3", At(10, 0), At(14, 0)), std::nullopt);
  EXPECT_EQ(Check("D-EHUGE", At(10, 0), At(14, 0)), std::nullopt);
  site_.Execute("UPDATE Pages SET item_add = '' WHERE Mark = 'MaxTime'");  // switched off for all items
  EXPECT_EQ(Check("D-EHALF", At(10, 0), At(13, 0)), std::nullopt);
  // A column name that Aircrafts lacks drops the limit instead of failing the check.
  site_.Execute("UPDATE Pages SET item_add = 'No_Such_Column' WHERE Mark = 'MaxTime'");
  EXPECT_EQ(Check("D-EHALF", At(10, 0), At(13, 0)), std::nullopt);
}

TEST(LimitBreach, CheckPageAddresses) {
  // The sign is URL-encoded, hyphen included. Duration limits pass their value as time, the count
  // limit as resnr.
  EXPECT_EQ((LimitBreach{LimitKind::kMaxTime, "D-E 1&", 3}.CheckPageAddress()),
            "reservation_check_date.asp?restriction=maxtime&sign=D%2DE+1%26&time=3");
  EXPECT_EQ((LimitBreach{LimitKind::kMinTime, "D-EX", 2}.CheckPageAddress()),
            "reservation_check_date.asp?restriction=mintime&sign=D%2DEX&time=2");
  EXPECT_EQ((LimitBreach{LimitKind::kMaxNrRes, "D-EX", 5}.CheckPageAddress()),
            "reservation_check_date.asp?restriction=maxres&sign=D%2DEX&resnr=5");
}

}  // namespace
}  // namespace reservations_test
