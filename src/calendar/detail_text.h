// src/calendar/detail_text.h: the detail text of a listed reservation (its pop-up).
//
// The name, the item, the period and the event as far as the viewer may see them, one a line
// (a line break), with full hours shortened ("10:00:00" reads "10:00"), then the notes and the queue
// position of a waiting reservation. The lines are plain text, HTML-escaped where they are
// written. They depend on the row alone, so they are worked out when the row is read
// (DetailLines) and written once per page for each reservation a view shows (WriteDetailText).
// Layer: calendar pages (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko {
class BlockCursor;
class PageWriter;
}  // namespace pelko

namespace pelko::calendar {

struct Reservation;
struct Viewer;

// The detail text as markup: its lines HTML-escaped, joined by "<br>".
std::string ReservationDetailText(const Viewer& viewer, const Reservation& reservation);

// The lines of a reservation's detail text as plain text: name, item, period and event, full
// hours shortened; then its trimmed notes (empty: no line) and its queue position (an empty
// `queue` with `waits` false: no line; a queue number other than 1, or none, gives "-> n").
struct DetailLines {
  std::string name, item, period, event, notes, queue;
  bool queue_line = false;
};
DetailLines ReservationDetailLines(const Reservation& reservation);
// Writes the lines the viewer sees, each escaped, after the detail's opening block: a line break
// is the template's block "line" (the queue position's "queue line"), each written by a pass of
// its own from `detail`.
void WriteDetailText(const BlockCursor& detail, const PageWriter& out, const DetailLines& lines, bool name, bool item,
                     bool event);

}  // namespace pelko::calendar
