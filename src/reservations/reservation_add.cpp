// src/reservations/reservation_add.cpp: the execute method of reservation_add.asp.
#include "reservations/reservation_add.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "frame/frame_cache.h"
#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"
#include "reservations/period_input.h"
#include "reservations/reservation_form_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kRefererToken = "reservation_add.asp_x";
constexpr int kTextRepeatSwitch = 34;  // the visible caption of the switch that shows them

std::string Trimmed(std::string_view name) { return TrimBlanks(Frame::RequestValue(name).ToText()); }

std::string Number(int value) { return std::to_string(value); }

// A time default made two-digit when it is one character long.
std::string Padded(const std::string& value) {
  // The hour and minute lists hold two-digit values, so "8" must become "08" to match its option.
  // An empty value stays empty and matches none.
  const std::string trimmed = TrimBlanks(value);
  return trimmed.size() == 1 ? "0" + trimmed : trimmed;
}

}  // namespace

void creservation_add::Execcreservation_add() {
  // The steps share the cursor frame_.Blocks, which moves forward through the page's template, so
  // they must run in the template's order. They also depend on each other's results: repeat_shown_
  // is set before HeadScriptTexts reads it, FormDefaults fills the values that the lists select,
  // and RecurrenceRows sets the row colours that EventList, ItemList and FormFoot use.
  frame_.OpeningBeforeGuard();
  frame_.AccessGuard();
  frame_.NoCacheHeaders();
  // Only "true" shows the recurrence rows, while FormDefaults treats any non-empty "repeat" as a
  // re-post. Another value such as "false" therefore hides the rows and still keeps what was
  // entered.
  repeat_shown_ = Trimmed("repeat") == "true";
  frame_.DocumentStart();
  frame_.TitleWrite();
  frame_.StyleSheet();
  HeadScriptTexts();
  FormDefaults();
  frame_.PageHeader();
  frame_.NavMenu();
  FormHead();
  NameField();
  PeriodSelects();
  RecurrenceRows();
  EventList();
  ItemList();
  FormFoot();
  frame_.Closing();
}

// Page texts 27 to 33 for the form script's checks and the notes field, data attributes of the
// page head; 31 and 32 only with the recurrence rows.
void creservation_add::HeadScriptTexts() {
  // Each entry fills one place in the template, so a text used in four places is listed four
  // times. Adding or removing an entry shifts every text after it.
  for (int text : {27, 28, 29, 30, 30, 30, 30}) {
    frame_.Blocks.Next();
    frame_.Out.Text(frame_.TextValue(text));
  }
  if (repeat_shown_) {
    for (int text : {31, 31, 31, 31, 32, 32}) {
      frame_.Blocks.Next();
      frame_.Out.Text(frame_.TextValue(text));
    }
  } else {
    // Passes over the six places of texts 31 and 32, so that the Next below reaches the place of
    // the notes text in both cases.
    frame_.Blocks.SkipTo("notes text");
  }
  frame_.Blocks.Next();
  frame_.Out.Text(frame_.TextValue(33));
}

