// src/calendar/detail_text.cpp: the detail text of a reservation.
#include "calendar/detail_text.h"

#include "calendar/calendar_data.h"
#include "calendar/script_text.h"
#include "calendar/viewer.h"
#include "frame/stored_text.h"
#include "platform/vb/encoding.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {

std::string ReservationDetailText(const Viewer& viewer, const Reservation& reservation) {
  std::string text;
  std::string separator;
  const auto add = [&](const std::string& part) {
    text += separator;
    text += part;
    separator = "<br>";
  };
  if (viewer.Sees(Part::Name, reservation.name, reservation.name)) add(vb::HTMLEncode(reservation.name.ToText()));
  if (viewer.Sees(Part::Item, reservation.sign, reservation.name)) add(vb::HTMLEncode(reservation.sign.ToText()));
  add(vb::HTMLEncode(vb::FormatGeneralDate(reservation.start) + " - " + vb::FormatGeneralDate(reservation.end)));
  if (viewer.Sees(Part::Event, reservation.event, reservation.name)) add(vb::HTMLEncode(reservation.event.ToText()));
  text = ReplaceAll(text, "00:00", "00");

  const std::string notes = vb::Trim(reservation.notes.ToText());
  if (!notes.empty()) text += "<br>" + vb::HTMLEncode(NotesText(vb::Variant(notes)));
  const vb::Variant& queue = reservation.queue_nr;
  if (!(queue.IsNumber() && vb::CDbl(queue) == 1)) text += "<br>-&gt; " + vb::HTMLEncode(queue.ToText());
  return text;
}

}  // namespace pelko::calendar
