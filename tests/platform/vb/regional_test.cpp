// tests/platform/vb/regional_test.cpp: date and number formatting and reading by the regional
// settings.
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

#include "platform/vb/dates.h"

namespace vb {
namespace {

DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return FromFields({y, m, d, h, n, s}); }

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
  EXPECT_EQ(r.date_order, DateOrder::MDY);
  EXPECT_EQ(r.date_separator, "-");
  EXPECT_FALSE(r.hours_24);
  EXPECT_EQ(r.decimal_separator, ",");
  settings.date_order = "DDMM";
  EXPECT_THROW(RegionalFrom(settings), RuntimeError);
}

TEST(RegionalTest, GeneralDateWritesDateTimeOrBoth) {
  struct Row {
    Regional regional;
    DateTime date;
    const char* text;
  };
  const Row rows[] = {
      {Make(DateOrder::DMY), At(2024, 3, 5, 9, 5), "5/3/2024 09:05:00"},
      {Make(DateOrder::DMY), At(2024, 3, 5), "5/3/2024"},
      {Make(DateOrder::DMY), TimeSerial(9, 5, 0), "09:05:00"},
      {Make(DateOrder::DMY), DateTime{0}, "00:00:00"},
      {Make(DateOrder::MDY), At(2024, 3, 5, 21, 5, 9), "3/5/2024 21:05:09"},
      {Make(DateOrder::MDY, false), At(2024, 3, 5, 21, 5, 9), "3/5/2024 9:05:09 PM"},
      {Make(DateOrder::MDY, false), At(2024, 3, 5, 0, 30), "3/5/2024 12:30:00 AM"},
      {Make(DateOrder::YMD, true, "-"), At(2024, 3, 5, 9, 5), "2024-3-5 09:05:00"},
      {Make(DateOrder::DMY, true, "."), At(1900, 1, 1), "1.1.1900"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatGeneralDate(row.date, row.regional), row.text);
  EXPECT_EQ(FormatShortTime(At(2024, 3, 5, 9, 5, 30), Make(DateOrder::DMY)), "09:05");
  EXPECT_EQ(FormatShortTime(At(2024, 3, 5, 13, 5), Make(DateOrder::DMY, false)), "1:05 PM");
}

TEST(RegionalTest, NumbersWithoutPadding) {
  struct Row {
    double value;
    const char* text;
  };
  const Row rows[] = {
      {0, "0"},          {-0.0, "0"},          {100, "100"},     {2.5, "2.5"},      {-2.25, "-2.25"},
      {1.0 / 3, "0.333333333333333"},          {0.1 + 0.2, "0.3"}, {1e20, "1E+20"}, {1.5e-7, "1.5E-07"},
      {123456789012345, "123456789012345"},    {0.0001, "0.0001"},
  };
  for (const Row& row : rows) EXPECT_EQ(FormatNumber(row.value, Make(DateOrder::DMY)), row.text);
  EXPECT_EQ(FormatNumber(2.5, Make(DateOrder::DMY, true, "/", ",")), "2,5");
}

TEST(RegionalTest, ReadDateBySettingsOrderAndSeparator) {
  const Regional dmy_dash = Make(DateOrder::DMY, true, "-");
  EXPECT_EQ(ReadDate("5-3-2024 9:5:00 ", dmy_dash), At(2024, 3, 5, 9, 5));
  EXPECT_EQ(ReadDate("5/3", dmy_dash).has_value(), true);
  FixedClock clock(At(2030, 6, 1));
  ScopedClockOverride fixed(clock);
  EXPECT_EQ(ReadDate("5/3", Make(DateOrder::DMY)), At(2030, 3, 5));
  EXPECT_EQ(ReadDate("5/3", Make(DateOrder::MDY)), At(2030, 5, 3));
  EXPECT_FALSE(ReadDate("5.3", Make(DateOrder::DMY)).has_value());  // "." alone reads as a number
}

TEST(RegionalTest, ScopedOverrideRestores) {
  const Regional before = CurrentRegional();
  {
    ScopedRegionalOverride scoped(Make(DateOrder::MDY, false));
    EXPECT_EQ(CurrentRegional().date_order, DateOrder::MDY);
    EXPECT_EQ(FormatGeneralDate(At(2024, 3, 5, 9, 5)), "3/5/2024 9:05:00 AM");
    EXPECT_EQ(ReadDate("3/5/2024"), At(2024, 3, 5));
  }
  EXPECT_EQ(CurrentRegional().date_order, before.date_order);
  EXPECT_EQ(CurrentRegional().hours_24, before.hours_24);
}

}  // namespace
}  // namespace vb
