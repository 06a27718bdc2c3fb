// src/reservations/period_input.cpp: reading the posted period and the posted item list.
#include "reservations/period_input.h"

#include <algorithm>
#include <cctype>

#include "frame/stored_text.h"
#include "platform/vb/dates.h"

namespace pelko::reservations {
namespace {

// A whole number of at most four digits within [0, highest]; nothing otherwise.
std::optional<int> WholeWithin(std::string_view text, int highest) {
  // Empty text would make std::stoi throw, and the cap of four characters keeps the number well
  // within int. "07" is accepted as 7, "00007" is refused for its length, and "-1" fails the digit
  // test, so no lower bound is needed.
  if (text.empty() || text.size() > 4) return std::nullopt;
  if (!OnlyDigits(text)) return std::nullopt;
  const int value = std::stoi(std::string(text));
  if (value > highest) return std::nullopt;
  return value;
}

// Trimming here matters to WholeWithin, which accepts digits only.
std::string Posted(const RequestLookup& request, std::string_view name) { return TrimBlanks(request(name).ToText()); }

// The moment of a day text and a time, when both are valid.
std::optional<vb::DateTime> MomentOf(std::string_view day_text, std::string_view hour, std::string_view minute,
                                     vb::DateOrder order) {
  const auto day = vb::TryParseDateText(day_text, order);
  const auto h = WholeWithin(hour, 23);
  const auto m = WholeWithin(minute, 59);
  if (!day || !h || !m) return std::nullopt;
  // The time is added to the day as minutes: 14:05 is 14 * 60 + 5 = 845.
  return vb::DateAdd("n", *h * 60 + *m, *day);
}

// 0:00 becomes 0:05; other times stay as posted.
void MoveMidnight(std::string& hour, std::string& minute) {
  // An empty optional does not equal 0, so a missing or malformed time is left unchanged for
  // MomentOf to refuse. "00" and "0" both count as zero.
  if (WholeWithin(hour, 23) == 0 && WholeWithin(minute, 59) == 0) {
    hour = "0";
    minute = "5";
  }
}

}  // namespace

std::string DayText(std::string_view day, std::string_view month, std::string_view year, vb::DateOrder order) {
  // Day 5, month 3, year 2024 gives "3/5/2024" when the month comes first and "5/3/2024" for any
  // other order. The text has to be parsed with the same order. The parts are joined unchecked and
  // without padding.
  const bool month_first = order == vb::DateOrder::kMonthDayYear;
  return std::string(month_first ? month : day) + "/" + std::string(month_first ? day : month) + "/" +
         std::string(year);
}

std::string DateTimeText(std::string_view day, std::string_view month, std::string_view year, std::string_view hour,
                         std::string_view minute, vb::DateOrder order) {
  // The result ends in a blank and the time is not padded: hour 14 and minute 5 end up as "14:5:00
  // ".
  return DayText(day, month, year, order) + " " + std::string(hour) + ":" + std::string(minute) + ":00 ";
}

// Pads a single character only: "5" becomes "05", while empty text stays empty.
std::string TwoDigits(std::string_view part) { return part.size() == 1 ? "0" + std::string(part) : std::string(part); }

bool PostedPeriod::Ordered() const {
  // The tests for the moments come first because the difference reads both. An end equal to the
  // start gives 0 minutes and is not ordered.
  return start_moment && end_moment && !beyond_horizon && vb::DateDiff("n", *start_moment, *end_moment) > 0;
}

std::string PostedPeriod::StartText(vb::DateOrder order) const {
  // Uses the adjusted time and not the posted one, so a start posted as 0:00 reads "0:5:00 " here.
  return DateTimeText(start_day, start_month, start_year, start_hour, start_minute, order);
}

std::string PostedPeriod::EndText(vb::DateOrder order) const {
  return DateTimeText(end_day, end_month, end_year, end_hour, end_minute, order);
}

PostedPeriod ReadPostedPeriod(const RequestLookup& request, vb::DateOrder order) {
  PostedPeriod period;
  period.start_day = Posted(request, "Date_Day_Start");
  period.start_month = Posted(request, "Date_Month_Start");
  period.start_year = Posted(request, "Date_Year_Start");
  // The words are German for day, month and year. Only when all three arrive together does the end
  // take the start's date; a single one among real values is read like any other posted part.
  const bool same_day = request("Date_Day_End").ToText() == "Tag" && request("Date_Month_End").ToText() == "Monat" &&
                        request("Date_Year_End").ToText() == "Jahr";
  period.end_day = same_day ? period.start_day : Posted(request, "Date_Day_End");
  period.end_month = same_day ? period.start_month : Posted(request, "Date_Month_End");
  period.end_year = same_day ? period.start_year : Posted(request, "Date_Year_End");

  // The posted_ copies must be taken before MoveMidnight, which overwrites the other pair; the
  // moments further down are built from the adjusted pair.
  period.posted_start_hour = period.start_hour = Posted(request, "Time_Hour_Start");
  period.posted_start_minute = period.start_minute = Posted(request, "Time_Minute_Start");
  period.posted_end_hour = period.end_hour = Posted(request, "Time_Hour_End");
  period.posted_end_minute = period.end_minute = Posted(request, "Time_Minute_End");
  MoveMidnight(period.start_hour, period.start_minute);
  MoveMidnight(period.end_hour, period.end_minute);

  period.start_day_text = DayText(period.start_day, period.start_month, period.start_year, order);
  period.end_day_text = DayText(period.end_day, period.end_month, period.end_year, order);
  auto start = MomentOf(period.start_day_text, period.start_hour, period.start_minute, order);
  auto end = MomentOf(period.end_day_text, period.end_hour, period.end_minute, order);
  // The moments are set both or not at all, and the horizon is tested only when both exist.
  if (start && end) {
    period.start_moment = start;
    period.end_moment = end;
    const vb::DateTime horizon = vb::DateAdd("yyyy", kHorizonYears, vb::Date());
    // Compared in whole days, so a period that ends on the horizon day itself still passes,
    // whatever its hour.
    period.beyond_horizon = vb::DateDiff("d", horizon, *start) > 0 || vb::DateDiff("d", horizon, *end) > 0;
  }
  return period;
}

namespace {

// The length of the longest known value that stands at the start of `rest` (after blanks) and
// is followed, after blanks, by a comma or the end; 0 when none does.
std::size_t KnownElementLength(std::string_view rest, const std::vector<std::string>& known) {
  // If only blanks are left the search finds nothing, and the minimum turns that into the end of
  // the text, which substr accepts.
  const std::size_t start = std::min(rest.find_first_not_of(' '), rest.size());
  std::size_t longest = 0;
  for (const std::string& value : known) {
    const std::string wanted = TrimBlanks(value);
    if (wanted.empty() || rest.substr(start, wanted.size()) != wanted) continue;
    const std::size_t after = std::min(rest.find_first_not_of(' ', start + wanted.size()), rest.size());
    // Requiring a comma or the end keeps a known "AB" from matching the start of "ABC". The
    // longest match wins: in "AB; C1, long, XY" the known values "AB; C1" and "AB; C1, long" give
    // 6 and 12, so 12 is returned.
    if ((after == rest.size() || rest[after] == ',') && after > longest) longest = after;
  }
  return longest;
}

}  // namespace

std::vector<std::string> ItemElements(std::string_view item_list, const std::vector<std::string>& known) {
  std::vector<std::string> elements;
  std::string_view rest = item_list;
  while (true) {
    // Known values are tried before the plain split because an item's text may itself contain
    // commas. With "X1; Y, Z" known, the list "X1; Y, Z, X2; W" gives "X1; Y, Z" and " X2; W"; the
    // blank in front of the second stays.
    std::size_t length = KnownElementLength(rest, known);
    if (length == 0) {
      length = rest.find(',');
      // No comma is left, so the remainder is the last element. An empty list therefore gives one
      // empty element, not none.
      if (length == std::string_view::npos) {
        elements.emplace_back(rest.substr(0, 255));
        return elements;
      }
    }
    elements.emplace_back(rest.substr(0, length));
    // Must return before the prefix is removed, as no comma follows the last element and length +
    // 1 would pass the end. After a trailing comma the loop runs once more and adds an empty
    // element.
    if (length == rest.size()) return elements;
    rest.remove_prefix(length + 1);
  }
}

std::optional<std::string> ItemSignOf(std::string_view element) {
  const std::size_t semicolon = element.find(';');
  // Text without a semicolon gives nothing, whereas a semicolon with nothing before it gives an
  // empty sign; callers can tell the two apart. "X1; C172" gives "X1".
  if (semicolon == std::string_view::npos) return std::nullopt;
  return TrimBlanks(element.substr(0, semicolon));
}

}  // namespace pelko::reservations
