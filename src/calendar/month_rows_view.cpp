// src/calendar/month_rows_view.cpp: the month rows views.
#include "calendar/month_rows_view.h"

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

bool Touches(int start_day, int end_day, int day_number) { return start_day <= day_number && end_day >= day_number; }

void DayHeadings(const CalendarContext& page, BlockCursor& days) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool add = page.viewer.CanAdd();
  for (int d = 1; d <= page.state.month_length; ++d) {
    BlockCursor at = days.Pass();
    const vb::DateTime date = vb::DateSerial(page.state.year_number, page.state.month_number, d);
    page.Run(at, 682,
             {AsMarkup(look.weekday_background_color), AsText(vb::Variant(page.AddCaption())),
              AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    at.JumpTo(687);
    if (add) {
      at.JumpTo(688);
      out.Text(page.state.DayNumber(d) == page.state.today_number ? "caltoday" : "cal");
      at.JumpTo(689);
      out.Url(DayText(page.state, d, page.english));
      at.JumpTo(690);
    }
    at.JumpTo(691);
    out.Markup(page.WeekdayName(vb::Weekday(date)));
    at.JumpTo(692);
    out.Text(d);
    if (add) at.JumpTo(693);
    at.JumpTo(694);
  }
}

void CommentsRow(const CalendarContext& page, BlockCursor& row, const std::vector<StoredMarkup>& shades) {
  const PageWriter& out = page.out;
  row.JumpTo(696);
  for (int d = 1; d <= page.state.month_length; ++d) {
    BlockCursor at = row.Pass();
    const int day_number = page.state.DayNumber(d);
    const StoredMarkup& shade = shades[static_cast<std::size_t>(d)];
    at.JumpTo(697);
    out.Markup(shade);
    at.JumpTo(698);
    out.Markup(page.look.cell_height);
    at.JumpTo(699);
    for (const Comment& comment : page.comments) {
      if (!Touches(comment.start_day, comment.end_day, day_number)) continue;
      BlockCursor entry = at.Pass();
      CommentHead(page, entry, comment, vb::Variant(shade.ToText()), 700);
      EntryFont(page, entry, 708);
      if (page.state.DetailsOn()) out.Text(NotesText(comment.notes));
      entry.JumpTo(715);
      entry.Next(716);
    }
    at.JumpTo(717);
  }
}

void Label(const CalendarContext& page, BlockCursor& at, const Reservation& reservation, int day_number,
           std::string_view kind) {
  const PageWriter& out = page.out;
  const bool name = kind != "reservation_name" && page.Facts(reservation).name;
  const bool item = kind != "sign" && page.Facts(reservation).item;
  const bool event = kind != "event" && page.Facts(reservation).event;
  // The event in its colour: blocks 785-787 with details, 791-793 without.
  const auto coloured_event = [&](int first) {
    at.JumpTo(first);
    out.Text(page.EventColour(reservation));
    at.Next();
    out.Text(reservation.event);
    at.Next();
  };
  if (page.state.DetailsOn()) {
    if (name) {
      out.Text(reservation.name);
      at.JumpTo(783);
    }
    if (item) {
      out.Text(reservation.sign);
      at.JumpTo(784);
    }
    if (event) coloured_event(785);
    if (!page.Facts(reservation).open) return;
    if (reservation.start_day == day_number) out.Text(page.Facts(reservation).StartTime());
    if (day_number > reservation.start_day && day_number < reservation.end_day) {
      out.Markup(page.frame.Text(36));
    } else {
      at.JumpTo(788);
    }
    if (reservation.end_day == day_number) out.Text(page.Facts(reservation).EndTime());
    const std::string& notes = page.Facts(reservation).Notes();
    if (!notes.empty()) {
      at.JumpTo(789);
      out.Text(notes);
    }
  } else if (page.look.reservation_display) {
    if (name) {
      out.Text(reservation.name);
      at.JumpTo(790);
    }
    if (item) out.Text(reservation.sign);
  } else {
    if (event) coloured_event(791);
    if (item) out.Text(reservation.sign);
  }
}

// `font` copies the entry font, which every entry of the page writes alike.
void Entry(const CalendarContext& page, const BlockCursor& cell, EntryReplay& font, const Reservation& reservation,
           int day_number, std::string_view kind) {
  BlockCursor at = cell.Pass();
  ReservationHead(page, at, reservation, 764);
  if (page.Facts(reservation).open && page.Facts(reservation).waiting && kind != "queuenr") {
    QueueNumber(page, at, reservation, 772);
  }
  font.Entry(0, [&] { EntryFont(page, at, 776); });
  Label(page, at, reservation, day_number, kind);
  at.JumpTo(794);
  at.Next(795);
}

}  // namespace

void MonthRowsView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at, 643);
  out.Text(state.details);
  page.Run(at, 671, {AsText(vb::Variant(state.view)), AsMarkup(look.border_color), AsMarkup(look.border_size)});
  at.JumpTo(674);
  const RowAxis axis(page, state.row_kind);
  page.Run(at, 675,
           {AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color), AsMarkup(look.reservation_font),
            AsMarkup(look.reservation_font_size), AsMarkup(look.font_color), AsMarkup(axis.Caption())});
  at.JumpTo(681);
  DayHeadings(page, at);
  at.JumpTo(695);
  out.Markup(look.cell_height);
  const std::vector<StoredMarkup> shades = page.WeekShades();
  CommentsRow(page, at, shades);
  at.JumpTo(718);
  EntryReplay font(page);
  // A day's cell opens alike in every row, and an empty one is alike whole: written once, then
  // copied.
  EntryReplay cells(page);
  // The entries of a row by the days they touch (slot d for day d), in the row's order.
  std::vector<std::vector<const Reservation*>> by_day(static_cast<std::size_t>(state.month_length) + 1);
  for (const vb::Variant& value : axis.Rows()) {
    BlockCursor row = at.Pass();
    axis.Heading(row, value, kMonthHeadings);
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
        cell.JumpTo(761);
        out.Markup(shades[day]);
        cell.Next(762);
        cell.Next(763);
      };
      if (by_day[day].empty()) {
        cells.Entry(2 * day + 1, [&] {
          opening();
          cell.JumpTo(796);
        });
        continue;
      }
      cells.Entry(2 * day, opening);
      for (const Reservation* reservation : by_day[day])
        Entry(page, cell, font, *reservation, state.DayNumber(d), axis.Kind());
      cell.JumpTo(796);
    }
    row.JumpTo(797);
  }
  at.JumpTo(798);
}

}  // namespace pelko::calendar
