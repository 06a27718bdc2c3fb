// src/calendar/entry_facts.h: what the views write of a reservation, worked out once per page.
//
// A reservation of a month shows in every cell it touches, up to some hundred times on one
// page; its detail text, rights letters, event colour, visibility of its parts and times of day
// are the same in each, so the page works them out once when it has read the rows.
// Layer: calendar pages (Pelko).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "calendar/calendar_data.h"

namespace pelko::calendar {

struct CalendarContext;

struct EntryFacts {
  // Its detail lines (plain text) and texts: the reservation's own, which the page's kept rows
  // hold (no count is taken for each of some thousand reservations a page shows).
  const ReservationTexts* texts = nullptr;
  std::string rights;                              // "", "U", "D" or "UD"
  std::string event_colour;                        // EventColourMap's colour of its event
  bool open = false;                               // OpenReservationRule
  bool name = false, item = false, event = false;  // DetailVisibility of its parts
  bool waiting = false;                            // QueueNr above 1
  // Read from its texts, which the page keeps: the series id, the "HH:MM" of its start and end,
  // its notes as plain text for a cell.
  const std::string& Series() const { return texts->series; }
  const std::string& StartTime() const { return texts->start_time; }
  const std::string& EndTime() const { return texts->end_time; }
  const std::string& Notes() const { return texts->notes; }
};

// The facts of each of the page's reservations, in their order. A reservation read without its
// texts has them worked out into `made`, which holds them while the facts are used.
std::vector<EntryFacts> WorkOutEntryFacts(const CalendarContext& page, std::deque<ReservationTexts>& made);

}  // namespace pelko::calendar
