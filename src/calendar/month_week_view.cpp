// src/calendar/month_week_view.cpp: the month by week view.
#include "calendar/month_week_view.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/entry_parts.h"
#include "calendar/month_navigation.h"
#include "calendar/script_text.h"
#include "frame/typed_text.h"
#include "frame/page_writer.h"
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
  if (page.state.DetailsOn()) out.Text(TypedText(comment.notes));
  at.JumpTo("label end");
  at.Next();
}

// The runs that every entry of the page writes alike (the five blocks before its head, the entry
// font, a line break, the entry's close), written once and then copied, and the coloured event
// of each event (by its place in `event_keys`) likewise; which reservations an entry showed
// already (the first carries the facts of its detail text); and the reservations of each day of
// the month (slot d for day d), in the page's order, placed in one pass.
enum SameForEveryEntry : std::size_t { kEntryOpening, kEntryFont, kLineBreak, kEntryClose };

struct WeekEntries {
  explicit WeekEntries(const CalendarContext& page)
      : same(page), events(page), described(page.reservations.size(), false), days(DaysOf(page)) {}
  EntryReplay same;
  EntryReplay events;
  std::unordered_map<std::string, std::size_t> event_keys;
  std::vector<bool> described;
  std::vector<std::vector<const Reservation*>> days;

 private:
  static std::vector<std::vector<const Reservation*>> DaysOf(const CalendarContext& page) {
    const RequestState& state = page.state;
    std::vector<std::vector<const Reservation*>> days(static_cast<std::size_t>(state.month_length) + 1);
    // Day numbers are yyyymmdd: those of the month are DayNumber(0) + d.
    const int before_first = state.DayNumber(0);
    for (const Reservation& reservation : page.reservations) {
      const int first = std::max(1, reservation.start_day - before_first);
      const int last = std::min(state.month_length, reservation.end_day - before_first);
      for (int day = first; day <= last; ++day) days[static_cast<std::size_t>(day)].push_back(&reservation);
    }
    return days;
  }
};

// The lines of a reservation's label in a day cell. With details: the name, item and event as far
// as the viewer sees them, then, for an open reservation, the times of the day and its notes;
// without: the name and item (the calendar settings' Reservation_Display), else the event and
// the item. The entry's detail text (its pop-up, which the page's script composes) takes these
// lines from the label and the rest from the entry (PopupFacts).
struct LabelLines {
  bool name = false, item = false, event = false;
  bool event_first = false;  // the event before the item (details off, no Reservation_Display)
  bool times = false;        // the times of the day, then the notes when `notes`
  bool notes = false;
};

LabelLines LinesOf(const CalendarContext& page, const EntryFacts& facts) {
  LabelLines lines;
  lines.item = facts.item;
  if (page.state.DetailsOn()) {
    lines.name = facts.name;
    lines.event = facts.event;
    lines.times = facts.open;
    lines.notes = facts.open && !facts.Notes().empty();
  } else if (page.look.reservation_display) {
    lines.name = facts.name;
  } else {
    lines.event = facts.event;
    lines.event_first = true;
  }
  return lines;
}

// What the first entry of a reservation carries for its detail text, in the attributes from block
// "entry popup" (after the page's last block, written with a copy of the page's cursor at the
// label blocks): "data-t" the period; "data-l" names the label's lines that the text takes, in
// the label's order ("n" the name, "i" the item, "e" the event, "m" the notes, the label's last
// line), left out for the usual "nie"; "data-q" the queue position, "data-n" the name, "data-e"
// the event and "data-m" the notes where the text shows them and the label does not. The values
// are the detail lines (full hours shortened); the script shortens the label's lines alike.
constexpr std::string_view kUsualLines = "nie";

