// src/calendar/label_writer.h: the one-line label of a reservation in the time-grid views.
//
// With details on: the person, the item, the event in its colour and the notes; with details
// off the person and the item or the event and the item, as the calendar settings choose. Parts
// are joined by "; ", each shown only to a viewer who may see it and left out when it is the row
// kind of a row view. The event's colour stands in the label blocks after the page's last block,
// 1073-1075 (details on) or 1076-1078 (CalendarContext::labels).
// Layer: calendar pages (Pelko).
#pragma once

#include <string_view>

namespace pelko::calendar {

struct CalendarContext;
struct Reservation;

void WriteReservationLabel(const CalendarContext& page, const Reservation& reservation, std::string_view row_kind = {});

}  // namespace pelko::calendar
