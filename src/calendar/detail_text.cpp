// src/calendar/detail_text.cpp: the detail text of a reservation.
#include "calendar/detail_text.h"

#include "calendar/calendar_data.h"
#include "calendar/script_text.h"
#include "calendar/viewer.h"
#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// A line HTML-escaped with full hours shortened ("10:00:00" as "10:00"): a line holds no "<br>",
// so shortening each line is shortening the joined text.
std::string Line(std::string_view text) {
  std::string line = EscapedText(text);
  if (line.find("00:00") != std::string::npos) line = ReplaceAll(line, "00:00", "00");
  return line;
}

}  // namespace

DetailLines ReservationDetailLines(const Reservation& reservation) {
  DetailLines lines;
  lines.name = Line(reservation.name.ToText());
  lines.item = Line(reservation.sign.ToText());
  std::string period = vb::FormatGeneralDate(reservation.start);
  period += " - ";
  period += vb::FormatGeneralDate(reservation.end);
  lines.period = Line(period);
  lines.event = Line(reservation.event.ToText());
  const std::string notes = vb::Trim(NotesText(reservation.notes));
  if (!notes.empty()) {
    lines.tail += "<br>";
    lines.tail += EscapedText(notes);
  }
  const vb::Variant& queue = reservation.queue_nr;
  if (!(queue.IsNumber() && vb::CDbl(queue) == 1)) {
    lines.tail += "<br>-&gt; ";
    lines.tail += EscapedText(queue.ToText());
  }
  return lines;
}

DetailLines ScriptDetailLines(const DetailLines& lines) {
  return {EscapedScript(lines.name), EscapedScript(lines.item), EscapedScript(lines.period), EscapedScript(lines.event),
          EscapedScript(lines.tail)};
}

std::string JoinDetailLines(const DetailLines& lines, bool name, bool item, bool event, std::string_view separator) {
  std::string text;
  text.reserve(lines.name.size() + lines.item.size() + lines.period.size() + lines.event.size() + lines.tail.size() +
               3 * separator.size());
  ForEachDetailPiece(lines, name, item, event, separator, [&text](std::string_view piece) { text += piece; });
  return text;
}

std::string ReservationDetailText(const Viewer& viewer, const Reservation& reservation) {
  return JoinDetailLines(ReservationDetailLines(reservation),
                         viewer.Sees(Part::Name, reservation.name, reservation.name),
                         viewer.Sees(Part::Item, reservation.sign, reservation.name),
                         viewer.Sees(Part::Event, reservation.event, reservation.name), "<br>");
}

}  // namespace pelko::calendar