void PopupFacts(const CalendarContext& page, const Reservation& reservation, const LabelLines& lines) {
  const PageWriter& out = page.out;
  const EntryFacts& facts = page.Facts(reservation);
  const DetailLines& detail = facts.texts->detail;
  std::string letters;
  if (lines.event_first && lines.event) letters += 'e';
  if (lines.name) letters += 'n';
  if (lines.item) letters += 'i';
  if (!lines.event_first && lines.event) letters += 'e';
  if (lines.notes) letters += 'm';
  BlockCursor at = page.labels;
  const auto attribute = [&](std::string_view block, const std::string& value) {
    at.JumpTo(block);
    out.Text(value);
    at.Next();
  };
  attribute("entry popup", detail.period);
  // Most labels hold name, item and event: the script takes an entry without letters for "nie".
  if (letters != kUsualLines) attribute("popup lines", letters);
  if (detail.queue_line) attribute("popup queue", detail.queue);
  // Every label that the viewer may see the item of shows it.
  if (facts.name && !lines.name) attribute("popup name", detail.name);
  if (facts.event && !lines.event) attribute("popup event", detail.event);
  if (!lines.notes && !detail.notes.empty()) attribute("popup notes", detail.notes);
}

// The label of a reservation in a day cell: its queue number badge (QueueNumber's), its lines
// (LinesOf), each closed by block "week line" (a line break), the event in its colour (three
// blocks from "week event"), the times and the notes; block "label end" after it closes the link
// that the entry's blocks opened.
void Label(const CalendarContext& page, BlockCursor& at, WeekEntries& entries, const Reservation& reservation,
           const LabelLines& lines, int day_number) {
  const PageWriter& out = page.out;
  const EntryFacts& facts = page.Facts(reservation);
  // The badge takes the reservation font from the page's style sheet.
  if (facts.open && facts.waiting) QueueNumber(page, at, reservation);
  // Each line is closed by block "week line" and the event stands in the blocks from "week event",
  // as often as the label needs them: each with a cursor of its own from the label's place.
  const auto line_break = [&] {
    entries.same.Entry(kLineBreak, [&] {
      BlockCursor line = at.Pass();
      line.JumpTo("week line");
    });
  };
  const auto line = [&](const vb::Variant& value) {
    out.Text(value);
    line_break();
  };
  const auto write_event = [&] {
    BlockCursor event = at.Pass();
    event.SkipTo("week event");
    page.Run(event, {AsText(vb::Variant(page.EventColour(reservation))), AsText(reservation.event)});
    event.Next();
  };
  const auto coloured_event = [&] {
    if (reservation.event.IsNull()) return write_event();
    const auto key = entries.event_keys.try_emplace(reservation.event.ToText(), entries.event_keys.size()).first;
    entries.events.Entry(key->second, write_event);
  };
  if (lines.event_first && lines.event) coloured_event();
  if (lines.name) line(reservation.name);
  if (lines.item) line(reservation.sign);
  if (!lines.event_first && lines.event) coloured_event();
  if (!lines.times) return;
  if (reservation.start_day == day_number) out.Text(facts.StartTime());
  if (reservation.start_day != day_number && reservation.end_day != day_number) {
    out.Markup(page.frame.Text(36));
  } else {
    out.Text("-");
  }
  if (reservation.end_day == day_number) out.Text(facts.EndTime());
  if (lines.notes) {
    line_break();
    out.Text(facts.Notes());
  }
}

void ReservationEntry(const CalendarContext& page, const BlockCursor& cell, WeekEntries& entries,
                      const Reservation& reservation, int day_number) {
  BlockCursor at = cell.Pass();
  entries.same.Entry(kEntryOpening, [&] {
    at.Next();
    at.Next();
    at.Next();
    at.Next();
    at.Next();
  });
  const LabelLines lines = LinesOf(page, page.Facts(reservation));
  if (!entries.described[page.Index(reservation)]) {
    entries.described[page.Index(reservation)] = true;
    PopupFacts(page, reservation, lines);
  }
  ReservationHeadOnly(page, at, reservation);
  entries.same.Entry(kEntryFont, [&] { EntryFont(page, at); });
  Label(page, at, entries, reservation, lines, day_number);
  entries.same.Entry(kEntryClose, [&] {
    at.JumpTo("label end");
    at.Next();
  });
}

void DayCell(const CalendarContext& page, BlockCursor& at, WeekEntries& entries, int day) {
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
    out.Markup(page.AddCaption());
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
  for (const Reservation* reservation : entries.days[static_cast<std::size_t>(day)]) {
    ReservationEntry(page, at, entries, *reservation, day_number);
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
  WeekEntries entries(page);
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
      DayCell(page, pass, entries, day);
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
