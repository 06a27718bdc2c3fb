// src/calendar/day_rows_view.cpp: the day rows views.
#include "calendar/day_rows_view.h"

#include "frame/typed_text.h"

#include <algorithm>

#include "calendar/calendar_context.h"
#include "calendar/day_time_view.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/row_axis.h"
#include "calendar/script_text.h"
#include "calendar/time_grid.h"

namespace pelko::calendar {
namespace {

// The mark before the first part of an entry begun on an earlier day.
constexpr StoredMarkup kStartMark = "&lt;-&nbsp;";

// One half-hour column of the day. Numbers count from 1 at midnight, so slot 21 is 10:00. The
// bounds are seconds on the same scale as the start_s and end_s of the entries, and `to` lies 29
// minutes after `from`, not 30.
struct Slot {
  int number;
  long long from, to;
  bool first, last;
};

// Writes one pass of the slot blocks for each half hour, then goes on with `at` itself from "end
// slot". The link blocks are walked only for a viewer who may add; the opening and the closing of
// a link test the same flag, so they must change together.
void TimeHeader(const CalendarContext& page, BlockCursor& at, const SlotRange& range) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool add = page.viewer.CanAdd();
  for (int slot = range.first; slot <= range.last; ++slot) {
    BlockCursor cell = at.Pass();
    // Slot 20 gives (20 - 1) / 2 = 9 and, being even, 30 minutes; slot 21 gives 10 and 0.
    const int hour = (slot - 1) / 2;
    const int minute = slot % 2 == 1 ? 0 : 30;
    page.Run(cell, {AsMarkup(look.weekday_background_color), AsMarkup(page.AddCaption()), AsMarkup(look.weekday_font),
                    AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    cell.Next();
    if (add) {
      cell.Next();
      out.Url(page.state.calendar_date);
      cell.Next();
      out.Url(HalfHourLabel(slot));
      cell.Next();
    }
    if (slot == range.first) cell.JumpTo("first slot");
    cell.JumpTo("hour");
    if (hour < 10) cell.Next();  // the hour's leading zero
    out.Text(hour);
    cell.JumpTo("minutes");
    out.Text(minute);
    if (minute == 0) cell.Next();  // the minutes' second zero
    cell.JumpTo("slot link end");
    if (add) cell.Next();
    if (slot != range.last) cell.JumpTo("slot end");
  }
  at.SkipTo("end slot");
  page.Run(at, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
  at.Next();
  // The ellipsis after the slots gets an add link too, with the label of the last slot.
  if (add) {
    at.Next();
    out.Url(page.state.calendar_date);
    at.Next();
    out.Url(HalfHourLabel(range.last));
    at.Next();
  }
  at.JumpTo("ellipsis");
  if (add) at.Next();
  at.JumpTo("after slots");
  out.Markup(look.cell_height);
}

// Every slot gets a cell, with or without comments, which keeps the row in step with the columns
// of the time header. A comment that touches three slots is written in all three.
void CommentsRow(const CalendarContext& page, BlockCursor& row, const std::vector<Slot>& slots) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool details = page.state.DetailsOn();
  row.Next();
  for (const Slot& slot : slots) {
    BlockCursor at = row.Pass();
    at.Next();
    out.Markup(look.date_background_color);
    at.Next();
    out.Markup(look.cell_height);
    at.Next();
    for (const Comment& comment : page.comments) {
      if (!Overlaps(comment.start_s, comment.end_s, slot.from, slot.to)) continue;
      BlockCursor entry = at.Pass();
      CommentHead(page, entry, comment, vb::Variant(look.date_background_color.ToText()));
      const bool begun_before = details && slot.first && DayOfSeconds(comment.start_s) < DayOfSeconds(slot.from);
      EntryFont(page, entry);
      const std::string notes = TypedText(comment.notes);
      if (details && !notes.empty()) {
        // The mark depends on the notes: a comment without notes shows none, even if it began on
        // an earlier day.
        if (begun_before) out.Markup(kStartMark);
        out.Text(notes);
      }
      if (details && slot.last && DayOfSeconds(comment.end_s) > DayOfSeconds(slot.to)) entry.JumpTo("goes on mark");
      entry.JumpTo("after goes on mark");
      entry.Next();
    }
    at.JumpTo("cell end");
  }
}

// The label of an entry: its parts one a line, the start mark before the first.
class StackedLabel {
 public:
  StackedLabel(const CalendarContext& page, bool start_mark) : page_(page), start_mark_(start_mark) {}
  // Must be called right before a part is written. With the mark set, two parts come out as mark,
  // part, line break, part; if no part follows, neither mark nor break is written.
  void Lead() {
    if (!first_) page_.out.Markup("<br>");
    if (start_mark_) page_.out.Markup(kStartMark);
    start_mark_ = false;
    first_ = false;
  }
  void Part(const vb::Variant& value) {
    Lead();
    page_.out.Text(value);
  }

 private:
  const CalendarContext& page_;
  // Still to be written; the first Lead() clears it, so the mark appears at most once in a label.
  bool start_mark_;
  bool first_ = true;
};

// Writes the entry in full from a pass of its own, leaving `cell` where it stands. `kind` is what
// the rows stand for, and that part is left out of the label because the row's heading shows it.
void EntryOnce(const CalendarContext& page, const BlockCursor& cell, const Reservation& reservation, bool begun_before,
               bool goes_on, std::string_view kind) {
  const PageWriter& out = page.out;
  const bool open = page.Facts(reservation).open;
  BlockCursor at = cell.Pass();
  // This also marks the reservation as shown, which WriteShownDetails relies on to write its
  // detail text. A later copy of the entry needs no new mark.
  ReservationHead(page, at, reservation);
  at.JumpTo("after head");
  StackedLabel label(page, begun_before);
  at.Next();
  if (open && page.Facts(reservation).waiting && kind != "queuenr") {
    // QueueNumber writes its own text instead of going through Part, so the break or start mark
    // has to be put out by hand first.
    label.Lead();
    QueueNumber(page, at, reservation);
  }
  EntryFont(page, at);
  const bool name = kind != "reservation_name" && page.Facts(reservation).name;
  const bool item = kind != "sign" && page.Facts(reservation).item;
  const bool event = kind != "event" && page.Facts(reservation).event;
  // The event in its colour: the blocks from "event" with details, from "short event" without.
  const auto coloured_event = [&](bool with_details) {
    label.Lead();
    if (with_details) {
      at.JumpTo("event");
    } else {
      at.JumpTo("short event");
    }
    out.Text(page.EventColour(reservation));
    at.Next();
    out.Text(reservation.event);
    at.Next();
  };
  // With details the order is name, item, event, notes, and the notes only of an open reservation.
  // Without them the look decides: either name and item, or event and then item.
  if (page.state.DetailsOn()) {
    if (name) label.Part(reservation.name);
    if (item) label.Part(reservation.sign);
    if (event) coloured_event(true);
    const std::string& notes = page.Facts(reservation).Notes();
    if (open && !notes.empty()) label.Part(vb::Variant(notes));
  } else if (page.look.reservation_display) {
    if (name) label.Part(reservation.name);
    if (item) label.Part(reservation.sign);
  } else {
    if (event) coloured_event(false);
    if (item) label.Part(reservation.sign);
  }
  at.JumpTo("label end");
  if (goes_on) at.JumpTo("goes on mark");
  at.JumpTo("after goes on mark");
  at.Next();
}

void Entry(const CalendarContext& page, const BlockCursor& cell, EntryReplay& replay, const Reservation& reservation,
           const Slot& slot, std::string_view kind) {
  const bool open = page.Facts(reservation).open;
  const bool begun_before = open && slot.first && DayOfSeconds(reservation.start_s) < DayOfSeconds(slot.from);
  const bool goes_on = open && slot.last && DayOfSeconds(reservation.end_s) > DayOfSeconds(slot.to);
  // The two marks take the low two bits of the key, so each variant of a reservation is kept
  // apart: index 5 begun earlier but ending today gives 5 * 4 + 2 = 22, and index 6 starts at 24.
  // `kind` is not in the key because one replay serves one axis only.
  replay.Entry(page.Index(reservation) * 4 + (begun_before ? 2 : 0) + (goes_on ? 1 : 0),
               [&] { EntryOnce(page, cell, reservation, begun_before, goes_on, kind); });
}

}  // namespace

void DayRowsView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  // A reference, not a copy: the frame's own cursor moves on, and whatever is written after the
  // view continues from "after rows".
  BlockCursor& at = page.frame.Blocks;
  DayNavigation(page, at);
  at.SkipTo("grid");
  page.Run(at, {AsText(vb::Variant(state.details)), AsText(vb::Variant(state.view)), AsMarkup(look.border_color)});
  at.Next();
  const RowAxis axis(page, state.row_kind);
  page.Run(at, {AsMarkup(look.border_size), AsMarkup(look.weekday_background_color), AsMarkup(look.reservation_font),
                AsMarkup(look.reservation_font_size), AsMarkup(look.font_color), AsMarkup(axis.Caption())});
  at.Next();
  const long long day = DayOfSeconds(Seconds(state.day));
  const SlotRange range = HalfHourRange(page.reservations, page.comments,
                                        [day](long long seconds) { return DayOfSeconds(seconds) == day; });
  std::vector<Slot> slots;
  for (int slot = range.first; slot <= range.last; ++slot) {
    // Slot 21 of day d runs from d * 86400 + 36000 to 1740 seconds later, 10:29. Ending short of
    // the half hour also keeps the last slot of a day, 23:30 to 23:59, on that day, which the day
    // comparisons for the marks need.
    const long long from = day * 86400 + HalfHourStart(slot);
    slots.push_back({slot, from, from + 29 * 60, slot == range.first, slot == range.last});
  }
  TimeHeader(page, at, range);
  CommentsRow(page, at, slots);
  at.JumpTo("after notes");
  // Kept apart from `cells` because their keys would clash: the reservation with index 0 uses keys
  // 0 to 3 here, while `cells` uses 0 and 1.
  EntryReplay replay(page);
  // Every cell opens alike, and an empty one is alike whole: written once, then copied.
  EntryReplay cells(page);
  const auto opening = [&](BlockCursor& cell) {
    // The row's heading gives the row its height; a cell takes only its colour.
    cell.JumpTo("cell");
    out.Markup(look.date_background_color);
    cell.Next();
    cell.Next();
  };
  for (const vb::Variant& value : axis.Rows()) {
    BlockCursor row = at.Pass();
    axis.Heading(row, value, RowsView::kDay);
    const std::vector<const Reservation*> entries = axis.Entries(value);
    for (const Slot& slot : slots) {
      BlockCursor cell = row.Pass();
      const auto overlaps = [&slot](const Reservation* reservation) {
        return Overlaps(reservation->start_s, reservation->end_s, slot.from, slot.to);
      };
      // Decided before anything of the cell is written, since key 1 stands for the whole empty
      // cell, opening and end included.
      if (std::none_of(entries.begin(), entries.end(), overlaps)) {
        cells.Entry(1, [&] {
          opening(cell);
          cell.JumpTo("cell end");
        });
        continue;
      }
      // When the opening is copied, the lambda does not run and `cell` is not moved. The steps
      // after it therefore find their blocks by name, not by counting on from here.
      cells.Entry(0, [&] { opening(cell); });
      for (const Reservation* reservation : entries) {
        if (overlaps(reservation)) Entry(page, cell, replay, *reservation, slot, axis.Kind());
      }
      cell.JumpTo("cell end");
    }
    row.JumpTo("row end");
  }
  at.JumpTo("after rows");
}

}  // namespace pelko::calendar
