// src/platform/vb/regional.cpp: formatting and reading of dates and numbers by the regional
// settings.
//
// Owns the one process-wide Regional value and the date text reader that CDate, IsDate and
// ParseDateText share. Layer: platform (Tessel).
#include "platform/vb/regional.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/value/ascii.h"
#include "platform/vb/dates.h"

namespace vb {
namespace {

// Set at start before requests are served; read-only afterwards (tests swap it in scope).
Regional g_regional;

// Line breaks do not count as blanks, so a date text that ends in one is refused by ReadDate.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A small cursor over the text being read.
class Scanner {
 public:
  // Holds a view only; the text has to outlive the scanner.
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
  }
  bool SkipOneOrMoreBlanks() {
    const std::size_t start = pos_;
    SkipBlanks();
    return pos_ > start;
  }
  // Up to 4 digits; false when there is none.
  bool Number(int& value, int& digits) {
    value = 0;
    digits = 0;
    while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Stops at the fifth digit before it is added, so value stays at 9999 or less. The cursor is
      // then left after the fourth digit, and a caller that wants to try something else must Reset
      // it.
      if (++digits > 4) return false;
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    return digits > 0;
  }
  bool Literal(std::string_view literal) {
    // An empty separator in the settings would otherwise match everywhere without moving the
    // cursor, and digits with nothing between them would count as separated.
    if (literal.empty() || text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }
  bool LiteralNoCase(std::string_view literal) {
    if (!platform::SameIgnoringCase(text_.substr(pos_, literal.size()), literal)) return false;
    pos_ += literal.size();
    return true;
  }
  std::size_t Position() const { return pos_; }
  void Reset(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Which separator followed a date part: the regional one, "/", "-" or ".".
bool DateSeparator(Scanner& s, const Regional& regional, bool& strong) {
  // The settings' separator is tried first, so when it is "-" or "." that character counts as
  // strong. Each gap is judged alone, so mixed separators are accepted.
  if (s.Literal(regional.date_separator) || s.Literal("/")) {
    strong = true;
    return true;
  }
  strong = false;
  return s.Literal("-") || s.Literal(".");
}

bool TimeSeparator(Scanner& s, const Regional& regional) {
  return s.Literal(regional.time_separator) || s.Literal(":");
}

int FullYear(int year, int digits) {
  // Goes by how many digits were typed, not by the value: "29" becomes 2029 and "30" becomes 1930,
  // but "0029" stays 29 and is later refused by the year check in ReadDatePart.
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// Reads "h:n[:s] [AM|PM]" at the cursor into seconds of the day.
std::optional<int> ReadTime(Scanner& s, const Regional& regional) {
  // Minutes are required, so a lone number is not a time. On failure the cursor may be left part
  // way; ReadDate resets it before trying a date.
  int hour = 0, minute = 0, second = 0, digits = 0;
  if (!s.Number(hour, digits) || digits > 2) return std::nullopt;
  if (!TimeSeparator(s, regional)) return std::nullopt;
  if (!s.Number(minute, digits) || digits > 2) return std::nullopt;
  const std::size_t before = s.Position();
  if (TimeSeparator(s, regional)) {
    // A separator promises seconds, so "10:30:" is refused and not read as 10:30.
    if (!s.Number(second, digits) || digits > 2) {
      s.Reset(before);
      return std::nullopt;
    }
  }
  s.SkipBlanks();
  if (s.LiteralNoCase("AM")) {
    if (hour < 1 || hour > 12) return std::nullopt;
    // 12 AM is midnight: 12 % 12 = 0. In the PM branch 12 % 12 + 12 stays 12 and 1 PM becomes 13;
    // "13:00 PM" is refused by the test for 1..12.
    hour = hour % 12;
  } else if (s.LiteralNoCase("PM")) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + 12;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // After the checks above this lies in 0..86399, so the time cannot spill into another day.
  return hour * 3600 + minute * 60 + second;
}

// Reads the date part at the cursor; nothing when it is not one.
std::optional<DateFields> ReadDatePart(Scanner& s, const Regional& regional) {
  int values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  // Stays true only while each separator is "/" or the settings' own. Two numbers joined by "-" or
  // "." are too likely to be something else to count as a date.
  bool all_strong = true;
  if (!s.Number(values[0], digits[0])) return std::nullopt;
  count = 1;
  while (count < 3) {
    const std::size_t before = s.Position();
    bool strong = false;
    if (!DateSeparator(s, regional, strong)) break;
    if (!s.Number(values[count], digits[count])) {
      s.Reset(before);
      return std::nullopt;
    }
    all_strong = all_strong && strong;
    ++count;
  }
  // A number alone is not a date, so "2024" is refused.
  if (count < 2) return std::nullopt;
  DateFields f;
  if (count == 2) {
    // Day and month of the current year; only with "/" or the settings' own separator.
    if (!all_strong || digits[0] > 2 || digits[1] > 2) return std::nullopt;
    // Goes through Now, so a clock override also decides the year used here. "29/2" is therefore a
    // date only in leap years, by the final check.
    f.year = Year(Now());
    if (regional.date_order == DateOrder::kDayMonthYear) {
      f.day = values[0];
      f.month = values[1];
    } else {
      f.month = values[0];
      f.day = values[1];
    }
  } else if (digits[0] > 2 || regional.date_order == DateOrder::kYearMonthDay) {
    if (digits[1] > 2 || digits[2] > 2) return std::nullopt;
    f.year = FullYear(values[0], digits[0]);
    f.month = values[1];
    f.day = values[2];
  } else {
    if (digits[1] > 2) return std::nullopt;
    f.year = FullYear(values[2], digits[2]);
    // Only the day-first and month-first orders get here, as the branch above takes the year-first
    // one.
    if (regional.date_order == DateOrder::kDayMonthYear) {
      f.day = values[0];
      f.month = values[1];
    } else {
      f.month = values[0];
      f.day = values[1];
    }
  }
  // The month is tested before DaysInMonth, which throws outside 1..12; bad text must end as an
  // empty result, not an error. It also ensures that FromFields accepts these fields later.
  if (f.year < 100 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > DaysInMonth(f.year, f.month)) {
    return std::nullopt;
  }
  return f;
}

}  // namespace

Regional RegionalFrom(const platform::RegionalSettings& settings) {
  Regional regional;
  // The match is exact, so "dmy" in lower case raises the error below.
  if (settings.date_order == "DMY") regional.date_order = DateOrder::kDayMonthYear;
  else if (settings.date_order == "MDY") regional.date_order = DateOrder::kMonthDayYear;
  else if (settings.date_order == "YMD") regional.date_order = DateOrder::kYearMonthDay;
  else {
    throw RuntimeError(kErrInvalidProcedureCall,
                       "Regional settings: the date order \"" + settings.date_order + "\" is none of DMY, MDY, YMD");
  }
  regional.date_separator = settings.date_separator;
  regional.time_separator = settings.time_separator;
  regional.hours_24 = settings.hours_24;
  regional.decimal_separator = settings.decimal_separator;
  return regional;
}

void SetRegional(const Regional& regional) { g_regional = regional; }

// RegionalFrom throws before the assignment, so a bad date order leaves the current settings as
// they were.
void SetRegional(const platform::RegionalSettings& settings) { g_regional = RegionalFrom(settings); }

// Refers to the live global, so a reference kept by a caller shows later changes.
const Regional& CurrentRegional() { return g_regional; }

// The settings in force are saved in the initialiser, before the body replaces them. Nested
// overrides must end in reverse order for the right ones to come back.
ScopedRegionalOverride::ScopedRegionalOverride(const Regional& regional) : previous_(g_regional) {
  g_regional = regional;
}

ScopedRegionalOverride::~ScopedRegionalOverride() { g_regional = previous_; }

namespace {

// Fields are never negative here (years 100..9999, times 0..59).
void AppendNumber(std::string& text, int value) {
  // Room for a 32-bit int, which takes at most 11 characters with its sign; to_chars adds no
  // terminator, so end marks the length.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

void AppendPadded(std::string& text, int value, int width) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Only pads, never cuts: 5 at width 2 gives "05", while a number already wide enough is written
  // whole.
  for (auto length = end - digits; length < width; ++length) text += '0';
  text.append(digits, end);
}

// Day and month go unpadded but the year has four digits. That also lets year 100 come back as
// itself, since ReadDatePart treats years of one or two digits as short forms.
void AppendShortDate(std::string& text, const DateFields& f, const Regional& regional) {
  const std::string& sep = regional.date_separator;
  switch (regional.date_order) {
    case DateOrder::kMonthDayYear:
      AppendNumber(text, f.month);
      text += sep;
      AppendNumber(text, f.day);
      text += sep;
      AppendPadded(text, f.year, 4);
      return;
    case DateOrder::kYearMonthDay:
      AppendPadded(text, f.year, 4);
      text += sep;
      AppendNumber(text, f.month);
      text += sep;
      AppendNumber(text, f.day);
      return;
    case DateOrder::kDayMonthYear: break;
  }
  AppendNumber(text, f.day);
  text += sep;
  AppendNumber(text, f.month);
  text += sep;
  AppendPadded(text, f.year, 4);
}

void AppendTime(std::string& text, const DateFields& f, const Regional& regional, bool seconds) {
  const std::string& sep = regional.time_separator;
  if (regional.hours_24) {
    AppendPadded(text, f.hour, 2);
  } else {
    // Hours 0 and 12 both show as 12, told apart by the suffix: 0 is "12 ... AM", 12 is "12 ...
    // PM" and 13 is "1 ... PM". ReadTime undoes this.
    AppendNumber(text, f.hour % 12 == 0 ? 12 : f.hour % 12);
  }
  text += sep;
  AppendPadded(text, f.minute, 2);
  if (seconds) {
    text += sep;
    AppendPadded(text, f.second, 2);
  }
  if (!regional.hours_24) text += f.hour < 12 ? " AM" : " PM";
}

std::string FormatTime(DateTime date, const Regional& regional, bool seconds) {
  std::string text;
  AppendTime(text, ToFields(date), regional, seconds);
  return text;
}

}  // namespace

std::string FormatShortDate(DateTime date) { return FormatShortDate(date, g_regional); }

std::string FormatShortDate(DateTime date, const Regional& regional) {
  std::string text;
  AppendShortDate(text, ToFields(date), regional);
  return text;
}

std::string FormatShortTime(DateTime date) { return FormatShortTime(date, g_regional); }

std::string FormatShortTime(DateTime date, const Regional& regional) { return FormatTime(date, regional, false); }

std::string FormatLongTime(DateTime date) { return FormatLongTime(date, g_regional); }

std::string FormatLongTime(DateTime date, const Regional& regional) { return FormatTime(date, regional, true); }

std::string FormatGeneralDate(DateTime date) { return FormatGeneralDate(date, g_regional); }

// The fields are split once for both halves.
std::string FormatGeneralDate(DateTime date, const Regional& regional) {
  const DateFields f = ToFields(date);
  // Day 0 of the serial stands for "no date", so a value there shows its time alone.
  const bool no_date = f.year == 1899 && f.month == 12 && f.day == 30;
  const bool no_time = f.hour == 0 && f.minute == 0 && f.second == 0;
  std::string text;
  text.reserve(32);
  if (!no_date) AppendShortDate(text, f, regional);
  // Midnight on a real date is left out, but a value with neither date nor time still writes its
  // time, so serial 0 gives "00:00:00" on a 24-hour clock with ":" and the result is never empty.
  if (no_date || !no_time) {
    if (!no_date) text += ' ';
    AppendTime(text, f, regional, true);
  }
  return text;
}

std::string FormatNumber(double value) { return FormatNumber(value, g_regional); }

std::string FormatNumber(double value, const Regional& regional) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Also catches negative zero, which the format below would write as "-0".
  if (value == 0) return "0";
  char buffer[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. Large values switch to
  // an exponent, so 1e20 becomes "1E+20" after the loop.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text;
  for (const char* p = buffer; *p != '\0'; ++p) {
    if (*p == '.') text += regional.decimal_separator;
    else if (*p == 'e') text += 'E';
    else text += *p;
  }
  return text;
}

std::optional<DateTime> ReadDate(std::string_view text) { return ReadDate(text, g_regional); }

std::optional<DateTime> ReadDate(std::string_view text, const Regional& regional) {
  Scanner s(text);
  s.SkipBlanks();
  if (s.AtEnd()) return std::nullopt;
  // A time alone?
  const std::size_t start = s.Position();
  // Time goes first, so text that fits both forms is a time: with "." as the time separator
  // "1.2.20" is read as 01:02:20. Anything left over after the time sends the whole text to the
  // date reader.
  if (std::optional<int> seconds = ReadTime(s, regional)) {
    s.SkipBlanks();
    // A bare time falls on day 0: 18:00 is 64800 / 86400 = 0.75.
    if (s.AtEnd()) return DateTime{*seconds / 86400.0};
  }
  s.Reset(start);
  std::optional<DateFields> fields = ReadDatePart(s, regional);
  if (!fields) return std::nullopt;
  const bool blank = s.SkipOneOrMoreBlanks();
  if (!s.AtEnd()) {
    // Date and time need a blank between them, so text stuck to the date, such as "5/3/2024x", is
    // refused.
    if (!blank) return std::nullopt;
    std::optional<int> seconds = ReadTime(s, regional);
    if (!seconds) return std::nullopt;
    s.SkipBlanks();
    if (!s.AtEnd()) return std::nullopt;
    // Splits the seconds back into fields: 18:30 arrives as 66600, giving hour 18, minute 1110 %
    // 60 = 30 and second 0.
    fields->hour = *seconds / 3600;
    fields->minute = *seconds / 60 % 60;
    fields->second = *seconds % 60;
  }
  return FromFields(*fields);
}

}  // namespace vb
