// tests/platform/vb/regional_test.cpp: date and number formatting and reading by the regional
// settings.
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/vb/dates.h"

namespace vb {
namespace {

// Fields go in the order year, month, day, hour, minute, second. The time parts default to zero,
// so At(2024, 3, 5) is midnight, the case in which the general form writes a date alone.
DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return FromFields({y, m, d, h, n, s}); }

// Fields not set here, such as the time separator, keep the defaults of Regional; the ":" in the
// expected texts below rests on that default.
Regional Make(DateOrder order, bool hours_24 = true, std::string date_sep = "/", std::string decimal = ".") {
  Regional r;
  r.date_order = order;
  r.hours_24 = hours_24;
  r.date_separator = std::move(date_sep);
  r.decimal_separator = std::move(decimal);
  return r;
}

TEST(RegionalTest, FromInstallationSettings) {
  platform::RegionalSettings settings;
  settings.date_order = "MDY";
  settings.date_separator = "-";
  settings.hours_24 = false;
  settings.decimal_separator = ",";
  const Regional r = RegionalFrom(settings);
  EXPECT_EQ(r.date_order, DateOrder::kMonthDayYear);
  EXPECT_EQ(r.date_separator, "-");
  EXPECT_FALSE(r.hours_24);
  EXPECT_EQ(r.decimal_separator, ",");
  // The other settings are still the valid ones read above, so an order that is not recognised is
  // what makes RegionalFrom throw here; it does not fall back to a default order.
  settings.date_order = "DDMM";
  EXPECT_THROW(RegionalFrom(settings), RuntimeError);
}

TEST(RegionalTest, GeneralDateWritesDateTimeOrBoth) {
  struct Row {
    Regional regional;
    DateTime date;
    const char* text;
  };
  // A midnight value loses its time and a value on day zero (30 December 1899) loses its date, but
  // serial 0, which is both, still gives "00:00:00" and not an empty text. The 24-hour clock pads
  // the hour (09:05:00); the 12-hour clock does not, so 21:05:09 reads 9:05:09 PM and 0:30 reads
  // 12:30:00 AM.
  const Row rows[] = {
      {Make(DateOrder::kDayMonthYear), At(2024, 3, 5, 9, 5), "5/3/2024 09:05:00"},
      {Make(DateOrder::kDayMonthYear), At(2024, 3, 5), "5/3/2024"},
      {Make(DateOrder::kDayMonthYear), TimeSerial(9, 5, 0), "09:05:00"},
      {Make(DateOrder::kDayMonthYear), DateTime{0}, "00:00:00"},
      {Make(DateOrder::kMonthDayYear), At(2024, 3, 5, 21, 5, 9), "3/5/2024 21:05:09"},
      {Make(DateOrder::kMonthDayYear, false), At(2024, 3, 5, 21, 5, 9), "3/5/2024 9:05:09 PM"},
      {Make(DateOrder::kMonthDayYear, false), At(2024, 3, 5, 0, 30), "3/5/2024 12:30:00 AM"},
      {Make(DateOrder::kYearMonthDay, true, "-"), At(2024, 3, 5, 9, 5), "2024-3-5 09:05:00"},
      {Make(DateOrder::kDayMonthYear, true, "."), At(1900, 1, 1), "1.1.1900"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatGeneralDate(row.date, row.regional), row.text);
  // The short form cuts the seconds off without rounding: 9:05:30 stays 09:05.
  EXPECT_EQ(FormatShortTime(At(2024, 3, 5, 9, 5, 30), Make(DateOrder::kDayMonthYear)), "09:05");
  EXPECT_EQ(FormatShortTime(At(2024, 3, 5, 13, 5), Make(DateOrder::kDayMonthYear, false)), "1:05 PM");
}

TEST(RegionalTest, NumbersWithoutPadding) {
  struct Row {
    double value;
    const char* text;
  };
  // Values are written with up to 15 significant digits, so 0.1 + 0.2, which is slightly above 0.3
  // as a double, reads 0.3. Negative zero loses its sign, a 15-digit integer stays plain, and an
  // exponent has a sign and at least two digits (1.5E-07).
  const Row rows[] = {
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {2.5, "2.5"},
      {-2.25, "-2.25"},
      {1.0 / 3, "0.333333333333333"},
      {0.1 + 0.2, "0.3"},
      {1e20, "1E+20"},
      {1.5e-7, "1.5E-07"},
      {123456789012345, "123456789012345"},
      {0.0001, "0.0001"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatNumber(row.value, Make(DateOrder::kDayMonthYear)), row.text);
  EXPECT_EQ(FormatNumber(2.5, Make(DateOrder::kDayMonthYear, true, "/", ",")), "2,5");
}

TEST(RegionalTest, ReadDateBySettingsOrderAndSeparator) {
  const Regional dmy_dash = Make(DateOrder::kDayMonthYear, true, "-");
  EXPECT_EQ(ReadDate("5-3-2024 9:5:00 ", dmy_dash), At(2024, 3, 5, 9, 5));
  // The real clock still supplies the missing year here, so the exact date is unknown and the test
  // asks just for a value.
  EXPECT_EQ(ReadDate("5/3", dmy_dash).has_value(), true);
  FixedClock clock(At(2030, 6, 1));
  // The override lasts to the end of the test, and the clock is declared before it so that it is
  // destroyed after it. A date without a year then takes 2030, and "5/3" becomes 5 March or 3 May
  // by the order of the settings.
  ScopedClockOverride fixed(clock);
  EXPECT_EQ(ReadDate("5/3", Make(DateOrder::kDayMonthYear)), At(2030, 3, 5));
  EXPECT_EQ(ReadDate("5/3", Make(DateOrder::kMonthDayYear)), At(2030, 5, 3));
  EXPECT_FALSE(ReadDate("5.3", Make(DateOrder::kDayMonthYear)).has_value());  // "." alone reads as a number
}

TEST(RegionalTest, ScopedOverrideRestores) {
  const Regional before = CurrentRegional();
  {
    // The inner block ends the override before the checks below it. Inside, FormatGeneralDate and
    // ReadDate are called without settings and so must pick up the overriding ones.
    ScopedRegionalOverride scoped(Make(DateOrder::kMonthDayYear, false));
    EXPECT_EQ(CurrentRegional().date_order, DateOrder::kMonthDayYear);
    EXPECT_EQ(FormatGeneralDate(At(2024, 3, 5, 9, 5)), "3/5/2024 9:05:00 AM");
    EXPECT_EQ(ReadDate("3/5/2024"), At(2024, 3, 5));
  }
  EXPECT_EQ(CurrentRegional().date_order, before.date_order);
  EXPECT_EQ(CurrentRegional().hours_24, before.hours_24);
}

// The general, short and long forms of many dates and times in every order, separator and clock,
// against texts built here from the fields.
TEST(RegionalTest, FormatsAgreeWithTheirFieldsOverManyValues) {
  // Together these cover the three orders and both clocks. The separator ". " has two characters,
  // so code that took a separator for a single character would fail.
  const Regional regionals[] = {Make(DateOrder::kDayMonthYear), Make(DateOrder::kMonthDayYear, false),
                                Make(DateOrder::kYearMonthDay, true, "-"), Make(DateOrder::kDayMonthYear, false, ". ")};
  const auto expected_date = [](const DateFields& f, const Regional& r) {
    const std::string d = std::to_string(f.day), m = std::to_string(f.month);
    char y[8];
    // The year is padded to four digits while day and month are not: 1 January of the year 100
    // reads 1/1/0100.
    std::snprintf(y, sizeof y, "%04d", f.year);
    const std::string& s = r.date_separator;
    if (r.date_order == DateOrder::kMonthDayYear) return m + s + d + s + y;
    if (r.date_order == DateOrder::kYearMonthDay) return y + s + m + s + d;
    return d + s + m + s + y;
  };
  const auto expected_time = [](const DateFields& f, const Regional& r, bool seconds) {
    char text[32];
    // Hours 0 and 12 both show as 12 on the 12-hour clock, and 13 shows as 1. AM or PM is
    // therefore chosen further down from the unreduced hour.
    const int hour = r.hours_24 ? f.hour : (f.hour % 12 == 0 ? 12 : f.hour % 12);
    std::snprintf(text, sizeof text, r.hours_24 ? "%02d:%02d" : "%d:%02d", hour, f.minute);
    std::string result = text;
    if (seconds) {
      std::snprintf(text, sizeof text, "%02d", f.second);
      result += r.time_separator + text;
    }
    if (!r.hours_24) result += f.hour < 12 ? " AM" : " PM";
    return result;
  };
  // Corner values: day zero with and without a time, negative serials, both ends of the year
  // range, a leap day, and a serial about 0.009 seconds short of midnight, where the formatters
  // must round to the same second and day as ToFields.
  std::vector<DateTime> dates = {DateTime{0},
                                 DateTime{0.5},
                                 DateTime{-1.25},
                                 DateTime{-1},
                                 At(100, 1, 1),
                                 At(100, 1, 2, 0, 0, 1),
                                 At(9999, 12, 31, 23, 59, 59),
                                 At(1899, 12, 30, 12),
                                 At(2024, 2, 29, 12, 0, 0),
                                 At(2024, 12, 31, 0, 0, 1),
                                 DateTime{45356.9999999}};
  for (int i = 0; i < 4000; ++i) {
    // The step spreads the times over the day: i = 11 gives 87109 % 86400 = 709, which is 0:11:49.
    // Days stay within 1 to 28 so that each one exists in whatever month it meets.
    const int second = i * 7919 % 86400;
    dates.push_back(At(1900 + i * 37 % 200, 1 + i % 12, 1 + i % 28, second / 3600, second / 60 % 60, second % 60));
    // Whole hours; each 24th value falls on midnight and so takes the branch without a time.
    dates.push_back(At(2000 + i % 50, 1 + i * 5 % 12, 1 + i * 3 % 28, i % 24));
  }
  for (const Regional& regional : regionals) {
    for (const DateTime date : dates) {
      // The expected texts start from ToFields, so this loop proves that the formatters agree with
      // it, not that ToFields itself is right.
      const DateFields f = ToFields(date);
      const bool no_date = f.year == 1899 && f.month == 12 && f.day == 30;
      const bool no_time = f.hour == 0 && f.minute == 0 && f.second == 0;
      // The missing date is tested first: serial 0 has neither date nor time and must give the
      // time.
      const std::string general = no_date   ? expected_time(f, regional, true)
                                  : no_time ? expected_date(f, regional)
                                            : expected_date(f, regional) + " " + expected_time(f, regional, true);
      // ASSERT stops the test at the first mismatch, which keeps one fault from printing thousands
      // of failures; the serial identifies the value.
      ASSERT_EQ(FormatGeneralDate(date, regional), general) << date.serial;
      ASSERT_EQ(FormatShortDate(date, regional), expected_date(f, regional)) << date.serial;
      ASSERT_EQ(FormatLongTime(date, regional), expected_time(f, regional, true)) << date.serial;
      ASSERT_EQ(FormatShortTime(date, regional), expected_time(f, regional, false)) << date.serial;
    }
  }
}

}  // namespace
}  // namespace vb
