// src/calendar/detail_text.cpp: the detail text of a reservation.
#include "calendar/detail_text.h"

#include "calendar/calendar_data.h"
#include "calendar/script_text.h"
#include "calendar/viewer.h"
#include "frame/typed_text.h"
#include "frame/frame.h"
#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// A line with full hours shortened ("10:00:00" as "10:00"); escaping leaves digits and colons
// alone, so the escaped line reads the same.
std::string Line(std::string text) {
  if (text.find("00:00") != std::string::npos) text = ReplaceAll(text, "00:00", "00");
  return text;
}

// Hands each piece of the text to `text` (plain text) or `markup` (the fixed line breaks).
template <class Text, class Markup>
void DetailPieces(const DetailLines& lines, bool name, bool item, bool event, const Text& text, const Markup& markup) {
  bool first = true;
  const auto line = [&](const std::string& value) {
    if (!first) markup("<br>");
    first = false;
    text(value);
  };
  if (name) line(lines.name);
  if (item) line(lines.item);
  line(lines.period);
  if (event) line(lines.event);
  if (!lines.notes.empty()) {
    markup("<br>");
    text(lines.notes);
  }
  if (lines.queue_line) {
    markup("<br>-&gt; ");
    text(lines.queue);
  }
}

}  // namespace

DetailLines ReservationDetailLines(const Reservation& reservation) {
  DetailLines lines;
  lines.name = Line(reservation.name.ToText());
  lines.item = Line(reservation.sign.ToText());
  std::string period = vb::FormatGeneralDate(reservation.start);
  period += " - ";
  period += vb::FormatGeneralDate(reservation.end);
  lines.period = Line(std::move(period));
  lines.event = Line(reservation.event.ToText());
  lines.notes = vb::Trim(TypedText(reservation.notes));
  const vb::Variant& queue = reservation.queue_nr;
  lines.queue_line = !(queue.IsNumber() && vb::CDbl(queue) == 1);
  if (lines.queue_line) lines.queue = queue.ToText();
  return lines;
}

void WriteDetailText(const BlockCursor& detail, const PageWriter& out, const DetailLines& lines, bool name, bool item,
                     bool event) {
  // Each line break is a pass of its own over the template's line block (or the queue line's).
  DetailPieces(
      lines, name, item, event, [&out](const std::string& text) { out.Text(text); },
      [&detail](std::string_view separator) {
        BlockCursor line = detail.Pass();
        if (separator == "<br>") {
          line.JumpTo("line");
        } else {
          line.JumpTo("queue line");
        }
      });
}

std::string ReservationDetailText(const Viewer& viewer, const Reservation& reservation) {
  std::string text;
  DetailPieces(
      ReservationDetailLines(reservation), viewer.Sees(Part::kName, reservation.name, reservation.name),
      viewer.Sees(Part::kItem, reservation.sign, reservation.name),
      viewer.Sees(Part::kEvent, reservation.event, reservation.name),
      [&text](const std::string& value) { text += EscapedText(value); },
      [&text](std::string_view markup) { text += markup; });
  return text;
}

}  // namespace pelko::calendar
