// src/platform/vb/utc_offset.cpp: the local zone's offset from UTC, from the zone rules the
// process has read (localtime_r) and, only for a local time that is not one instant, mktime.
#include "platform/vb/utc_offset.h"

#include <ctime>
#include <optional>

#include "platform/vb/dates.h"

namespace vb {
namespace {

constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;

// The zone's offset (seconds east of UTC) in force at the instant `at`. localtime_r reads the
// zone at its first use and after tzset(), not at each call as mktime does (which looks at the
// zone file every time).
std::optional<long> OffsetInForce(std::time_t at) {
  std::tm parts{};
  if (localtime_r(&at, &parts) == nullptr) return std::nullopt;
  return parts.tm_gmtoff;
}

std::tm PartsOf(const DateFields& fields) {
  std::tm parts{};
  parts.tm_year = fields.year - 1900;
  parts.tm_mon = fields.month - 1;
  parts.tm_mday = fields.day;
  parts.tm_hour = fields.hour;
  parts.tm_min = fields.minute;
  parts.tm_sec = fields.second;
  parts.tm_isdst = -1;  // the zone's rules decide
  return parts;
}

// mktime's offset for the local time: the zone's rules decide between the two instants of a
// repeated hour and how a skipped hour is read.
int OffsetByMktime(std::tm parts) {
  if (std::mktime(&parts) == static_cast<std::time_t>(-1)) return 0;
  return static_cast<int>(parts.tm_gmtoff / 60);
}

// A local time is the instant `as_utc - offset` for an offset that is in force at that instant.
// The offsets that can be are those in force a day before and a day after (an offset is less
// than a day, and zones change at most once in two days): when exactly one of them fits, the
// local time is that one instant, as mktime reads it too; a repeated or skipped hour (none or
// both fit) is left to mktime.
int OffsetMinutesByRules(const DateFields& local) {
  std::tm parts = PartsOf(local);
  std::tm as_utc_parts = parts;
  const std::time_t as_utc = timegm(&as_utc_parts);
  const std::optional<long> before = OffsetInForce(as_utc - kSecondsPerDay);
  const std::optional<long> after = OffsetInForce(as_utc + kSecondsPerDay);
  if (!before || !after) return OffsetByMktime(parts);
  const auto fits = [as_utc](long offset) { return OffsetInForce(as_utc - offset) == offset; };
  const bool before_fits = fits(*before);
  if (*before == *after) return before_fits ? static_cast<int>(*before / 60) : OffsetByMktime(parts);
  const bool after_fits = fits(*after);
  if (before_fits != after_fits) return static_cast<int>((before_fits ? *before : *after) / 60);
  return OffsetByMktime(parts);
}

}  // namespace

int UtcOffsetMinutes(DateTime local) { return OffsetMinutesByRules(ToFields(local)); }

std::string UtcOffsetText(DateTime local) {
  const int minutes = UtcOffsetMinutes(local);
  const int magnitude = minutes < 0 ? -minutes : minutes;
  const int hours = magnitude / 60 % 100;  // an offset is less than a day
  const int rest = magnitude % 60;
  const char text[] = {minutes < 0 ? '-' : '+',
                       static_cast<char>('0' + hours / 10),
                       static_cast<char>('0' + hours % 10),
                       ':',
                       static_cast<char>('0' + rest / 10),
                       static_cast<char>('0' + rest % 10)};
  return std::string(text, sizeof text);
}

}  // namespace vb