// The requester, the latest reservation's item and event, the period and the notes.
void creservation_add::FormDefaults() {
  // The defaults are laid down from weakest to strongest: the latest reservation, the calendar's
  // date, the re-posted values, then the calendar's time. Only what is still open after that is
  // filled from today and from the computed end, so the order of these steps decides which value
  // wins.
  requester_ = reservations::FindRequester(frame_);
  default_name_ = requester_.display_name;
  LastReservationDefaults();
  start_hour_ = "8";
  start_minute_ = "0";
  // These three words mark an end that nobody has chosen. RepostDefaults compares posted values
  // with the same words, and the day's word alone decides below whether EndDefault runs, so all
  // the places must change together.
  end_day_ = "Tag";
  end_month_ = "Monat";
  end_year_ = "Jahr";
  // The calendar writes its links' days in the settings row's date order.
  if (const auto day = vb::TryParseDateText(Trimmed("date"), frame_.Connection().GetDateOrder())) {
    start_day_ = Number(vb::Day(*day));
    start_month_ = Number(vb::Month(*day));
    start_year_ = Number(vb::Year(*day));
  }
  if (!Frame::RequestValue("repeat").ToText().empty()) RepostDefaults();
  const std::string day_time = Trimmed("day_time");
  // Positions count from 1: "08:30" gives "08" and "30". The text needs two-digit hours, as "8:30"
  // would be cut in the wrong places.
  if (!day_time.empty()) {
    start_hour_ = vb::Mid(day_time, 1, 2);
    start_minute_ = vb::Mid(day_time, 4, 2);
  }
  const vb::DateTime today = vb::Date();
  // Each part is filled on its own, so a start without a usable "date" value becomes today.
  if (start_day_.empty()) start_day_ = Number(vb::Day(today));
  if (start_month_.empty()) start_month_ = Number(vb::Month(today));
  if (start_year_.empty()) start_year_ = Number(vb::Year(today));
  // Must follow the lines above, because the end is computed from the finished start.
  if (end_day_ == "Tag") EndDefault();
  // Blank notes get the same text 33 that HeadScriptTexts hands to the form script. This also
  // applies after a re-post with the notes emptied.
  if (vb::IsBlank(default_notes_)) default_notes_ = frame_.TextValue(33);
}

// The item ("<Sign>; <Type>") and event of the requester's latest reservation by start.
void creservation_add::LastReservationDefaults() {
  // At this point default_name_ is still the requester's own name, since RepostDefaults runs
  // later. The latest start may lie in the future. The inner join leaves out reservations whose
  // sign has no row in Aircrafts, and without any match both defaults stay as they were.
  db::Recordset latest = frame_.Connection().Execute(
      "SELECT Reservations.Sign AS Sign, Reservations.Event AS Event, Aircrafts.Type AS Type FROM Reservations "
      "INNER JOIN Aircrafts ON Reservations.Sign = Aircrafts.Sign WHERE Reservations.Reservation_Name = ? "
      "ORDER BY Reservations.Date_Start DESC LIMIT 1",
      default_name_);
  if (latest.Eof()) return;
  // ItemList compares this text with each item's value, so the "; " between sign and type must
  // match the form used there, or nothing is preselected.
  default_item_ = latest.Field("Sign").ToText() + "; " + latest.Field("Type").ToText();
  default_event_ = latest.Field("Event").ToText();
}

// A re-post (the recurrence switch): the values entered become the defaults.
void creservation_add::RepostDefaults() {
  if (const std::string name = Trimmed("Reservation_Name"); !name.empty()) default_name_ = name;
  // The three parts of the start are taken together and only when a day was posted; otherwise the
  // date from the calendar link, or today, remains.
  if (!vb::IsBlank(Frame::RequestValue("Date_Day_Start").ToText())) {
    start_day_ = Trimmed("Date_Day_Start");
    start_month_ = Trimmed("Date_Month_Start");
    start_year_ = Trimmed("Date_Year_Start");
  }
  start_hour_ = Trimmed("Time_Hour_Start");
  start_minute_ = Trimmed("Time_Minute_Start");
  // With the day still at "Tag", FormDefaults calls EndDefault, which replaces all five parts of
  // the end, including a month, year or time taken over here.
  if (const std::string day = Trimmed("Date_Day_End"); day != "Tag") end_day_ = day;
  if (const std::string month = Trimmed("Date_Month_End"); month != "Monat") end_month_ = month;
  if (const std::string year = Trimmed("Date_Year_End"); year != "Jahr") end_year_ = year;
  end_hour_ = Trimmed("Time_Hour_End");
  end_minute_ = Trimmed("Time_Minute_End");
  // Taken over even when empty, so after a re-post the latest reservation no longer decides which
  // event and item are selected.
  default_event_ = Trimmed("event");
  default_item_ = Trimmed("sign");
  default_notes_ = Trimmed("notes");
}

