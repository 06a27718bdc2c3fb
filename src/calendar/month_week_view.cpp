// src/calendar/month_week_view.cpp: the month by week view.
#include "calendar/month_week_view.h"

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/month_navigation.h"
#include "calendar/script_text.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

bool Touches(int start_day, int end_day, int day_number) { return start_day <= day_number && end_day >= day_number; }

void WeekdayHeadings(const CalendarContext& page, BlockCursor& at) {
  const CalendarLook& look = page.look;
  for (int i = look.first_day; i <= look.first_day + 6; ++i) {
    BlockCursor heading = at.Pass();
    const int weekday = i % 7 == 0 ? 7 : i % 7;
    page.Run(heading, {AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color), AsMarkup(look.weekday_font),
                       AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color),
                       AsMarkup(page.WeekdayName(weekday))});
    heading.Next();
  }
  at.JumpTo("after weekdays");
}

void CommentEntry(const CalendarContext& page, const BlockCursor& cell, const Comment& comment,
                  const std::string& colour) {
  const PageWriter& out = page.out;
  BlockCursor at = cell.Pass();
  at.Next();
  at.Next();
  at.Next();
  at.Next();
  CommentHead(page, at, comment, vb::Variant(colour));
  EntryFont(page, at);
  if (page.state.DetailsOn()) out.Text(NotesText(comment.notes));
  at.JumpTo("label end");
  at.Next();
}

// The label of a reservation in a day cell: its queue number badge (QueueNumber's), its lines,
// each closed by block "week line" (a line break), the event in its colour (three blocks from
// "week event"), the times and the notes; block "label end" after it closes the link that the
// entry's blocks opened.
void Label(const CalendarContext& page, BlockCursor& at, const Reservation& reservation, int day_number) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const EntryFacts& facts = page.Facts(reservation);
  // The badge takes the reservation font from the page's style sheet.
  if (facts.open && facts.waiting) QueueNumber(page, at, reservation);
  // Each line is closed by block "week line" and the event stands in the blocks from "week event",
  // as often as the label needs them: each with a cursor of its own from the label's place.
  const auto line_break = [&] {
    BlockCursor line = at.Pass();
    line.JumpTo("week line");
  };
  const auto line = [&](const vb::Variant& value) {
    out.Text(value);
    line_break();
  };
  const auto coloured_event = [&] {
    BlockCursor event = at.Pass();
    event.SkipTo("week event");
    page.Run(event, {AsText(vb::Variant(page.EventColour(reservation))), AsText(reservation.event)});
    event.Next();
  };
  if (page.state.DetailsOn()) {
    if (facts.name) line(reservation.name);
    if (facts.item) line(reservation.sign);
    if (facts.event) coloured_event();
    if (facts.open) {
      if (reservation.start_day == day_number) out.Text(facts.StartTime());
      if (reservation.start_day != day_number && reservation.end_day != day_number) {
        out.Markup(page.frame.Text(36));
      } else {
        out.Text("-");
      }
      if (reservation.end_day == day_number) out.Text(facts.EndTime());
      if (!facts.Notes().empty()) {
        line_break();
        out.Text(facts.Notes());
      }
    }
  } else if (look.reservation_display) {
    if (facts.name) line(reservation.name);
    if (facts.item) line(reservation.sign);
  } else {
    if (facts.event) coloured_event();
    if (facts.item) line(reservation.sign);
  }
}

// The runs that every entry of the page writes alike (the five blocks before its head, the entry
// font), written once and then copied.
enum SameForEveryEntry : std::size_t { kEntryOpening, kEntryFont };

void ReservationEntry(const CalendarContext& page, const BlockCursor& cell, EntryReplay& same,
                      const Reservation& reservation, int day_number) {
  BlockCursor at = cell.Pass();
  same.Entry(kEntryOpening, [&] {
    at.Next();
    at.Next();
    at.Next();
    at.Next();
    at.Next();
  });
  ReservationHead(page, at, reservation);
  same.Entry(kEntryFont, [&] { EntryFont(page, at); });
  Label(page, at, reservation, day_number);
  at.JumpTo("label end");
  at.Next();
}

void DayCell(const CalendarContext& page, BlockCursor& at, EntryReplay& same, int day) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const int day_number = page.state.DayNumber(day);
  const bool today = day_number == page.state.today_number;
  const StoredMarkup colour = today ? StoredMarkup("#FFFFFF") : look.date_background_color;
  at.JumpTo("day cell");
  page.Run(at, {AsMarkup(colour), AsMarkup(look.cell_height), AsMarkup(look.date_font), AsMarkup(look.date_font_size),
                AsMarkup(look.date_font_color)});
  at.Next();
  if (page.viewer.CanAdd()) {
    at.Next();
    out.Text(page.frame.TextValue(37));
    at.Next();
    out.Url(DayText(page.state, day, page.english));
    at.Next();
    if (today) at.Next();
    out.Text(day);
    if (today) at.Next();
    at.JumpTo("plus");
  } else {
    if (today) at.JumpTo("today");
    out.Text(day);
    if (today) at.Next();
  }
  at.JumpTo("day head end");
  at.Next();
  for (const Comment& comment : page.comments) {
    if (Touches(comment.start_day, comment.end_day, day_number)) CommentEntry(page, at, comment, colour.ToText());
  }
  at.JumpTo("booking entries");
  for (const Reservation& reservation : page.reservations) {
    if (Touches(reservation.start_day, reservation.end_day, day_number))
      ReservationEntry(page, at, same, reservation, day_number);
  }
  at.JumpTo("cell end");
}

}  // namespace

void MonthWeekView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  MonthNavigationBar(page, at);
  out.Text(state.details);
  page.Run(at, {AsText(vb::Variant(state.view)), AsMarkup(look.border_color), AsMarkup(look.border_size)});
  at.Next();
  WeekdayHeadings(page, at);

  int leading = state.first_weekday - look.first_day;
  if (leading < 0) leading += 7;
  int day = 1;
  EntryReplay same(page);
  for (int cell = 1; cell <= 42; ++cell) {
    BlockCursor pass = at.Pass();
    pass.Next();
    pass.Next();
    if (day > state.month_length || cell <= leading) {
      pass.Next();
      out.Markup(look.cell_background_color);
      pass.Next();
      out.Markup(look.cell_height);
      pass.Next();
    } else {
      DayCell(page, pass, same, day);
      ++day;
    }
    if (cell % 7 == 0) {
      if (day > state.month_length) break;
      pass.JumpTo("week end");
    }
  }
  at.JumpTo("after weeks");
}

}  // namespace pelko::calendar
