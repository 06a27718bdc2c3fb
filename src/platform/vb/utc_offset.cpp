// src/platform/vb/utc_offset.cpp: the local zone's offset from UTC through mktime.
#include "platform/vb/utc_offset.h"

#include <cstdio>
#include <ctime>

#include "platform/vb/dates.h"

namespace vb {

int UtcOffsetMinutes(DateTime local) {
  const DateFields fields = ToFields(local);
  std::tm parts{};
  parts.tm_year = fields.year - 1900;
  parts.tm_mon = fields.month - 1;
  parts.tm_mday = fields.day;
  parts.tm_hour = fields.hour;
  parts.tm_min = fields.minute;
  parts.tm_sec = fields.second;
  parts.tm_isdst = -1;  // the zone's rules decide
  if (std::mktime(&parts) == static_cast<std::time_t>(-1)) return 0;
  return static_cast<int>(parts.tm_gmtoff / 60);
}

std::string UtcOffsetText(DateTime local) {
  const int minutes = UtcOffsetMinutes(local);
  const int magnitude = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

}  // namespace vb
