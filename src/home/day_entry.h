// src/home/day_entry.h: what the day overview shows of one reservation: whether it touches the
// day, its time span on that day, its notes as the member typed them.
//
// Pure functions of the stored values, shared by the day overview page and its tests.
// Layer: home pages (Pelko).
#pragma once

#include <optional>
#include <string>

#include "platform/value/variant.h"

namespace pelko {

// Whether a reservation from `start` to `end` touches the calendar day of `day`: the day lies
// between the start's and the end's days, times of day playing no part.
bool TouchesDay(vb::DateTime start, vb::DateTime end, vb::DateTime day);

// The time span on the day, in the short time form: "08:00-12:00" within the day, "-09:00" for
// one that began earlier, "22:00-" for one that goes on past the day; nothing when the
// reservation covers the whole day (begins before it and ends after it).
std::optional<std::string> TimeOnDay(vb::DateTime start, vb::DateTime end, vb::DateTime day);

}  // namespace pelko