// The end 12 hours after the start. A start that is no date and time (31 February, say) leaves
// the end at the start's values, so that the form stays usable.
void creservation_add::EndDefault() {
  const vb::DateOrder order = vb::DateOrderFor(IsYes(frame_.SettingValue("English_Date_Format")));
  // The same `order` builds the text and reads it back, so day and month cannot change places on
  // the way.
  const auto start = vb::TryParseDateText(reservations::DayText(start_day_, start_month_, start_year_, order) + " " +
                                              start_hour_ + ":" + start_minute_,
                                          order);
  if (!start) {
    end_day_ = start_day_;
    end_month_ = start_month_;
    end_year_ = start_year_;
    end_hour_ = start_hour_;
    end_minute_ = start_minute_;
    return;
  }
  // All five parts are taken from the sum because it can cross a day, month or year: 31 December
  // 20:30 gives 1 January 8:30 of the next year. Hours and minutes stay unpadded here;
  // NumberOptions pads them when it compares.
  const vb::DateTime end = vb::DateAdd("h", 12, *start);
  end_day_ = Number(vb::Day(end));
  end_month_ = Number(vb::Month(end));
  end_year_ = Number(vb::Year(end));
  end_hour_ = Number(vb::Hour(end));
  end_minute_ = Number(vb::Minute(end));
}

// The heading, the form's referer token, the words "day", "month" and "year" that name the date
// lists beside their row's caption, and the cell of the person's row.
void creservation_add::FormHead() {
  frame_.Blocks.Next();
  // The values stand in the order of their places in the template; one more or one fewer would put
  // all the later ones in the wrong place.
  frame_.ValuesThenBlocks({AsMarkup(frame_.Text(1)), AsMarkup(frame_.Setting("Font"))});
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.RefererToken(kRefererToken);
  frame_.ValuesThenBlocks({AsMarkup(frame_.Name(11)), AsMarkup(frame_.Name(12)), AsMarkup(frame_.Name(13))});
}

// The person for whom the reservation is made: free text, or the list of real users.
void creservation_add::NameField() { WritePersonRow(frame_, 2, default_name_, false); }

void creservation_add::Option(bool selected, std::initializer_list<FormedValue> values) {
  // Writes through the page's own cursor, which suits the fixed lists. EventList and ItemList call
  // WriteOption themselves because they give each entry a separate pass.
  WriteOption(frame_, frame_.Blocks, selected, values);
}

void creservation_add::NumberOptions(int first, int last, int step, bool two_digits, const std::string& selected) {
  // Options are compared as text, so both sides need the same number of digits: hour "8" becomes
  // "08" and is found. A value outside the steps, such as minute "07" in steps of five, selects
  // nothing.
  const std::string wanted = two_digits ? Padded(selected) : TrimBlanks(selected);
  for (int n = first; n <= last; n += step) {
    const std::string value = two_digits && n < 10 ? "0" + Number(n) : Number(n);
    Option(value == wanted, {AsText(value), AsText(value)});
  }
  // Moves the cursor past the option blocks to the end of the list; the caller's next block
  // depends on it.
  frame_.Blocks.SkipTo("select end");
}

// This year and the ten after it; a chosen year outside them (a past day's link) is offered too,
// in its order, so that the form posts the year it shows.
void creservation_add::YearOptions(const std::string& selected) {
  const int this_year = vb::Year(vb::Date());
  std::vector<int> years;
  for (int year = this_year; year <= this_year + 10; ++year) years.push_back(year);
  const std::string wanted = TrimBlanks(selected);
  int chosen = 0;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), chosen);
  // The whole text must be a number, so an empty or partly numeric value adds nothing, and neither
  // does a two-digit year. `years` is ascending, which upper_bound needs: with 2030 to 2040
  // listed, a chosen 2024 goes in front and makes twelve options.
  if (error == std::errc() && end == wanted.data() + wanted.size() && chosen >= 100 && chosen <= 9999 &&
      std::find(years.begin(), years.end(), chosen) == years.end()) {
    years.insert(std::upper_bound(years.begin(), years.end(), chosen), chosen);
  }
  for (int year : years) Option(Number(year) == wanted, {AsText(Number(year)), AsText(Number(year))});
  frame_.Blocks.SkipTo("select end");
}

void creservation_add::PeriodSelects() {
  PeriodRow(true);
  PeriodRow(false);
}

