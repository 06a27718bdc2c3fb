// src/calendar/label_writer.cpp: the label of a reservation in the time grids.
#include "calendar/label_writer.h"

#include "calendar/calendar_context.h"
#include "calendar/script_text.h"

namespace pelko::calendar {

void WriteReservationLabel(const CalendarContext& page, const Reservation& reservation, std::string_view row_kind) {
  const PageWriter& out = page.out;
  // Parts are joined by "; " (plain text).
  bool first = true;
  const auto separator = [&] {
    if (!first) out.Text("; ");
    first = false;
  };
  const auto part = [&](const auto& value) {
    separator();
    out.Text(value);
  };
  const auto person = [&] {
    if (row_kind != "reservation_name" && page.Facts(reservation).name) part(reservation.name);
  };
  const auto item = [&] {
    if (row_kind != "sign" && page.Facts(reservation).item) part(reservation.sign);
  };
  // The event in its colour, three of the label blocks from "label event" (with details) or
  // "short label event", written with a copy of the page's cursor at the label blocks.
  const auto event = [&](bool with_details) {
    if (row_kind == "event" || !page.Facts(reservation).event) return;
    separator();
    BlockCursor label = page.labels;
    if (with_details) {
      label.JumpTo("label event");
    } else {
      label.JumpTo("short label event");
    }
    out.Text(page.EventColour(reservation));
    label.Next();
    out.Text(reservation.event);
    label.Next();
  };
  if (page.state.DetailsOn()) {
    person();
    item();
    event(true);
    const std::string& notes = page.Facts(reservation).Notes();
    if (page.Facts(reservation).open && !notes.empty()) part(notes);
  } else if (page.look.reservation_display) {
    person();
    item();
  } else {
    event(false);
    item();
  }
}

}  // namespace pelko::calendar
