// src/calendar/entry_facts.cpp: the facts of each reservation of the page.
#include "calendar/entry_facts.h"

#include <unordered_map>

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/script_text.h"

namespace pelko::calendar {

std::vector<EntryFacts> WorkOutEntryFacts(const CalendarContext& page) {
  const Viewer& viewer = page.viewer;
  std::vector<EntryFacts> all;
  all.reserve(page.reservations.size());
  // A page shows many reservations of few events: each event's colour is looked up once.
  std::unordered_map<std::string, std::string> colours;
  for (const Reservation& reservation : page.reservations) {
    EntryFacts facts;
    facts.name = viewer.Sees(Part::Name, reservation.name, reservation.name);
    facts.item = viewer.Sees(Part::Item, reservation.sign, reservation.name);
    facts.event = viewer.Sees(Part::Event, reservation.event, reservation.name);
    facts.notes = NotesText(reservation.notes);
    facts.detail_script = EscapedScript(ReservationDetailText(
        reservation, {.name = facts.name, .item = facts.item, .event = facts.event, .notes = facts.notes}));
    facts.rights = viewer.ReservationRights(reservation.login_id, reservation.name);
    facts.series = SeriesId(reservation.recurr_ref_id);
    if (reservation.event.IsNull()) {
      facts.event_colour = page.events.MapColour(reservation.event);
    } else {
      const auto [colour, added] = colours.try_emplace(reservation.event.ToText());
      if (added) colour->second = page.events.MapColour(reservation.event);
      facts.event_colour = colour->second;
    }
    facts.open = viewer.IsOpen(reservation.name);
    facts.waiting = IsWaiting(reservation);
    facts.start_time = ShortTime(reservation.start);
    facts.end_time = ShortTime(reservation.end);
    all.push_back(std::move(facts));
  }
  return all;
}

}  // namespace pelko::calendar