// One row of five lists: day, month, year, hour and minute of the start or the end.
void creservation_add::PeriodRow(bool start) {
  // Both rows share this code but not their template: they differ in cell colour, in the caption
  // (name 3 or 10) and in the closing text (9 or 16), and some of their value lists differ in
  // length.
  const StoredMarkup cell = frame_.Setting(start ? "Bright_Cell_Color" : "Dark_Cell_Color");
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Setting("Font_Color")),
                           AsMarkup(frame_.Name(start ? 3 : 10)), AsMarkup(cell), AsMarkup(font), AsMarkup(size),
                           AsMarkup(cell), AsMarkup(font), AsMarkup(size)});
  NumberOptions(1, 31, 1, false, start ? start_day_ : end_day_);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(font), AsMarkup(size)});
  const std::string wanted_month = TrimBlanks(start ? start_month_ : end_month_);
  for (int month = 1; month <= 12; ++month) {
    // The posted value is the month's number and only the label comes from MonthNames, at the odd
    // positions: 1 for January, 23 for December.
    Option(Number(month) == wanted_month, {AsText(Number(month)), AsMarkup(frame_.MonthNames.Markup(2 * month - 1))});
  }
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(font), AsMarkup(size)});
  YearOptions(start ? start_year_ : end_year_);
  frame_.Blocks.Next();
  // The end row has two more places, font and size, before its hour list; after either branch the
  // cursor stands at the hour options.
  if (start) {
    frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(cell), AsMarkup(cell), AsMarkup(cell), AsMarkup(cell)});
  } else {
    frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(cell), AsMarkup(cell), AsMarkup(cell), AsMarkup(cell),
                             AsMarkup(font), AsMarkup(size)});
  }
  NumberOptions(0, 23, 1, true, start ? start_hour_ : end_hour_);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(font), AsMarkup(size)});
  // Offers 00, 05 and so on to 55. An entered minute between these steps is not preselected.
  NumberOptions(0, 55, 5, true, start ? start_minute_ : end_minute_);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(cell), AsMarkup(font), AsMarkup(frame_.Setting("Font_Color"))});
  frame_.Out.Markup(frame_.Text(start ? 9 : 16));
  // Only the start row is followed by these further cells, so for the end row the cursor must stay
  // where it is.
  if (start) {
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(cell)});
    frame_.Out.Markup(cell);
  }
}

