// src/calendar/day_rows_view.cpp: the day rows views.
#include "calendar/day_rows_view.h"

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

struct Slot {
  int number;
  long long from, to;
  bool first, last;
};

void TimeHeader(const CalendarContext& page, BlockCursor& at, const SlotRange& range) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool add = page.viewer.CanAdd();
  for (int slot = range.first; slot <= range.last; ++slot) {
    BlockCursor cell = at.Pass();
    const int hour = (slot - 1) / 2;
    const int minute = slot % 2 == 1 ? 0 : 30;
    page.Run(cell, 832,
             {AsMarkup(look.weekday_background_color), AsText(vb::Variant(page.AddCaption())),
              AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
    cell.JumpTo(837);
    if (add) {
      cell.JumpTo(838);
      out.Url(page.state.calendar_date);
      cell.JumpTo(839);
      out.Url(HalfHourLabel(slot));
      cell.JumpTo(840);
    }
    if (slot == range.first) cell.JumpTo(841);
    cell.JumpTo(842);
    if (hour < 10) cell.JumpTo(843);
    out.Text(hour);
    cell.JumpTo(844);
    out.Text(minute);
    if (minute == 0) cell.JumpTo(845);
    cell.JumpTo(846);
    if (add) cell.JumpTo(847);
    if (slot != range.last) cell.JumpTo(848);
  }
  page.Run(at, 849, {AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
  at.JumpTo(852);
  if (add) {
    at.JumpTo(853);
    out.Url(page.state.calendar_date);
    at.JumpTo(854);
    out.Url(HalfHourLabel(range.last));
    at.JumpTo(855);
  }
  at.JumpTo(856);
  if (add) at.JumpTo(857);
  at.JumpTo(858);
  out.Markup(look.cell_height);
}

void CommentsRow(const CalendarContext& page, BlockCursor& row, const std::vector<Slot>& slots) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const bool details = page.state.DetailsOn();
  row.JumpTo(859);
  for (const Slot& slot : slots) {
    BlockCursor at = row.Pass();
    at.JumpTo(860);
    out.Markup(look.date_background_color);
    at.JumpTo(861);
    out.Markup(look.cell_height);
    at.JumpTo(862);
    for (const Comment& comment : page.comments) {
      if (!Overlaps(comment.start_s, comment.end_s, slot.from, slot.to)) continue;
      BlockCursor entry = at.Pass();
      CommentHead(page, entry, comment, vb::Variant(look.date_background_color.ToText()), 863);
      const bool begun_before = details && slot.first && DayOfSeconds(comment.start_s) < DayOfSeconds(slot.from);
      EntryFont(page, entry, 871);
      const std::string notes = NotesText(comment.notes);
      if (details && !notes.empty()) {
        if (begun_before) out.Markup(kStartMark);
        out.Text(notes);
      }
      if (details && slot.last && DayOfSeconds(comment.end_s) > DayOfSeconds(slot.to)) entry.JumpTo(878);
      entry.JumpTo(879);
      entry.Next(880);
    }
    at.JumpTo(881);
  }
}

// The label of an entry: its parts one a line, the start mark before the first.
class StackedLabel {
 public:
  StackedLabel(const CalendarContext& page, bool start_mark) : page_(page), start_mark_(start_mark) {}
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
  bool start_mark_;
  bool first_ = true;
};

void EntryOnce(const CalendarContext& page, const BlockCursor& cell, const Reservation& reservation, bool begun_before,
               bool goes_on, std::string_view kind) {
  const PageWriter& out = page.out;
  const bool open = page.Facts(reservation).open;
  BlockCursor at = cell.Pass();
  ReservationHead(page, at, reservation, 926);
  at.JumpTo(934);
  StackedLabel label(page, begun_before);
  at.JumpTo(935);
  if (open && page.Facts(reservation).waiting && kind != "queuenr") {
    label.Lead();
    QueueNumber(page, at, reservation, 936);
  }
  EntryFont(page, at, 940);
  const bool name = kind != "reservation_name" && page.Facts(reservation).name;
  const bool item = kind != "sign" && page.Facts(reservation).item;
  const bool event = kind != "event" && page.Facts(reservation).event;
  // The event in its colour: blocks 947-949 with details, 950-952 without.
  const auto coloured_event = [&](int first) {
    label.Lead();
    at.JumpTo(first);
    out.Text(page.EventColour(reservation));
    at.Next();
    out.Text(reservation.event);
    at.Next();
  };
  if (page.state.DetailsOn()) {
    if (name) label.Part(reservation.name);
    if (item) label.Part(reservation.sign);
    if (event) coloured_event(947);
    const std::string& notes = page.Facts(reservation).Notes();
    if (open && !notes.empty()) label.Part(vb::Variant(notes));
  } else if (page.look.reservation_display) {
    if (name) label.Part(reservation.name);
    if (item) label.Part(reservation.sign);
  } else {
    if (event) coloured_event(950);
    if (item) label.Part(reservation.sign);
  }
  at.JumpTo(953);
  if (goes_on) at.JumpTo(954);
  at.JumpTo(955);
  at.Next(956);
}

void Entry(const CalendarContext& page, const BlockCursor& cell, EntryReplay& replay, const Reservation& reservation,
           const Slot& slot, std::string_view kind) {
  const bool open = page.Facts(reservation).open;
  const bool begun_before = open && slot.first && DayOfSeconds(reservation.start_s) < DayOfSeconds(slot.from);
  const bool goes_on = open && slot.last && DayOfSeconds(reservation.end_s) > DayOfSeconds(slot.to);
  replay.Entry(page.Index(reservation) * 4 + (begun_before ? 2 : 0) + (goes_on ? 1 : 0),
               [&] { EntryOnce(page, cell, reservation, begun_before, goes_on, kind); });
}

}  // namespace

void DayRowsView(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  BlockCursor& at = page.frame.Blocks;
  DayNavigation(page, at, 800);
  page.Run(at, 821, {AsText(vb::Variant(state.details)), AsText(vb::Variant(state.view)), AsMarkup(look.border_color)});
  at.JumpTo(824);
  const RowAxis axis(page, state.row_kind);
  page.Run(at, 825,
           {AsMarkup(look.border_size), AsMarkup(look.weekday_background_color), AsMarkup(look.reservation_font),
            AsMarkup(look.reservation_font_size), AsMarkup(look.font_color), AsMarkup(axis.Caption())});
  at.JumpTo(831);
  const long long day = DayOfSeconds(Seconds(state.day));
  const SlotRange range = HalfHourRange(page.reservations, page.comments,
                                        [day](long long seconds) { return DayOfSeconds(seconds) == day; });
  std::vector<Slot> slots;
  for (int slot = range.first; slot <= range.last; ++slot) {
    const long long from = day * 86400 + HalfHourStart(slot);
    slots.push_back({slot, from, from + 29 * 60, slot == range.first, slot == range.last});
  }
  TimeHeader(page, at, range);
  CommentsRow(page, at, slots);
  at.JumpTo(882);
  EntryReplay replay(page);
  // Every cell opens alike, and an empty one is alike whole: written once, then copied.
  EntryReplay cells(page);
  const auto opening = [&](BlockCursor& cell) {
    // The row's heading gives the row its height; a cell takes only its colour.
    cell.JumpTo(923);
    out.Markup(look.date_background_color);
    cell.Next(924);
    cell.Next(925);
  };
  for (const vb::Variant& value : axis.Rows()) {
    BlockCursor row = at.Pass();
    axis.Heading(row, value, kDayHeadings);
    const std::vector<const Reservation*> entries = axis.Entries(value);
    for (const Slot& slot : slots) {
      BlockCursor cell = row.Pass();
      const auto overlaps = [&slot](const Reservation* reservation) {
        return Overlaps(reservation->start_s, reservation->end_s, slot.from, slot.to);
      };
      if (std::none_of(entries.begin(), entries.end(), overlaps)) {
        cells.Entry(1, [&] {
          opening(cell);
          cell.JumpTo(957);
        });
        continue;
      }
      cells.Entry(0, [&] { opening(cell); });
      for (const Reservation* reservation : entries) {
        if (overlaps(reservation)) Entry(page, cell, replay, *reservation, slot, axis.Kind());
      }
      cell.JumpTo(957);
    }
    row.JumpTo(958);
  }
  at.JumpTo(959);
}

}  // namespace pelko::calendar
