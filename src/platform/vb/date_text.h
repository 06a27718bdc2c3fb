// src/platform/vb/date_text.h: the date texts that pages build and read back.
//
// Pages write dates into links, forms and SQL texts as "<d>/<m>/<yyyy> <h>:<n>:00 " (unpadded
// parts, one trailing blank) in the order the settings row's English_Date_Format names, and read
// them back in that same order. The order is an explicit argument on both sides so that a text
// built in one order cannot be read in the other by accident. Layer: platform (Tessel).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace vb {

enum class DateOrder { kDayMonthYear, kMonthDayYear, kYearMonthDay };

// The settings row's English_Date_Format: true means month/day/year, false day/month/year.
DateOrder DateOrderFor(bool english_date_format);

// "5/3/2024 9:5:00 " for 5 March 2024 09:05 in DMY ("3/5/2024 9:5:00 " in MDY,
// "2024/3/5 9:5:00 " in YMD). Seconds are always written as "00".
std::string BuildDateText(DateTime date, DateOrder order);

// Reads a date text in the given order: "d/m/yyyy", optionally followed by "h:n" or "h:n:s",
// parts unpadded or padded, "/", "-" or "." between date parts, blanks around. A time alone
// ("9:05") gives a time-only value. Raises vb::RuntimeError (type mismatch) naming the text when
// it is not a date.
DateTime ParseDateText(std::string_view text, DateOrder order);
// The same, giving nothing instead of raising.
std::optional<DateTime> TryParseDateText(std::string_view text, DateOrder order);

}  // namespace vb