// The recurrence switch, or the three recurrence lines; sets the two row colours after them.
void creservation_add::RecurrenceRows() {
  const StoredMarkup bright = frame_.Setting("Bright_Cell_Color");
  const StoredMarkup dark = frame_.Setting("Dark_Cell_Color");
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  const StoredMarkup colour = frame_.Setting("Font_Color");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(dark)});
  if (!repeat_shown_) {
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Name(kTextRepeatSwitch))});
    // The row for the end of the period is dark, so without recurrence rows the event row
    // continues with the bright colour. This must be set before the early return below.
    row_colour_a_ = bright;
    row_colour_b_ = dark;
  } else {
    frame_.Blocks.SkipTo("after the switch");
  }
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(dark)});
  if (!repeat_shown_) {
    // Jumps over all the recurrence lines, so that the first Next in EventList reaches the event
    // row.
    frame_.Blocks.SkipTo("event row");
    return;
  }
  // A font size that is not a number counts as 0. `smaller` may then fall to -1, while
  // `small_font` stops at 1: size 3 gives 2 for both, size 1 gives 0 and 1.
  const long long font_size = vb::IsNumeric(frame_.SettingValue("Font_Size"))
                                  ? static_cast<long long>(vb::CDbl(frame_.SettingValue("Font_Size")))
                                  : 0;
  const std::string smaller = Number(static_cast<int>(font_size - 1));
  const std::string small_font = Number(static_cast<int>(font_size > 1 ? font_size - 1 : 1));
  const int this_year = vb::Year(vb::Date());
  // Nothing is preselected in the recurrence lists, so a re-post does not bring back recurrence
  // values entered earlier. Each call also closes its list.
  auto plain_options = [&](int first, int last) {
    for (int n = first; n <= last; ++n) Option(false, {AsText(Number(n)), AsText(Number(n))});
    frame_.Blocks.SkipTo("select end");
  };
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsText(smaller), AsMarkup(colour),
                           AsMarkup(frame_.Name(17)), AsMarkup(bright), AsMarkup(font), AsMarkup(size),
                           AsMarkup(bright), AsMarkup(font), AsMarkup(size)});
  plain_options(1, 31);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Name(4)),
                           AsMarkup(frame_.Name(18)), AsMarkup(frame_.Name(5)), AsMarkup(bright), AsMarkup(font),
                           AsText(small_font), AsMarkup(colour), AsMarkup(frame_.Name(19)), AsMarkup(bright),
                           AsMarkup(bright), AsMarkup(bright), AsMarkup(bright), AsMarkup(bright), AsMarkup(font),
                           AsMarkup(size)});
  plain_options(1, 5);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size)});
  const Kept<KeptRow> calendar_settings =
      FrameCache::Of(frame_.Connection()).CalendarSettings(frame_.Connection(), frame_.Counters());
  // The row is needed for the first day of the week. Without it the page fails here, after its
  // first part has already been written.
  if (!calendar_settings) throw MissingRow(kCalendarSettingsRow);
  const vb::Variant first_day = calendar_settings->Field("First_Day");
  // An empty setting starts the week with day 1, Sunday.
  const int first = first_day.IsNull() || first_day.ToText().empty() ? 1 : static_cast<int>(vb::CDbl(first_day));
  for (int k = first; k <= first + 6; ++k) {
    // Turns the week to begin at `first` while each day keeps its own number: with first = 2, k
    // runs from 2 to 8 and the days are 2 to 7, then 1. The labels are the even positions of
    // WeekdayNames.
    const int day = k % 7 == 0 ? 7 : k % 7;
    Option(false, {AsText(Number(day)), AsMarkup(frame_.WeekdayNames.Markup(2 * day))});
  }
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsText(small_font), AsMarkup(colour),
                           AsMarkup(frame_.Name(20)), AsMarkup(bright), AsMarkup(bright), AsMarkup(font),
                           AsText(smaller), AsMarkup(colour), AsMarkup(frame_.Name(21)), AsMarkup(bright),
                           AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Name(11))});
  // The day is offered without regard to the month, so a day such as 31 February can be chosen;
  // PlanSeries reports a repeat-until day that is no date through end_date_valid.
  plain_options(1, 31);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Name(12))});
  for (int m = 1; m <= 12; ++m) Option(false, {AsText(Number(m)), AsMarkup(frame_.MonthNames.Markup(2 * m - 1))});
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Name(13))});
  plain_options(this_year, this_year + 10);
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(bright), AsMarkup(font), AsMarkup(size), AsMarkup(bright)});
  // Three recurrence lines now lie between the end row and the event row, so the two colours
  // change places to keep the rows alternating.
  row_colour_a_ = dark;
  row_colour_b_ = bright;
}

// The events the requester may use, each in its colour, the default selected.
void creservation_add::EventList() {
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(row_colour_a_), AsMarkup(font), AsMarkup(size),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Name(22)), AsMarkup(row_colour_a_),
                           AsMarkup(font), AsMarkup(size), AsMarkup(row_colour_a_)});
  frame_.Blocks.Next();
  // The choices depend on the requester's group, even when a re-post names another person. Each
  // event gets its own pass over the option blocks, and frame_.Blocks leaves them only with the
  // SkipTo after the loop.
  for (const reservations::EventChoice& event : reservations::EventChoices(frame_, requester_.group)) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();  // written for every event, offered or not
    if (!event.offered) continue;
    WriteOption(frame_, pass, event.name == default_event_,
                {AsText(event.colour), AsText(event.name), AsText(event.name)});
  }
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
}

