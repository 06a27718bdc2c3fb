// src/calendar/day_time_view.cpp: the day by time view.
#include "calendar/day_time_view.h"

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
  long long from, to;
  bool first, last;
};

void CommentsOfRow(const CalendarContext& page, const Row& row) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  page.Block(273);
  out.Markup(look.date_background_color);
  page.Block(274);
  out.Markup(look.cell_height);
  page.Block(275);
  for (const Comment& comment : page.comments) {
    if (!Overlaps(comment.start_s, comment.end_s, row.from, row.to)) continue;
    CommentHead(page, comment, vb::Variant(look.date_background_color.ToText()), 276);
    page.Block(284);
    const bool begun_before = row.first && DayOfSeconds(comment.start_s) < DayOfSeconds(row.from);
    EntryFont(page, 285);
    const std::string notes = NotesText(comment.notes);
    if (page.state.DetailsOn() && !notes.empty()) {
      if (begun_before) out.Markup("&lt;-&nbsp;");
      out.Text(notes);
    }
    page.Block(292);
    if (page.state.DetailsOn() && row.last && DayOfSeconds(comment.end_s) > DayOfSeconds(row.to)) page.Block(293);
    page.Block(294);
    page.Block(295);
  }
}

void ReservationsOfRow(const CalendarContext& page, EntryReplay& replay, const Row& row) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  page.Block(296);
  out.Markup(look.date_background_color);
  page.Block(297);
  out.Markup(look.cell_height);
  page.Block(298);
  for (const Reservation& reservation : page.reservations) {
    if (!Overlaps(reservation.start_s, reservation.end_s, row.from, row.to)) continue;
    const bool open = page.Facts(reservation).open;
    const bool begun_before = open && row.first && DayOfSeconds(reservation.start_s) < DayOfSeconds(row.from);
    const bool goes_on = open && row.last && DayOfSeconds(reservation.end_s) > DayOfSeconds(row.to);
    // A reservation's label stands in the first row that shows it; the page's script shows it in
    // the further rows too.
    const bool repeat = page.WasShown(reservation);
    replay.Entry(page.Index(reservation) * 8 + (repeat ? 4 : 0) + (begun_before ? 2 : 0) + (goes_on ? 1 : 0), [&] {
      ReservationHead(page, reservation, 299);
      page.Block(307);
      if (begun_before) page.Block(308);
      page.Block(309);
      if (open && page.Facts(reservation).waiting) {
        QueueNumber(page, reservation, 310);
      }
      EntryFont(page, 314);
      if (!repeat) WriteReservationLabel(page, reservation);
      page.Block(321);
      if (goes_on) page.Block(322);
      page.Block(323);
      page.Block(324);
    });
  }
  page.Block(325);
}

void TimeCell(const CalendarContext& page, const Row& row, const std::string& day_text) {
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const std::string label = HalfHourLabel(row.slot);
  page.Run(257, {AsMarkup(look.cell_height), AsText(vb::Variant(page.AddCaption())), AsMarkup(look.weekday_font),
                 AsMarkup(look.weekday_font_size), AsMarkup(look.weekday_font_color)});
  page.Block(262);
  const bool add = page.viewer.CanAdd();
  if (add) {
    page.Run(263, {AsUrl(vb::Variant(day_text)), AsUrl(vb::Variant(label)), AsMarkup(look.weekday_font),
                   AsMarkup(look.weekday_font_size)});
    page.Block(267);
  }
  if (row.first) out.Markup("00:00...<br>");
  page.Block(268);
  out.Text(label);
  page.Block(269);
  if (row.last) out.Markup("...<br>23:59");
  page.Block(270);
  if (add) page.Block(271);
  page.Block(272);
}

}  // namespace

void DayNavigation(const CalendarContext& page, int n) {
  const PageWriter& out = page.out;
  const RequestState& state = page.state;
  const auto link = [&](int first, int month, int year, double day_offset, int text) {
    page.Block(first);
    out.Text(month);
    page.Block(first + 1);
    out.Text(year);
    page.Block(first + 2);
    out.Url(vb::FormatShortDate(vb::DateTime{state.day.serial + day_offset}));
    page.Block(first + 3);
    out.Url(state.details);
    page.Block(first + 4);
    out.Url(state.view);
    page.Block(first + 5);
    page.SettingMarkup("Font");
    page.Block(first + 6);
    page.SettingMarkup("Font_Size");
    page.Block(first + 7);
    out.Markup(page.frame.Text(text));
  };
  link(n, state.previous_month, state.previous_year, -1, 27);
  page.Block(n + 8);
  out.Text(state.calendar_date);
  page.Block(n + 9);
  out.Text(vb::CDbl(page.Setting("Font_Size")) + 11);
  page.Block(n + 10);
  page.SettingMarkup("Font");
  link(n + 11, state.next_month, state.next_year, 1, 28);
  page.Block(n + 19);
  const std::string agent = vb::UCase(Frame::ServerVariable("HTTP_User-Agent").ToText());
  if (agent.find("OPERA 6") == std::string::npos) page.Block(n + 20);
}

void DayTimeView(const CalendarContext& page) {
  const CalendarLook& look = page.look;
  const RequestState& state = page.state;
  DayNavigation(page, 217);
  page.Run(238, {AsText(vb::Variant(state.details)), AsText(vb::Variant(state.view)), AsMarkup(look.border_color),
                 AsMarkup(look.border_size), AsMarkup(look.cell_width), AsMarkup(look.weekday_background_color),
                 AsMarkup(look.weekday_font), AsMarkup(look.reservation_font_size), AsMarkup(look.weekday_font_color),
                 AsMarkup(page.frame.Text(26))});
  page.Block(248);

  const long long day = DayOfSeconds(Seconds(state.day));
  const SlotRange range = HalfHourRange(page.reservations, page.comments,
                                        [day](long long seconds) { return DayOfSeconds(seconds) == day; });
  page.Block(249);
  const int weekday = vb::Weekday(state.day);
  const bool today = DayNumberOf(state.day) == state.today_number;
  const vb::Variant width = look.cell_width.ToText();
  const double width_number = width.IsNumber() || width.IsText() ? vb::Val(width.ToText()) : 0;
  page.Run(250,
           {AsMarkup(width_number < 30 ? StoredMarkup("30") : look.cell_width), AsMarkup(look.weekday_background_color),
            AsMarkup(look.weekday_font), AsMarkup(look.weekday_font_size),
            AsMarkup(today ? StoredMarkup("#FFFFFF") : look.weekday_font_color), AsMarkup(page.WeekdayName(weekday))});
  page.Block(256);

  const vb::DateFields fields = vb::ToFields(state.day);
  const std::string day_text =
      page.english
          ? std::to_string(fields.month) + "/" + std::to_string(fields.day) + "/" + std::to_string(fields.year)
          : std::to_string(fields.day) + "/" + std::to_string(fields.month) + "/" + std::to_string(fields.year);
  EntryReplay replay(page);
  for (int slot = range.first; slot <= range.last; ++slot) {
    const long long from = day * 86400 + HalfHourStart(slot);
    const Row row{slot, from, from + 29 * 60, slot == range.first, slot == range.last};
    TimeCell(page, row, day_text);
    CommentsOfRow(page, row);
    ReservationsOfRow(page, replay, row);
  }
  page.Block(326);
}

}  // namespace pelko::calendar
