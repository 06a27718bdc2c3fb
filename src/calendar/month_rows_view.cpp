// src/calendar/month_rows_view.cpp: the month rows views.
#include "calendar/month_rows_view.h"

#include "frame/typed_text.h"

#include <algorithm>
#include <vector>

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/month_navigation.h"
#include "calendar/row_axis.h"
#include "calendar/script_text.h"
#include "platform/vb/dates.h"

namespace pelko::calendar {
namespace {

// Both ends count: an entry from day 10 to day 12 touches 10, 11 and 12.
bool Touches(int start_day, int end_day, int day_number) { return start_day <= day_number && end_day >= day_number; }

void DayHeadings(const CalendarContext& page, BlockCursor& days) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= page.state.month_length; ++d) {
    BlockCursor at = days.Pass();
    const vb::DateTime date = vb::DateSerial(page.state.year_number, page.state.month_number, d);
    page.Run(at, {AsMarkup(look.weekday_background_color), AsMarkup(page.AddCaption()), AsMarkup(look.weekday_font),
                  AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    at.Next();
    // Only a viewer who may add gets the link around the day. The jump to "weekday" brings both
    // cases to the same block, and the extra step after the day's number belongs to the linked
    // case alone.
    if (add) {
      at.Next();
      out.Text(page.state.DayNumber(d) == page.state.today_number ? "caltoday" : "cal");
      at.Next();
      out.Url(DayText(page.state, d, page.english));
      at.Next();
    }
    at.JumpTo("weekday");
    out.Markup(page.WeekdayName(vb::Weekday(date)));
    at.Next();
    out.Text(d);
    if (add) at.Next();
    at.JumpTo("day heading end");
  }
}

// `shades` is indexed by the day of the month from 1, so it must hold at least month_length + 1
// elements.
void CommentsRow(const CalendarContext& page, BlockCursor& row, const std::vector<StoredMarkup>& shades) {
  const PageWriter& out = page.out;
  row.Next();
  for (int d = 1; d <= page.state.month_length; ++d) {
    BlockCursor at = row.Pass();
    const int day_number = page.state.DayNumber(d);
    const StoredMarkup& shade = shades[static_cast<std::size_t>(d)];
    at.Next();
    out.Markup(shade);
    at.Next();
    out.Markup(page.look.cell_height);
    at.Next();
    for (const Comment& comment : page.comments) {
      // The whole list of comments is tested for each day, and a comment lasting three days is
      // written into three cells. The order within a cell is that of page.comments.
      if (!Touches(comment.start_day, comment.end_day, day_number)) continue;
      BlockCursor entry = at.Pass();
      CommentHead(page, entry, comment, vb::Variant(shade.ToText()));
      EntryFont(page, entry);
      // The head and font are written with details off too; the notes alone depend on the setting.
      if (page.state.DetailsOn()) out.Text(TypedText(comment.notes));
      entry.JumpTo("label end");
      entry.Next();
    }
    at.JumpTo("cell end");
  }
}

// Writes one reservation's label for one day. A part is left out when the viewer may not see it or
// when `kind` says that the row itself stands for it. The cursor ends at a different block
// depending on the parts written, so the caller must jump to "label end" by name and not count
// steps.
void Label(const CalendarContext& page, BlockCursor& at, const Reservation& reservation, int day_number,
           std::string_view kind) {
  const PageWriter& out = page.out;
  const bool name = kind != "reservation_name" && page.Facts(reservation).name;
  const bool item = kind != "sign" && page.Facts(reservation).item;
  const bool event = kind != "event" && page.Facts(reservation).event;
  // The event in its colour: the blocks from "event" with details, from "short event" without.
  const auto coloured_event = [&](bool with_details) {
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
  if (page.state.DetailsOn()) {
    if (name) {
      out.Text(reservation.name);
      at.JumpTo("name break");
    }
    if (item) {
      out.Text(reservation.sign);
      at.JumpTo("sign break");
    }
    if (event) coloured_event(true);
    // Times and notes are written for open reservations alone; for others the label ends with the
    // parts above.
    if (!page.Facts(reservation).open) return;
    if (reservation.start_day == day_number) out.Text(page.Facts(reservation).StartTime());
    // The days of a reservation from day 10 to day 12 differ: day 10 gets the start time and the
    // dash, day 11 just the frame's text, day 12 the dash and the end time. A reservation within
    // one day passes both equality tests and gets start time, dash and end time.
    if (day_number > reservation.start_day && day_number < reservation.end_day) {
      out.Markup(page.frame.Text(36));
    } else {
      at.JumpTo("dash");
    }
    if (reservation.end_day == day_number) out.Text(page.Facts(reservation).EndTime());
    const std::string& notes = page.Facts(reservation).Notes();
    if (!notes.empty()) {
      at.JumpTo("notes break");
      out.Text(notes);
    }
  } else if (page.look.reservation_display) {
    if (name) {
      out.Text(reservation.name);
      at.JumpTo("short name break");
    }
    if (item) out.Text(reservation.sign);
  } else {
    if (event) coloured_event(false);
    if (item) out.Text(reservation.sign);
  }
}

// `font` copies the entry font, which every entry of the page writes alike.
void Entry(const CalendarContext& page, const BlockCursor& cell, EntryReplay& font, const Reservation& reservation,
           int day_number, std::string_view kind) {
  BlockCursor at = cell.Pass();
  ReservationHead(page, at, reservation);
  // In the view by "queuenr" the number is already what the row stands for, so it is not repeated
  // in the entry.
  if (page.Facts(reservation).open && page.Facts(reservation).waiting && kind != "queuenr") {
    QueueNumber(page, at, reservation);
  }
  font.Entry(0, [&] { EntryFont(page, at); });
  Label(page, at, reservation, day_number, kind);
  at.JumpTo("label end");
  at.Next();
}

}  // namespace

void MonthRowsView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  // This is a reference to the frame's cursor, not a copy: the navigation bar, the headings and
  // the rows each go on from where the step before left it, which fixes their order.
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at);
  out.Text(state.details);
  page.Run(at, {AsText(vb::Variant(state.view)), AsMarkup(look.border_color), AsMarkup(look.border_size)});
  at.Next();
  const RowAxis axis(page, state.row_kind);
  page.Run(at, {AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color), AsMarkup(look.reservation_font),
                AsMarkup(look.reservation_font_size), AsMarkup(look.font_color), AsMarkup(axis.Caption())});
  at.Next();
  DayHeadings(page, at);
  at.JumpTo("after day headings");
  out.Markup(look.cell_height);
  const std::vector<StoredMarkup> shades = page.WeekShades();
  CommentsRow(page, at, shades);
  at.JumpTo("after notes");
  EntryReplay font(page);
  // A day's cell opens alike in every row, and an empty one is alike whole: written once, then
  // copied.
  EntryReplay cells(page);
  // The entries of a row by the days they touch (slot d for day d), in the row's order.
  std::vector<std::vector<const Reservation*>> by_day(static_cast<std::size_t>(state.month_length) + 1);
  for (const vb::Variant& value : axis.Rows()) {
    BlockCursor row = at.Pass();
    axis.Heading(row, value, RowsView::kMonth);
    // The lists are emptied and used again for the next row; without this, a row would also show
    // the entries of the rows above it.
    for (std::vector<const Reservation*>& day : by_day) day.clear();
    for (const Reservation* reservation : axis.Entries(value)) {
      // Day d is day number DayNumber(0) + d: the days it touches are a run.
      const int first = std::max(1, reservation->start_day - state.DayNumber(0));
      const int last = std::min(state.month_length, reservation->end_day - state.DayNumber(0));
      for (int d = first; d <= last; ++d) by_day[static_cast<std::size_t>(d)].push_back(reservation);
    }
    for (int d = 1; d <= state.month_length; ++d) {
      BlockCursor cell = row.Pass();
      const auto day = static_cast<std::size_t>(d);
      const auto opening = [&] {
        // The row's heading gives the row its height; a cell takes only its shade.
        cell.JumpTo("cell");
        out.Markup(shades[day]);
        cell.Next();
        cell.Next();
      };
      if (by_day[day].empty()) {
        // Each day has two keys, as the shade depends on the day: day 3 keeps its opening under 6
        // and its whole empty cell under 7. The two must stay apart, or a cell with entries would
        // be given the copy of a closed one.
        cells.Entry(2 * day + 1, [&] {
          opening();
          cell.JumpTo("cell end");
        });
        continue;
      }
      cells.Entry(2 * day, opening);
      // The list keeps the order of axis.Entries, since the rows' reservations were appended in
      // that order.
      for (const Reservation* reservation : by_day[day])
        Entry(page, cell, font, *reservation, state.DayNumber(d), axis.Kind());
      cell.JumpTo("cell end");
    }
    row.JumpTo("row end");
  }
  at.JumpTo("after rows");
}

}  // namespace pelko::calendar
