// src/platform/vb/date_text.cpp: building and reading the date texts of the pages.
//
// The reader is the regional one, with the order given by the caller and the separators fixed to
// "/" and ":", so a page's date text reads the same whatever the server's settings say.
// Layer: platform (Tessel).
#include "platform/vb/date_text.h"

#include "platform/vb/dates.h"
#include "platform/vb/regional.h"

namespace vb {

DateOrder DateOrderFor(bool english_date_format) {
  return english_date_format ? DateOrder::kMonthDayYear : DateOrder::kDayMonthYear;
}

std::string BuildDateText(DateTime date, DateOrder order) {
  const DateFields f = ToFields(date);
  const std::string d = std::to_string(f.day);
  const std::string m = std::to_string(f.month);
  const std::string y = std::to_string(f.year);
  std::string text;
  switch (order) {
    case DateOrder::kDayMonthYear: text = d + "/" + m + "/" + y; break;
    case DateOrder::kMonthDayYear: text = m + "/" + d + "/" + y; break;
    case DateOrder::kYearMonthDay: text = y + "/" + m + "/" + d; break;
  }
  return text + " " + std::to_string(f.hour) + ":" + std::to_string(f.minute) + ":00 ";
}

std::optional<DateTime> TryParseDateText(std::string_view text, DateOrder order) {
  Regional regional;
  regional.date_order = order;
  return ReadDate(text, regional);
}

DateTime ParseDateText(std::string_view text, DateOrder order) {
  if (std::optional<DateTime> date = TryParseDateText(text, order)) return *date;
  static constexpr const char* kOrderNames[] = {"day/month/year", "month/day/year", "year/month/day"};
  throw RuntimeError(kErrTypeMismatch, "Type mismatch: \"" + std::string(text) + "\" is not a date (read as " +
                                           kOrderNames[static_cast<int>(order)] + ")");
}

}  // namespace vb