// The items the requester may book, each with the colour of its sign, and their details.
void creservation_add::ItemList() {
  const std::vector<std::string> labels = LoadItemLabels(frame_.Connection(), frame_.Language());
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(row_colour_b_), AsMarkup(font), AsMarkup(size),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Name(23)), AsMarkup(row_colour_b_),
                           AsMarkup(font), AsMarkup(size), AsMarkup(row_colour_b_), AsMarkup(font), AsMarkup(size)});
  frame_.Blocks.Next();
  const bool sees_all = frame_.RightHolds(menu_items::kItems, "S");
  // Holds one entry per offered item, in the order of the options, so that detail table n belongs
  // to option n.
  std::vector<std::vector<DetailRow>> details;
  for (const reservations::ItemChoice& item : reservations::ItemChoices(frame_, requester_.group)) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next();  // written for every item, offered or not
    if (!item.offered) continue;
    // Added even when the details may not be shown; an empty entry keeps the numbers of the tables
    // in step with the options.
    std::vector<DetailRow>& rows = details.emplace_back();
    // The owner is the last detail column. It serves only the check below, and the loop stops one
    // column short so that it is not shown.
    const vb::Variant& owner = item.details.back();
    // An item without an owner is nobody's own, and its details then appear only with the right to
    // see all rows.
    const bool own = !owner.IsNull() && (owner.ToText() == Frame::SessionValue(session_names::kUserId).ToText() ||
                                         owner.ToText() == Frame::SessionValue(session_names::kAdminId).ToText());
    if (sees_all || own) {
      for (std::size_t k = 0; k + 1 < reservations::kDetailColumns.size(); ++k) {
        const reservations::DetailColumn& column = reservations::kDetailColumns[k];
        const vb::Variant& value = item.details[k];
        // Only empty notes are left out; other empty columns still get their row.
        if (column.column == "Notes" && value.ToText().empty()) continue;
        // A text number outside the loaded labels falls back to label 0, so `labels` must hold at
        // least that entry.
        const int text = column.text >= 1 && column.text < static_cast<int>(labels.size()) ? column.text : 0;
        AddDetailRow(rows, frame_.Connection(), labels[static_cast<std::size_t>(text)],
                     ShownItemValue(column.column, value), column.box);
      }
    }
    const std::string colour = DropDownColour(frame_.Connection(), "SIGN", vb::Variant(item.sign));
    WriteOption(frame_, pass, item.value == default_item_, {AsText(colour), AsText(item.value), AsText(item.value)});
  }
  frame_.Blocks.SkipTo("select end");
  frame_.Blocks.Next();
  // The tables follow the finished list, which is why the rows were collected first. They are
  // numbered from 1.
  for (std::size_t n = 0; n < details.size(); ++n) {
    WriteDetailTable(frame_, frame_.Blocks, static_cast<int>(n + 1), details[n]);
  }
  frame_.Blocks.SkipTo("after details");
  frame_.Blocks.Next();
  // A form that can offer no aircraft says why and who can change it.
  if (details.empty()) {
    // Text 35 appears when the requester sees all rows or no aircraft is entered at all. If
    // aircraft exist but the requester lacks that right, the text comes from the aircraft list's
    // page.
    frame_.Blocks.Next("no items");
    // Without the right to see all rows the aircraft of others are hidden: the aircraft list
    // says why in the same words.
    frame_.Out.Markup(sees_all || !reservations::AnyItemEntered(frame_) ? frame_.Text(35)
                                                                        : frame_.OtherPageText("item_view", 19));
    frame_.Blocks.Next();
  }
  frame_.Blocks.SkipTo("after no items");
}

// The notes row and, with the right to add, the submit button.
void creservation_add::FormFoot() {
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  frame_.Blocks.Next();
  // The notes row takes the event row's colour again, as the item row between them has the other
  // one.
  frame_.ValuesThenBlocks({AsMarkup(row_colour_a_), AsMarkup(font), AsMarkup(size),
                           AsMarkup(frame_.Setting("Font_Color")), AsMarkup(frame_.Name(24)), AsMarkup(row_colour_a_),
                           AsMarkup(font), AsMarkup(size), AsMarkup(row_colour_a_), AsText(default_notes_),
                           AsMarkup(frame_.Name(25))});
  // Without the right only the button is left out; the rest of the form has already been written.
  // Both branches must leave the cursor at the form's end for Closing.
  if (frame_.RightHolds(menu_items::kNewReservation, "I")) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(26));
    frame_.Blocks.Next();
  } else {
    frame_.Blocks.SkipTo("form end");
  }
}

}  // namespace pelko
