// src/calendar/detail_text.h: the detail text of a listed reservation (its pop-up).
//
// The name, the item, the period and the event as far as the viewer may see them, one a line
// ("<br>"), with full hours shortened ("10:00:00" reads "10:00"), then the notes and the queue
// position of a waiting reservation. Plain values are HTML-escaped as they go in: the text is
// markup for the pop-up, written into a script string by the views. The lines depend on the row
// alone, so they are worked out when the row is read (DetailLines) and joined for each viewer.
// Layer: calendar pages (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko::calendar {

struct Reservation;
struct Viewer;

std::string ReservationDetailText(const Viewer& viewer, const Reservation& reservation);

// The lines of a reservation's detail text: name, item, period and event, and the tail (notes
// and queue lines, each with its "<br>" before it), full hours shortened.
struct DetailLines {
  std::string name, item, period, event, tail;
};
DetailLines ReservationDetailLines(const Reservation& reservation);
// The same lines escaped for a script string (no line break of the text falls inside a line, so
// the joined lines are the escaped text).
DetailLines ScriptDetailLines(const DetailLines& lines);
// The pieces of the detail text of the lines the viewer sees, in order, each given to `add`: the
// lines joined by `separator` ("<br>", or its script form for script lines), then the tail.
template <class Add>
void ForEachDetailPiece(const DetailLines& lines, bool name, bool item, bool event, std::string_view separator,
                        const Add& add) {
  bool first = true;
  const auto line = [&](const std::string& text) {
    if (!first) add(separator);
    first = false;
    add(std::string_view(text));
  };
  if (name) line(lines.name);
  if (item) line(lines.item);
  line(lines.period);
  if (event) line(lines.event);
  add(std::string_view(lines.tail));
}
// The same pieces joined.
std::string JoinDetailLines(const DetailLines& lines, bool name, bool item, bool event, std::string_view separator);

}  // namespace pelko::calendar
