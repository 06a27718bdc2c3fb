// src/calendar/detail_text.h: the detail text of a listed reservation (its pop-up).
//
// The name, the item, the period and the event as far as the viewer may see them, one a line
// ("<br>"), with full hours shortened ("10:00:00" reads "10:00"), then the notes and the queue
// position of a waiting reservation. Plain values are HTML-escaped as they go in: the text is
// markup for the pop-up, written into a script string by the views. Layer: calendar pages (Pelko).
#pragma once

#include <string>

namespace pelko::calendar {

struct Reservation;
struct Viewer;

std::string ReservationDetailText(const Viewer& viewer, const Reservation& reservation);

// The same from what the page has already worked out of the reservation: which of its name,
// item and event the viewer sees, and its notes as plain text (NotesText).
struct DetailFacts {
  bool name = false, item = false, event = false;
  const std::string& notes;
};
std::string ReservationDetailText(const Reservation& reservation, const DetailFacts& facts);

}  // namespace pelko::calendar
