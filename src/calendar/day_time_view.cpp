// src/calendar/day_time_view.cpp: the day by time view.
#include "calendar/day_time_view.h"

#include "frame/typed_text.h"

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/label_writer.h"
#include "calendar/script_text.h"
#include "calendar/time_grid.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// The day's slot row: its period in seconds and its place in the range.
struct Row {
  int slot;
  // Seconds on the scale of the entries' start_s and end_s; `to` is 29 minutes after `from`, so it
  // stays inside the half hour and on the same day.
  long long from, to;
  bool first, last;
};

// Walks `at` through the opening of the comments cell, then gives each comment a pass of its own,
// so `at` stays before the entry blocks however many there are. The next step, ReservationsOfRow,
// jumps on from there by name.
void CommentsOfRow(const CalendarContext& page, BlockCursor& at, const Row& row) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  at.Next();
  out.Markup(look.date_background_color);
  at.Next();
  out.Markup(look.cell_height);
  at.Next();
  for (const Comment& comment : page.comments) {
    if (!Overlaps(comment.start_s, comment.end_s, row.from, row.to)) continue;
    BlockCursor entry = at.Pass();
    CommentHead(page, entry, comment, vb::Variant(look.date_background_color.ToText()));
    entry.JumpTo("after head");
    // Tested in the first row only: a comment running over several rows is written in each, but
    // gets its start mark once.
    const bool begun_before = row.first && DayOfSeconds(comment.start_s) < DayOfSeconds(row.from);
    EntryFont(page, entry);
    const std::string notes = TypedText(comment.notes);
    if (page.state.DetailsOn() && !notes.empty()) {
      if (begun_before) out.Markup("&lt;-&nbsp;");
      out.Text(notes);
    }
    entry.JumpTo("label end");
    // Unlike the start mark, this one does not depend on the notes being present.
    if (page.state.DetailsOn() && row.last && DayOfSeconds(comment.end_s) > DayOfSeconds(row.to)) {
      entry.JumpTo("goes on mark");
    }
    entry.JumpTo("after goes on mark");
    entry.Next();
  }
}

// `copies` is shared by all rows of the view. TimeGridEntry writes the label of a reservation only
// the first time it is shown, so the rows have to be written from top to bottom.
void ReservationsOfRow(const CalendarContext& page, BlockCursor& at, TimeGridCopies& copies, const Row& row) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  at.JumpTo("booking cell");
  out.Markup(look.date_background_color);
  at.Next();
  out.Markup(look.cell_height);
  at.Next();
  for (const Reservation& reservation : page.reservations) {
    if (!Overlaps(reservation.start_s, reservation.end_s, row.from, row.to)) continue;
    TimeGridEntry(page, at, copies, reservation, {row.from, row.to, row.first, row.last});
  }
  at.JumpTo("row end");
}

// Writes the row's time, inside an add link if the viewer may add. The link opened after the first
// blocks is closed near the end under the same flag; changing one test without the other would
// leave the markup unbalanced.
void TimeCell(const CalendarContext& page, BlockCursor& at, const Row& row, const std::string& day_text) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const std::string label = HalfHourLabel(row.slot);
  page.Run(at, {AsMarkup(look.cell_height), AsMarkup(page.AddCaption()), AsMarkup(look.weekday_font),
                AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
  at.Next();
  const bool add = page.viewer.CanAdd();
  if (add) {
    page.Run(at, {AsUrl(vb::Variant(day_text)), AsUrl(vb::Variant(label)), AsMarkup(look.weekday_font),
                  AsMarkup(look.weekday_font_size)});
    at.Next();
  }
  // The grid need not cover the whole day, so the first row also stands for the time from midnight
  // on, and the last row for the time up to 23:59.
  if (row.first) out.Markup("00:00...<br>");
  at.JumpTo("slot label");
  out.Text(label);
  at.Next();
  if (row.last) out.Markup("...<br>23:59");
  at.Next();
  if (add) at.Next();
  at.JumpTo("time end");
}

}  // namespace

