// src/calendar/entry_facts.cpp: the facts of each reservation of the page.
#include "calendar/entry_facts.h"

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/script_text.h"

namespace pelko::calendar {

std::vector<EntryFacts> WorkOutEntryFacts(const CalendarContext& page) {
  const Viewer& viewer = page.viewer;
  std::vector<EntryFacts> all;
  all.reserve(page.reservations.size());
  for (const Reservation& reservation : page.reservations) {
    EntryFacts facts;
    facts.detail_script = EscapedScript(ReservationDetailText(viewer, reservation));
    facts.rights = viewer.ReservationRights(reservation.login_id, reservation.name);
    facts.series = SeriesId(reservation.recurr_ref_id);
    facts.event_colour = page.events.MapColour(reservation.event);
    facts.open = viewer.IsOpen(reservation.name);
    facts.name = viewer.Sees(Part::Name, reservation.name, reservation.name);
    facts.item = viewer.Sees(Part::Item, reservation.sign, reservation.name);
    facts.event = viewer.Sees(Part::Event, reservation.event, reservation.name);
    facts.waiting = IsWaiting(reservation);
    facts.start_time = ShortTime(reservation.start);
    facts.end_time = ShortTime(reservation.end);
    facts.notes = NotesText(reservation.notes);
    all.push_back(std::move(facts));
  }
  return all;
}

}  // namespace pelko::calendar
