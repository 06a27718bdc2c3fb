// src/platform/vb/regional.h: the server's regional settings for writing and reading dates and
// numbers.
//
// One process-wide value, set once at start from the installation settings (before any request
// runs; tests swap it with ScopedRegionalOverride). It gives the short date ("5/3/2024" in DMY
// with "/"), the time ("09:05:00" on a 24-hour clock, "9:05:00 AM" on a 12-hour one), the general date that
// CStr writes for a date value, the decimal separator for numbers, and CDate/IsDate reading of
// date texts in the settings' order. Layer: platform (Tessel).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/config/installation_settings.h"
#include "platform/value/variant.h"
#include "platform/vb/date_text.h"
#include "platform/value/no_copy.h"

namespace vb {

struct Regional {
  DateOrder date_order = DateOrder::kDayMonthYear;
  std::string date_separator = "/";
  std::string time_separator = ":";
  bool hours_24 = true;
  std::string decimal_separator = ".";
};

// Converts the installation's settings; an unknown date order raises vb::RuntimeError.
Regional RegionalFrom(const platform::RegionalSettings& settings);

// Sets the process-wide regional settings (once, at start, before threads serve requests).
void SetRegional(const Regional& regional);
void SetRegional(const platform::RegionalSettings& settings);
const Regional& CurrentRegional();

// Swaps the process-wide settings for a test's scope and restores them after.
class ScopedRegionalOverride : private platform::NoCopy {
 public:
  explicit ScopedRegionalOverride(const Regional& regional);
  ~ScopedRegionalOverride();

 private:
  Regional previous_;
};

// Short date: day and month unpadded, four-digit year, in the settings' order and separator
// ("5/3/2024" for 5 March 2024 in DMY).
std::string FormatShortDate(DateTime date);
std::string FormatShortDate(DateTime date, const Regional& regional);
// Short time: hours and minutes ("09:05", or "9:05 AM").
std::string FormatShortTime(DateTime date);
std::string FormatShortTime(DateTime date, const Regional& regional);
// Long time: with seconds ("09:05:00", or "9:05:00 AM").
std::string FormatLongTime(DateTime date);
std::string FormatLongTime(DateTime date, const Regional& regional);
// General date as CStr writes a date: the short date, then the long time when the time is not
// midnight; a time-only value (serial in [0, 1)) gives only the time.
std::string FormatGeneralDate(DateTime date);
std::string FormatGeneralDate(DateTime date, const Regional& regional);

// A number as CStr writes it: whole numbers plain, doubles with up to 15 significant digits and
// no trailing zeros, the settings' decimal separator.
std::string FormatNumber(double value);
std::string FormatNumber(double value, const Regional& regional);

// CDate/IsDate reading of a text by the settings' order: what ParseDateText reads, plus the
// settings' own separators and "AM"/"PM" after the time. Nothing when it is not a date.
std::optional<DateTime> ReadDate(std::string_view text);
std::optional<DateTime> ReadDate(std::string_view text, const Regional& regional);

}  // namespace vb
