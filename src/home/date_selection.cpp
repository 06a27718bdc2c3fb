// src/home/date_selection.cpp: the execute method of date_selection.asp and its steps.
//
// Blocks, in template order: RightsLookup's, the rights record's, LanguagePick's, TextLoad's, the
// end of the text loading, the refusal's early exit, the title, StyleSheet, the page opening and
// the heading; per entry "an entry", the look-ups, then its sections "person", "item", "event"
// (each link's markup in blocks of its own: "person link", "item link", "event link"), "time",
// "notes", "queue", and "entry end" closing it; "after the list"; the empty-day message; the
// closing. Each entry writes its blocks with a pass cursor of its own; the page's cursor then
// resumes at "after the list".
#include "home/date_selection.h"

#include "frame/typed_text.h"
#include "frame/colours.h"
#include "frame/frame_cache.h"
#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "frame/session_names.h"
#include "frame/setting_forms.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "home/day_entry.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"

namespace pelko {
namespace {

// A user's display name as the database computes it (Null when a part is Null), compared
// without regard to case.
constexpr std::string_view kDisplayName = "trim(Lastname || ', ' || Firstname || ' ' || Middlename) COLLATE NOCASE";
// The public calendar account, which may see the calendar but not this page.
constexpr std::string_view kPublicAccount = "FreeCalendar";

// The first row of a look-up whose condition is `sql` with `value` bound first, then `owner`'s.
db::Recordset LookUp(db::Connection& connection, const std::string& sql, const vb::Variant& value,
                     const SqlCondition& owner) {
  std::vector<vb::Variant> values = {value};
  values.insert(values.end(), owner.parameters.begin(), owner.parameters.end());
  return connection.ExecuteWith(sql + " AND " + owner.text, values);
}

}  // namespace

void cdate_selection::Execcdate_selection() {
  Opening();
  Heading();
  DayList();
  EmptyDay();
  Closing();
}

// Sign-in guard, connection, look values, settings row, rights, language and texts; the public
// calendar account is sent to view_denied.asp (the refusal's block).
void cdate_selection::Opening() {
  frame_.LoginGuard();
  frame_.DbConnect();
  ReadLook();
  frame_.SkinSelect();
  frame_.DocumentStart();
  frame_.RightsLookup();
  frame_.Blocks.Next("rights record");
  frame_.Blocks.Next();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.Blocks.Next("texts loaded");
  frame_.ExitRedirectWhen(Frame::SessionValue(session_names::kUserId).ToText() == kPublicAccount, "view_denied.asp");
}

void cdate_selection::ReadLook() {
  const Kept<KeptRow> row =
      FrameCache::Of(frame_.Connection()).CalendarSettings(frame_.Connection(), frame_.Counters());
  if (!row) return;  // no calendar settings: the page shows without its look values
  const auto stored = [&row](std::string_view column) { return SettingMarkup(column, row->Field(column)); };
  look_ = {stored("Page_Title"),
           stored("Background_Color"),
           stored("Font_Color"),
           stored("Border_Color"),
           stored("Border_Size"),
           stored("Weekday_Background_Color"),
           stored("Weekday_Font"),
           stored("Weekday_Font_Size"),
           stored("Weekday_Font_Color"),
           stored("Date_Background_Color"),
           stored("Reservation_Font"),
           stored("Reservation_Font_Size"),
           stored("Reservation_Font_Color"),
           row->Field("Abbreviate_Months")};
}

// Title, style and the heading with the day's date. A `date` that is no date
// shows an empty heading and, below, the message that the day could not be read.
void cdate_selection::Heading() {
  const vb::Variant requested = Frame::RequestValue("date");
  if (!requested.IsNull() && !requested.IsEmpty() && vb::IsDate(requested)) day_ = vb::DateOnly(vb::CDate(requested));
  frame_.Blocks.Expect("title");
  Title();
  frame_.StyleSheet();

  const StoredMarkup* opening[] = {
      &look_.Background_Color,         &look_.Font_Color,   &look_.Border_Color,      &look_.Border_Size,
      &look_.Weekday_Background_Color, &look_.Weekday_Font, &look_.Weekday_Font_Size, &look_.Weekday_Font_Color};
  for (const StoredMarkup* value : opening) {
    frame_.Blocks.Next();
    frame_.Out.Markup(*value);
  }
  frame_.Blocks.Next("day number");
  if (day_) frame_.Out.Text(vb::Variant(static_cast<long long>(vb::Day(*day_))));
  frame_.Blocks.Next();
  if (day_) {
    const int month = vb::Month(*day_);
    frame_.Out.Markup(frame_.MonthNames.Markup(IsYes(look_.Abbreviate_Months) ? 2 * month : 2 * month - 1));
  }
  frame_.Blocks.Next();
  if (day_) frame_.Out.Text(vb::Variant(static_cast<long long>(vb::Year(*day_))));
  frame_.Blocks.Next();
  frame_.Out.Markup(look_.Date_Background_Color);
  frame_.Blocks.Next();
}

// The document title: the day as the heading shows it, then the calendar settings' own page
// title as stored (escaped), or the club where it is empty.
void cdate_selection::Title() {
  if (!day_) return frame_.TitleWrite({}, look_.Page_Title);
  const int month = vb::Month(*day_);
  frame_.TitleWrite({AsText(vb::Variant(static_cast<long long>(vb::Day(*day_)))),
                     AsMarkup(frame_.MonthNames.Markup(
                         static_cast<std::size_t>(IsYes(look_.Abbreviate_Months) ? 2 * month : 2 * month - 1))),
                     AsText(vb::Variant(static_cast<long long>(vb::Year(*day_))))},
                    look_.Page_Title);
}

// Every reservation the member may see that touches the day, in order of start, then item.
// The statement reads only the rows whose span reaches the day; the day test decides.
void cdate_selection::DayList() {
  if (day_) {
    const SqlCondition owner = frame_.OwnerRule(menu_items::kCalendar, "S", "Login_Id", "Reservation_Name");
    std::vector<vb::Variant> values = owner.parameters;
    values.emplace_back(vb::DateAdd("d", 1, *day_));
    values.emplace_back(*day_);
    db::Recordset rows = frame_.Connection().ExecuteWith(
        "SELECT Date_Start, Date_End, Reservation_Name, Sign, Event, Notes, QueueNr FROM Reservations WHERE " +
            owner.text + " AND Date_Start < ? AND Date_End >= ? ORDER BY Date_Start, Sign",
        values);
    for (; !rows.Eof(); rows.MoveNext()) {
      const vb::Variant start = rows.Field("Date_Start");
      const vb::Variant end = rows.Field("Date_End");
      if (!vb::IsDate(start) || !vb::IsDate(end)) continue;
      if (!TouchesDay(vb::CDate(start), vb::CDate(end), *day_)) continue;
      Entry(rows);
    }
    rows.Close();
  }
  frame_.Blocks.JumpTo("after the list");
}

void cdate_selection::Entry(const db::Recordset& row) {
  empty_day_ = false;
  const std::optional<std::string> time =
      TimeOnDay(vb::CDate(row.Field("Date_Start")), vb::CDate(row.Field("Date_End")), *day_);
  BlockCursor pass = frame_.Blocks.Pass();
  pass.Next("an entry");
  const Cells cells = LookUps(row);
  pass.Next();

  if (cells.person) {
    SectionHead(pass, "person", 1, false);
    if (cells.person_id) {
      Link(pass, vb::Variant(*cells.person_id), row.Field("Reservation_Name"));
    } else {
      frame_.Out.Text(row.Field("Reservation_Name"));
      pass.SkipTo("person end");  // past the link's blocks
    }
    pass.Next("person end");
  }
  if (cells.item_id) {
    SectionHead(pass, "item", 2, false);
    Link(pass, *cells.item_id, row.Field("Sign"), vb::Variant(cells.item_colour));
  }
  if (cells.event_id) {
    SectionHead(pass, "event", 3, true);
    Link(pass, *cells.event_id, row.Field("Event"), cells.event_colour);
  }
  if (!cells.person && !cells.item_id && !cells.event_id) return;

  SectionHead(pass, "time", 4, false);
  if (time) {
    frame_.Out.Text(vb::Variant(*time));
  } else {
    frame_.Out.Markup(frame_.Text(10));
  }
  pass.Next();
  const vb::Variant notes = row.Field("Notes");
  if (!notes.IsNull() && !notes.ToText().empty()) {
    SectionHead(pass, "notes", 7, true);
    frame_.Out.Text(vb::Variant(TypedText(notes)));
    pass.Next();
  }
  const vb::Variant queue = row.Field("QueueNr");
  if (vb::IsNumeric(queue) && vb::CDbl(queue) > 1) {
    SectionHead(pass, "queue", 8, false);
    frame_.Out.Text(queue);
    pass.Next();
  }
  pass.JumpTo("entry end");
}

// The person, item and event rows the member may see, each looked up by the reservation's value.
cdate_selection::Cells cdate_selection::LookUps(const db::Recordset& row) {
  db::Connection& connection = frame_.Connection();
  Cells cells;
  if (IsYes(frame_.SettingValue("Restrict_Reservation"))) {
    db::Recordset users =
        LookUp(connection, "SELECT ID FROM Users WHERE " + std::string(kDisplayName) + " = ?",
               row.Field("Reservation_Name"), frame_.OwnerRule(menu_items::kUsers, "S", "Login_Id", kDisplayName));
    if (!users.Eof()) {
      cells.person = true;
      cells.person_id = users.Field("ID").ToText();
    }
  } else {
    cells.person = true;
  }

  db::Recordset items = LookUp(connection, "SELECT ID FROM Aircrafts WHERE Sign = ?", row.Field("Sign"),
                               frame_.OwnerRule(menu_items::kItems, "S", "Login_Id"));
  if (!items.Eof()) {
    cells.item_id = items.Field("ID");
    cells.item_colour = DropDownColour(connection, "SIGN", row.Field("Sign"), look_.Reservation_Font_Color.ToText());
  }

  db::Recordset events = LookUp(connection, "SELECT ID, Color FROM Events WHERE Event = ?", row.Field("Event"),
                                frame_.OwnerRule(menu_items::kEvents, "S", "Login_Id"));
  if (!events.Eof()) {
    cells.event_id = events.Field("ID");
    cells.event_colour = vb::Variant(LegibleInk(ValidColour(events.Field("Color").ToText())));
  }
  return cells;
}

// The link of a section from the template's blocks: its address with `id`, then the value, in a
// font of `colour` when the section's link has one; the block after it ends the link.
void cdate_selection::Link(BlockCursor& pass, const vb::Variant& id, const vb::Variant& value,
                           const std::optional<vb::Variant>& colour) {
  pass.Next();
  frame_.Out.Url(id);
  pass.Next();
  if (colour) {
    frame_.Out.Text(*colour);
    pass.Next();
  }
  frame_.Out.Text(value);
  pass.Next();
}

// The head of one label and value section, from its block named `name`: font, size, colour, the
// label (page text `label`), font, size, and the colour again where the value takes it; the
// value comes next.
void cdate_selection::SectionHead(BlockCursor& pass, std::string_view name, int label, bool colour_before_value) {
  pass.JumpTo(name);
  frame_.Out.Markup(look_.Reservation_Font);
  pass.Next();
  frame_.Out.Markup(look_.Reservation_Font_Size);
  pass.Next();
  frame_.Out.Markup(look_.Reservation_Font_Color);
  pass.Next();
  frame_.Out.Markup(frame_.Text(label));
  pass.Next();
  frame_.Out.Markup(look_.Reservation_Font);
  pass.Next();
  frame_.Out.Markup(look_.Reservation_Font_Size);
  pass.Next();
  if (colour_before_value) {
    frame_.Out.Markup(look_.Reservation_Font_Color);
    pass.Next();
  }
}

// The empty-day message (page text 9; text 11 when `date` is no date).
void cdate_selection::EmptyDay() {
  if (empty_day_) {
    frame_.Blocks.Next("the empty day");
    frame_.Out.Markup(look_.Reservation_Font);
    frame_.Blocks.Next();
    frame_.Out.Markup(look_.Reservation_Font_Size);
    frame_.Blocks.Next();
    frame_.Out.Markup(look_.Reservation_Font_Color);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(day_ ? 9 : 11));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("after the empty day");
}

void cdate_selection::Closing() {
  frame_.TextClose();
  frame_.RightsClose();
  frame_.SkinClose();
  frame_.Blocks.Next("session log");
  frame_.SessionLog();
  frame_.DbClose();
  frame_.Blocks.Next();
}

}  // namespace pelko
