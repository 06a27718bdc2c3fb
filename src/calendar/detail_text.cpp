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
  const std::string notes = NotesText(reservation.notes);
  return ReservationDetailText(reservation, {.name = viewer.Sees(Part::Name, reservation.name, reservation.name),
                                             .item = viewer.Sees(Part::Item, reservation.sign, reservation.name),
                                             .event = viewer.Sees(Part::Event, reservation.event, reservation.name),
                                             .notes = notes});
}

std::string ReservationDetailText(const Reservation& reservation, const DetailFacts& facts) {
  std::string text;
  text.reserve(128);
  bool first = true;
  const auto line = [&](const std::string& escaped) {
    if (!first) text += "<br>";
    first = false;
    text += escaped;
  };
  if (facts.name) line(vb::HTMLEncode(reservation.name.ToText()));
  if (facts.item) line(vb::HTMLEncode(reservation.sign.ToText()));
  std::string period = vb::FormatGeneralDate(reservation.start);
  period += " - ";
  period += vb::FormatGeneralDate(reservation.end);
  line(vb::HTMLEncode(period));
  if (facts.event) line(vb::HTMLEncode(reservation.event.ToText()));
  // Full hours read short ("10:00:00" as "10:00"), wherever the lines so far hold them.
  if (text.find("00:00") != std::string::npos) text = ReplaceAll(text, "00:00", "00");

  // The notes trimmed: NotesText changes no blank, so its trimmed text is that of the trimmed notes.
  const std::string notes = vb::Trim(facts.notes);
  if (!notes.empty()) {
    text += "<br>";
    text += vb::HTMLEncode(notes);
  }
  const vb::Variant& queue = reservation.queue_nr;
  if (!(queue.IsNumber() && vb::CDbl(queue) == 1)) {
    text += "<br>-&gt; ";
    text += vb::HTMLEncode(queue.ToText());
  }
  return text;
}

}  // namespace pelko::calendar
