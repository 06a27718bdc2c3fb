// src/calendar/entry_facts.cpp: the facts of each reservation of the page.
#include "calendar/entry_facts.h"

#include <unordered_map>

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/script_text.h"
#include "frame/page_writer.h"

namespace pelko::calendar {

// Returns one entry per reservation in page order. The entries point to texts held by the
// reservations or by `made`, so both must outlive the result.
std::vector<EntryFacts> WorkOutEntryFacts(const CalendarContext& page, std::deque<ReservationTexts>& made) {
  const Viewer& viewer = page.viewer;
  std::vector<EntryFacts> all;
  all.reserve(page.reservations.size());
  // A page shows many reservations of few events: each event's colour is looked up once.
  std::unordered_map<std::string, std::string> colours;
  for (const Reservation& reservation : page.reservations) {
    EntryFacts facts;
    // `made` is a deque because adding at its end leaves earlier elements in place; in a vector,
    // growth would break the pointers already handed out.
    facts.texts = reservation.texts ? reservation.texts.get() : &made.emplace_back(WorkOutTexts(reservation));
    facts.name = viewer.Sees(Part::kName, reservation.name, reservation.name);
    facts.item = viewer.Sees(Part::kItem, reservation.sign, reservation.name);
    facts.event = viewer.Sees(Part::kEvent, reservation.event, reservation.name);
    facts.rights = viewer.ReservationRights(reservation.login_id, reservation.name);
    // A Null event has no text to serve as a key, so it is looked up directly and never shares a
    // colour with an event of empty text.
    if (reservation.event.IsNull()) {
      facts.event_colour = page.events.MapColour(reservation.event);
    } else {
      const auto [colour, added] = colours.try_emplace(reservation.event.ToText());
      // `added` is true only for the first reservation with this event text; later ones reuse the
      // stored colour.
      if (added) colour->second = page.events.MapColour(reservation.event);
      facts.event_colour = colour->second;
    }
    facts.open = viewer.IsOpen(reservation.name);
    facts.waiting = IsWaiting(reservation);
    all.push_back(std::move(facts));
  }
  return all;
}

}  // namespace pelko::calendar
