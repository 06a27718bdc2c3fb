// tests/platform/vb/date_text_test.cpp: the date texts pages build and read back.
//
// Building and reading in each order, the unpadded form with its trailing blank, and a text
// built in one order refused when read in the other where it cannot be a date.
#include "platform/vb/date_text.h"

#include <gtest/gtest.h>

#include "platform/vb/dates.h"

namespace vb {
namespace {

// Dates go out to text and come back under an explicit order of day, month and year, passed with
// each call, so no regional override is set up here. Tables fix the exact text built, the forms
// accepted on reading and the texts refused. A round trip ties the two directions together, and a
// refused text is put through both the reader that returns nothing and the one that raises.
DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return FromFields({y, m, d, h, n, s}); }

TEST(DateTextTest, OrderFromEnglishDateFormat) {
  EXPECT_EQ(DateOrderFor(true), DateOrder::kMonthDayYear);
  EXPECT_EQ(DateOrderFor(false), DateOrder::kDayMonthYear);
}

TEST(DateTextTest, BuildsUnpaddedTextWithTrailingBlank) {
  struct Row {
    DateTime date;
    DateOrder order;
    const char* text;
  };
  // Seconds are written as 00 whatever the date holds: 23:59:59 comes out as 23:59:00. Hours and
  // minutes have no leading zero, so midnight is 0:0:00.
  const Row rows[] = {
      {At(2024, 3, 5, 9, 5), DateOrder::kDayMonthYear, "5/3/2024 9:5:00 "},
      {At(2024, 3, 5, 9, 5), DateOrder::kMonthDayYear, "3/5/2024 9:5:00 "},
      {At(2024, 3, 5, 9, 5), DateOrder::kYearMonthDay, "2024/3/5 9:5:00 "},
      {At(2024, 12, 31), DateOrder::kDayMonthYear, "31/12/2024 0:0:00 "},
      {At(2024, 12, 31, 23, 59, 59), DateOrder::kMonthDayYear, "12/31/2024 23:59:00 "},
  };
  for (const Row& row : rows) EXPECT_EQ(BuildDateText(row.date, row.order), row.text);
}

TEST(DateTextTest, ReadsBackInTheSameOrder) {
  // These dates have no seconds, since the built text loses them and a date at 23:59:59 would not
  // come back equal.
  const DateTime dates[] = {At(2024, 3, 5, 9, 5), At(2024, 12, 31), At(1900, 1, 1, 23, 59), At(2100, 2, 28, 12)};
  for (DateOrder order : {DateOrder::kDayMonthYear, DateOrder::kMonthDayYear, DateOrder::kYearMonthDay}) {
    for (DateTime date : dates) {
      const std::string text = BuildDateText(date, order);
      EXPECT_EQ(ParseDateText(text, order), date) << text;
    }
  }
}

TEST(DateTextTest, ReadsPaddedAndUnpaddedForms) {
  struct Row {
    const char* text;
    DateOrder order;
    DateTime expected;
  };
  // A two-digit year gets its century on reading: 24 becomes 2024 and 99 becomes 1999. 9:05 PM is
  // 21:05, and 12:00 am is hour zero, which equals the bare date. A time without a date falls on
  // day zero.
  const Row rows[] = {
      {"5/3/2024 9:5:00 ", DateOrder::kDayMonthYear, At(2024, 3, 5, 9, 5)},
      {"5/3/2024 9:5:00 ", DateOrder::kMonthDayYear, At(2024, 5, 3, 9, 5)},
      {"05/03/2024 09:05", DateOrder::kDayMonthYear, At(2024, 3, 5, 9, 5)},
      {" 5-3-2024 ", DateOrder::kDayMonthYear, At(2024, 3, 5)},
      {"5.3.2024 9:05:07", DateOrder::kDayMonthYear, At(2024, 3, 5, 9, 5, 7)},
      {"2024-03-05 09:05:00", DateOrder::kDayMonthYear, At(2024, 3, 5, 9, 5)},  // a year first is always year/month/day
      {"2024/3/5", DateOrder::kMonthDayYear, At(2024, 3, 5)},
      {"5/3/24", DateOrder::kDayMonthYear, At(2024, 3, 5)},
      {"5/3/99", DateOrder::kDayMonthYear, At(1999, 3, 5)},
      {"3/5/2024 9:05 PM", DateOrder::kMonthDayYear, At(2024, 3, 5, 21, 5)},
      {"3/5/2024 12:00 am", DateOrder::kMonthDayYear, At(2024, 3, 5)},
      {"9:05", DateOrder::kDayMonthYear, TimeSerial(9, 5, 0)},
  };
  for (const Row& row : rows) EXPECT_EQ(ParseDateText(row.text, row.order), row.expected) << row.text;
}

TEST(DateTextTest, NonDatesRaiseNamingTheText) {
  struct Row {
    const char* text;
    DateOrder order;
  };
  // A four-digit year is taken as written, so 0050 is refused rather than treated as a short year.
  // 13:05 PM fails because hour 13 does not go with PM, and anything left over after the date or
  // time spoils the whole text.
  const Row rows[] = {
      {"", DateOrder::kDayMonthYear},
      {"   ", DateOrder::kDayMonthYear},
      {"hello", DateOrder::kDayMonthYear},
      {"31/12/2024 0:0:00 ", DateOrder::kMonthDayYear},  // built day first, read month first
      {"12/31/2024", DateOrder::kDayMonthYear},
      {"29/2/2023", DateOrder::kDayMonthYear},
      {"5/3/2024 25:00", DateOrder::kDayMonthYear},
      {"5/3/2024 9:60", DateOrder::kDayMonthYear},
      {"5/3/2024x", DateOrder::kDayMonthYear},
      {"5/3/2024 9:05 xyz", DateOrder::kDayMonthYear},
      {"5/3/20245", DateOrder::kDayMonthYear},
      {"1/1/0050", DateOrder::kDayMonthYear},
      {"13:05 PM", DateOrder::kDayMonthYear},
      {"5", DateOrder::kDayMonthYear},
  };
  for (const Row& row : rows) {
    // Both readers must refuse the same texts: this one by an empty result, the one below by an
    // error that quotes the text.
    EXPECT_FALSE(TryParseDateText(row.text, row.order).has_value()) << "\"" << row.text << "\"";
    try {
      ParseDateText(row.text, row.order);
      ADD_FAILURE() << "no error for \"" << row.text << "\"";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrTypeMismatch);
      EXPECT_NE(std::string(e.what()).find("\"" + std::string(row.text) + "\" is not a date"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace vb
