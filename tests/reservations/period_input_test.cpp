// tests/reservations/period_input_test.cpp: the posted period and the posted item list.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vb/dates.h"
#include "reservations/period_input.h"

namespace reservations_test {
namespace {

using pelko::reservations::ItemElements;
using pelko::reservations::ItemSignOf;
using pelko::reservations::PostedPeriod;
using pelko::reservations::ReadPostedPeriod;
using pelko::reservations::RequestLookup;

using Fields = std::map<std::string, std::string>;

// Feeds posted form fields, held in a map, to the period reader and checks the texts, moments and
// order that come out; a second group of checks splits posted item lists into elements and signs.
// Period turns compact texts into the ten form fields, Lookup serves them the way a request would,
// and Moment makes the parsed result comparable as text.
RequestLookup Lookup(const Fields& fields) {
  // The map is captured by copy, so the lookup stays valid after a temporary Fields argument is
  // gone.
  return [fields](std::string_view name) {
    auto found = fields.find(std::string(name));
    // A field that was not posted gives an empty Variant, which differs from one posted as an
    // empty string.
    return found == fields.end() ? vb::Variant() : vb::Variant(found->second);
  };
}

Fields Period(std::string start_day, std::string start_time, std::string end_day, std::string end_time) {
  auto split = [](const std::string& text, char separator) {
    // Three slots serve day, month and year; a time fills two and leaves the third empty. A text
    // may therefore hold at most two separators, or the index runs past the vector. Spaces stay in
    // the parts, which the trimming test relies on.
    std::vector<std::string> parts(3);
    std::size_t part = 0;
    for (char c : text) {
      if (c == separator) ++part;
      else parts[part] += c;
    }
    return parts;
  };
  const auto s = split(start_day, '.'), e = split(end_day, '.'), st = split(start_time, ':'), et = split(end_time, ':');
  return {{"Date_Day_Start", s[0]},   {"Date_Month_Start", s[1]},   {"Date_Year_Start", s[2]},
          {"Date_Day_End", e[0]},     {"Date_Month_End", e[1]},     {"Date_Year_End", e[2]},
          {"Time_Hour_Start", st[0]}, {"Time_Minute_Start", st[1]}, {"Time_Hour_End", et[0]},
          {"Time_Minute_End", et[1]}};
}

// Numbers are not padded and seconds are left out, so 16:05 reads "16:5".
std::string Moment(const std::optional<vb::DateTime>& moment) {
  if (!moment) return "none";
  const vb::DateFields f = vb::ToFields(*moment);
  return std::to_string(f.day) + "." + std::to_string(f.month) + "." + std::to_string(f.year) + " " +
         std::to_string(f.hour) + ":" + std::to_string(f.minute);
}

// The texts keep the digits as posted and follow the date order, while the moments do not depend
// on it: 3 April is "3/4/2005" or "4/3/2005" but the same moment. The end day falls back to the
// start day only when day, month and year are all placeholders.
TEST(PostedPeriod, DateTextsMomentsAndOrder) {
  struct Row {
    const char* name;
    Fields fields;
    vb::DateOrder order;
    const char* start_text;
    const char* end_text;
    const char* start;
    const char* end;
    bool ordered;
  } const rows[] = {
      {"day first", Period("3.4.2005", "14:30", "3.4.2005", "16:05"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 14:30:00 ", "3/4/2005 16:05:00 ", "3.4.2005 14:30", "3.4.2005 16:5", true},
      {"month first", Period("3.4.2005", "14:30", "3.4.2005", "16:05"), vb::DateOrder::kMonthDayYear,
       "4/3/2005 14:30:00 ", "4/3/2005 16:05:00 ", "3.4.2005 14:30", "3.4.2005 16:5", true},
      {"placeholders: the start day", Period("3.4.2005", "9:5", "Tag.Monat.Jahr", "10:00"),
       vb::DateOrder::kDayMonthYear, "3/4/2005 9:5:00 ", "3/4/2005 10:00:00 ", "3.4.2005 9:5", "3.4.2005 10:0", true},
      {"one placeholder left: no date", Period("3.4.2005", "9:00", "Tag.4.Jahr", "10:00"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 9:00:00 ", "Tag/4/Jahr 10:00:00 ", "none", "none", false},
      {"midnight becomes 0:05", Period("3.4.2005", "00:00", "4.4.2005", "0:0"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 0:5:00 ", "4/4/2005 0:5:00 ", "3.4.2005 0:5", "4.4.2005 0:5", true},
      {"00:30 stays as posted", Period("3.4.2005", "00:30", "3.4.2005", "01:00"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 00:30:00 ", "3/4/2005 01:00:00 ", "3.4.2005 0:30", "3.4.2005 1:0", true},
      {"31 April is no date", Period("31.4.2005", "9:00", "31.4.2005", "10:00"), vb::DateOrder::kDayMonthYear,
       "31/4/2005 9:00:00 ", "31/4/2005 10:00:00 ", "none", "none", false},
      {"end before start", Period("3.4.2005", "10:00", "3.4.2005", "9:00"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 10:00:00 ", "3/4/2005 9:00:00 ", "3.4.2005 10:0", "3.4.2005 9:0", false},
      {"end equals start", Period("3.4.2005", "10:00", "3.4.2005", "10:00"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 10:00:00 ", "3/4/2005 10:00:00 ", "3.4.2005 10:0", "3.4.2005 10:0", false},
      {"hour outside the day", Period("3.4.2005", "24:00", "4.4.2005", "10:00"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 24:00:00 ", "4/4/2005 10:00:00 ", "none", "none", false},
      {"time not a number", Period("3.4.2005", "x:00", "4.4.2005", "10:00"), vb::DateOrder::kDayMonthYear,
       "3/4/2005 x:00:00 ", "4/4/2005 10:00:00 ", "none", "none", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PostedPeriod period = ReadPostedPeriod(Lookup(row.fields), row.order);
    EXPECT_EQ(period.StartText(row.order), row.start_text);
    EXPECT_EQ(period.EndText(row.order), row.end_text);
    // In these rows one bad side empties both moments: a start at 24:00 also leaves the valid end
    // of 4 April as "none".
    EXPECT_EQ(Moment(period.start_moment), row.start);
    EXPECT_EQ(Moment(period.end_moment), row.end);
    // The order is strict, so equal start and end are not ordered, and neither is a period without
    // moments.
    EXPECT_EQ(period.Ordered(), row.ordered);
  }
}

TEST(PostedPeriod, PartsAreTrimmed) {
  // The split yields " 3 ", "4" and " 2005", so the spaces reach the reader inside the single
  // fields. The end takes the start day, and 10:00 follows 9:30.
  Fields fields = Period(" 3 .4. 2005", " 9 : 30 ", "Tag.Monat.Jahr", "10:00");
  const PostedPeriod period = ReadPostedPeriod(Lookup(fields), vb::DateOrder::kDayMonthYear);
  EXPECT_EQ(period.StartText(vb::DateOrder::kDayMonthYear), "3/4/2005 9:30:00 ");
  EXPECT_TRUE(period.Ordered());
}

TEST(ItemList, ElementsAndSigns) {
  // Only commas separate elements; the semicolon stays within one, and so does the space after a
  // comma.
  EXPECT_EQ(ItemElements("D-EABC; C172, D-EXYZ; PA28"), (std::vector<std::string>{"D-EABC; C172", " D-EXYZ; PA28"}));
  // A trailing comma yields a last, empty element.
  EXPECT_EQ(ItemElements("A; T,"), (std::vector<std::string>{"A; T", ""}));
  // An element is cut to 255 characters.
  EXPECT_EQ(ItemElements(std::string(300, 'x')).back().size(), 255u);
  // Known values keep their commas; the longest one that stands before a comma or the end wins.
  const std::vector<std::string> known = {"HB; Cessna", "HB; Cessna, 172", "A,B; T", "D-EABC; C172"};
  struct Row {
    const char* list;
    std::vector<std::string> elements;
  } const rows[] = {
      {"HB; Cessna, 172", {"HB; Cessna, 172"}},
      {"HB; Cessna, D-EABC; C172", {"HB; Cessna", " D-EABC; C172"}},
      {"A,B; T, HB; Cessna, 172", {"A,B; T", " HB; Cessna, 172"}},
      {"HB; Cessna, 17", {"HB; Cessna", " 17"}},
      {"X; Y, A,B; T", {"X; Y", " A,B; T"}},
  };
  // In "HB; Cessna, 17" the longer known value does not match, so the shorter one is taken and "
  // 17" is left as its own element. A known value is also found after a leading space, which the
  // element keeps.
  for (const Row& row : rows) EXPECT_EQ(ItemElements(row.list, known), row.elements) << row.list;
  EXPECT_EQ(ItemSignOf(" D-EXYZ ; PA28"), "D-EXYZ");
  // A semicolon with nothing before it gives an empty sign; without any semicolon there is no sign
  // at all.
  EXPECT_EQ(ItemSignOf("; PA28"), "");
  EXPECT_EQ(ItemSignOf("D-EXYZ"), std::nullopt);
}

}  // namespace
}  // namespace reservations_test
