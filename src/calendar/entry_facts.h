// src/calendar/entry_facts.h: what the views write of a reservation, worked out once per page.
//
// A reservation of a month shows in every cell it touches, up to some hundred times on one
// page; its detail text, rights letters, event colour, visibility of its parts and times of day
// are the same in each, so the page works them out once when it has read the rows.
// Layer: calendar pages (Pelko).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calendar/calendar_data.h"

namespace pelko::calendar {

struct CalendarContext;

struct EntryFacts {
  std::shared_ptr<const ReservationTexts> texts;   // its detail lines (plain text)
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

// The facts of each of the page's reservations, in their order.
std::vector<EntryFacts> WorkOutEntryFacts(const CalendarContext& page);

}  // namespace pelko::calendar