// Moves the caller's cursor from "day nav" through the previous link, the date box and the next
// link. The blocks are taken strictly in turn, so each value must match its place in the template.
void DayNavigation(const CalendarContext& page, BlockCursor& at) {
  const PageWriter& out = page.out;
  const RequestState& state = page.state;
  // The link to a day: eight blocks from where the cursor stands.
  const auto link = [&](int month, int year, double day_offset, int text) {
    at.Next();
    out.Text(month);
    at.Next();
    out.Text(year);
    at.Next();
    // The serial counts days, so an offset of -1 or 1 gives the neighbouring day, across month and
    // year ends too.
    out.Url(vb::FormatShortDate(vb::DateTime{state.day.serial + day_offset}));
    at.Next();
    out.Url(state.details);
    at.Next();
    out.Url(state.view);
    at.Next();
    page.WriteSetting("Font");
    at.Next();
    page.WriteSetting("Font_Size");
    at.Next();
    out.Markup(page.frame.Name(text));
  };
  at.SkipTo("day nav");
  link(state.previous_month, state.previous_year, -1, 27);
  at.Next();
  out.Text(state.calendar_date);
  at.Next();
  out.Text(page.DateFieldSize());
  at.Next();
  page.WriteSetting("Font");
  link(state.next_month, state.next_year, 1, 28);
  at.Next();
  if (!state.old_opera) at.Next();
}

// Writes the navigation, the head of the grid and then one pass per half hour. The frame's cursor
// is used by reference, so it is left at "after rows" for what follows.
void DayTimeView(const CalendarContext& page) {
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  DayNavigation(page, at);
  at.SkipTo("grid");
  page.Run(at, {AsText(vb::Variant(state.details)), AsText(vb::Variant(state.view)), AsMarkup(look.border_color),
                AsMarkup(look.border_size), AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color),
                AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size), AsMarkup(look.weekday_font_color),
                AsMarkup(page.frame.Name(26))});
  at.Next();

  const long long day = DayOfSeconds(Seconds(state.day));
  const SlotRange range = HalfHourRange(page.reservations, page.comments,
                                        [day](long long seconds) { return DayOfSeconds(seconds) == day; });
  at.Next();
  const int weekday = vb::Weekday(state.day);
  const bool today = DayNumberOf(state.day) == state.today_number;
  const vb::Variant width = look.cell_width.ToText();
  // A width that is neither number nor text counts as 0. Anything below 30 is then written as 30:
  // a stored 20 becomes 30, while 120 is kept as stored.
  const double width_number = width.IsNumber() || width.IsText() ? vb::Val(width.ToText()) : 0;
  page.Run(at,
           {AsMarkup(width_number < 30 ? StoredMarkup("30") : look.cell_width), AsMarkup(look.weekday_background_color),
            AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size),
            AsMarkup(today ? StoredMarkup("#FFFFFF") : look.weekday_font_color), AsMarkup(page.WeekdayName(weekday))});
  at.Next();

  const vb::DateFields fields = vb::ToFields(state.day);
  // The date for the add links, without leading zeros: 3 April 2024 is 4/3/2024 on an English page
  // and 3/4/2024 otherwise.
  const std::string day_text =
      page.english
          ? std::to_string(fields.month) + "/" + std::to_string(fields.day) + "/" + std::to_string(fields.year)
          : std::to_string(fields.day) + "/" + std::to_string(fields.month) + "/" + std::to_string(fields.year);
  // Made before the loop so that heads, font and entries written in one row can be copied in later
  // ones.
  TimeGridCopies copies(page);
  for (int slot = range.first; slot <= range.last; ++slot) {
    const long long from = day * 86400 + HalfHourStart(slot);
    const Row row{slot, from, from + 29 * 60, slot == range.first, slot == range.last};
    // The three steps below share this cursor and move it forward, so their order is that of the
    // template: time, comments, reservations.
    BlockCursor pass = at.Pass();
    TimeCell(page, pass, row, day_text);
    CommentsOfRow(page, pass, row);
    ReservationsOfRow(page, pass, copies, row);
  }
  at.JumpTo("after rows");
}

}  // namespace pelko::calendar
