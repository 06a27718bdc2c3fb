// src/home/day_entry.cpp: the day test, the time span on the day and the notes of one entry.
#include "home/day_entry.h"

#include "frame/stored_text.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"

namespace pelko {
namespace {

// year * 10000 + month * 100 + day: days compare as numbers, times of day play no part.
long DayNumber(vb::DateTime date) {
  return static_cast<long>(vb::Year(date)) * 10000 + vb::Month(date) * 100 + vb::Day(date);
}

}  // namespace

bool TouchesDay(vb::DateTime start, vb::DateTime end, vb::DateTime day) {
  return DayNumber(start) <= DayNumber(day) && DayNumber(day) <= DayNumber(end);
}

std::optional<std::string> TimeOnDay(vb::DateTime start, vb::DateTime end, vb::DateTime day) {
  const long today = DayNumber(day);
  if (DayNumber(start) < today && today < DayNumber(end)) return std::nullopt;
  std::string span;
  if (DayNumber(start) == today) span += vb::FormatShortTime(start);
  span += "-";
  if (DayNumber(end) == today) span += vb::FormatShortTime(end);
  return span;
}

}  // namespace pelko
