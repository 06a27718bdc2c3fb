// src/reservations/reservation_list_rows.cpp: the list's rows, links and cells.
#include "reservations/reservation_list_rows.h"

#include "frame/colours.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/vb/regional.h"

namespace pelko::reservations {
namespace {

constexpr int kTextShowCaption = 14;
constexpr int kTextEditCaption = 15;
constexpr int kTextDeleteCaption = 16;
constexpr int kQueueCells = 9;  // positions 1 to 9 have a cell each; 10 and beyond share one

// A looked-up record's id; nothing when the look-up found none.
std::optional<long long> IdOf(const vb::Variant& id) {
  if (id.IsNull()) return std::nullopt;
  return static_cast<long long>(vb::CDbl(id));
}

// A queue position as a whole number; 0 (no cell) for Null or anything that is no number.
long long QueuePosition(const vb::Variant& queue_nr) {
  if (queue_nr.IsNull() || !vb::IsNumeric(queue_nr)) return 0;
  return static_cast<long long>(vb::CDbl(queue_nr));
}

}  // namespace

void ListRows::Write(db::Recordset& rows) {
  if (!rows.Eof()) item_markups_ = ReadItemMarkups(frame_.Connection());
  bool dark_next = false;
  for (long long shown = 0; shown < kListPageSize && !rows.Eof(); ++shown, rows.MoveNext()) {
    pass_ = frame_.Blocks.Pass();
    row_colour_ = dark_next ? "Dark_Cell_Color" : "Bright_Cell_Color";
    const Cells cells = LookUp(rows);
    Block("list row");
    ActionLinks(rows);
    Block("actions end");
    pass_.Next();
    PersonCells(rows, cells);

    CellStart("start date");
    DateAndTime(rows.Field("Date_Start"));
    CellStart("end date");
    DateAndTime(rows.Field("Date_End"));
    CellStart("item cell");
    ItemCell(rows.Field("Sign"), cells);
    CellStart("event cell");
    EventCell(rows.Field("Event"), cells);
    Block("row end");
    dark_next = !dark_next;
  }
}

void ListRows::Block(std::string_view name) { pass_.JumpTo(name); }

void ListRows::ValuesThenBlocks(std::initializer_list<FormedValue> values) {
  for (const FormedValue& value : values) {
    frame_.Out.Write(value);
    pass_.Next();
  }
}

void ListRows::BlocksAround(std::string_view first, std::initializer_list<FormedValue> values) {
  Block(first);
  ValuesThenBlocks(values);
}

// block `first`, the row colour, block, Font, block, Font_Size, block: a cell's start.
void ListRows::CellStart(std::string_view first) {
  BlocksAround(first, {AsMarkup(frame_.Setting(row_colour_)), AsMarkup(frame_.Setting("Font")),
                       AsMarkup(frame_.Setting("Font_Size"))});
}

// A date's short date, the next block, its time on the 24-hour clock (nothing for a Null date).
void ListRows::DateAndTime(const vb::Variant& date) {
  const bool known = date.Type() == vb::VarType::Date;
  if (known) frame_.Out.Text(vb::FormatShortDate(date.DateValue()));
  pass_.Next();
  vb::Regional clock = vb::CurrentRegional();
  clock.hours_24 = true;
  if (known) frame_.Out.Text(vb::FormatShortTime(date.DateValue(), clock));
}

// The records a row links to, each only where the user may open it, and its colours: read from
// the columns that the page statement adds to the row.
ListRows::Cells ListRows::LookUp(const db::Recordset& row) {
  Cells cells;
  const vb::Variant restricted = frame_.SettingValue("Restrict_Reservation");
  const bool names_are_members = IsYes(restricted);
  if (frame_.RightHolds(menu_items::kUsers, "V") && names_are_members) cells.user_id = IdOf(row.Field(kListUserId));
  const std::string* item_markup = item_markups_->Of(row.Field("Sign"));
  cells.item_colour = item_markup == nullptr ? std::string("#000000") : DropDownColourOfMarkup(*item_markup);
  if (frame_.RightHolds(menu_items::kItems, "V")) cells.item_id = IdOf(row.Field(kListItemId));
  const vb::Variant event_colour = row.Field(kListEventColour);
  cells.event_colour =
      event_colour.IsNull() ? std::string("#000000") : LegibleInk(ValidColour(TrimBlanks(event_colour.ToText())));
  if (frame_.RightHolds(menu_items::kEvents, "V")) cells.event_id = IdOf(row.Field(kListEventId));
  return cells;
}

// The editing link (rights "S" or "U", or the user's own row) and the deletion link ("D", or the
// user's own row, with the session's link key), each carrying the list state back.
void ListRows::ActionLinks(const db::Recordset& row) {
  const bool own = frame_.IsOwnRow(row.Field("Login_Id"), row.Field("Reservation_Name"));
  const bool may_change = frame_.RightHolds(menu_items::kReservations, "U") || own;
  const vb::Variant id = row.Field("ID");
  if (frame_.RightHolds(menu_items::kReservations, "S") || may_change) {
    BlocksAround("edit link", {AsUrl(id), AsUrl(vb::Variant(state_.orderby)), AsUrl(vb::Variant(page_)),
                               AsUrl(vb::Variant(state_.search_for)), AsUrl(vb::Variant(state_.search_where)),
                               AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                               AsMarkup(frame_.Text(may_change ? kTextEditCaption : kTextShowCaption))});
  }
  if (frame_.RightHolds(menu_items::kReservations, "D") || own) {
    const std::string series = TrimBlanks(row.Field("RecurrRefId").ToText());
    BlocksAround("delete link", {AsUrl(id), AsUrl(vb::Variant(state_.orderby)), AsUrl(vb::Variant(page_)),
                                 AsUrl(vb::Variant(state_.search_for)), AsUrl(vb::Variant(state_.search_where))});
    frame_.Out.Url(series.empty() ? std::string("0") : series);
    frame_.LinkKeyQuery();
    pass_.Next();
    ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                      AsMarkup(frame_.Text(kTextDeleteCaption))});
  }
}

// Queue mode: a leading cell and one cell per queue position, the name in the cell of the row's
// position (positions 10 and beyond share the last). Sort mode: the name, then nine cells that
// only carry the row colour.
void ListRows::PersonCells(const db::Recordset& row, const Cells& cells) {
  const vb::Variant name = row.Field("Reservation_Name");
  // From the next block: block, Font, block, Font_Size, block, Font_Color, block, the name, block.
  const auto name_in_font = [&] {
    pass_.Next();
    ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                      AsMarkup(frame_.Setting("Font_Color"))});
    NameCell(name, cells);
    pass_.Next();
  };
  if (!state_.QueueMode()) {
    Block("name cell");
    frame_.Out.Markup(frame_.Setting(row_colour_));
    name_in_font();
    for (int cell = 0; cell < kQueueCells; ++cell) {
      frame_.Out.Markup(frame_.Setting(row_colour_));
      pass_.Next();
    }
    return;
  }
  Block("queue cells");
  frame_.Out.Markup(frame_.Setting(row_colour_));
  pass_.Next();
  // Each position's cells begin at a block "queue position": the name's run, then the run of an
  // empty cell ("queue pad"); a position writes one of the two.
  const long long position = QueuePosition(row.Field("QueueNr"));
  for (int n = 1; n <= kQueueCells; ++n) {
    pass_.SkipTo("queue position");
    if (position == n) {
      name_in_font();
    } else {
      Block("queue pad");
      frame_.Out.Markup(frame_.Setting(row_colour_));
      pass_.Next();
    }
  }
  if (position >= kQueueCells + 1) {
    pass_.SkipTo("queue position");
    name_in_font();
  } else {
    Block("last queue pad");
  }
}

// The person, linked to the user's record when that user was found.
void ListRows::NameCell(const vb::Variant& name, const Cells& cells) {
  if (!cells.user_id) {
    frame_.Out.Text(name);
    return;
  }
  frame_.Out.Markup("<a href=\"user_edit.asp?ID=");
  frame_.Out.Url(vb::Variant(*cells.user_id));
  frame_.Out.Markup("\">");
  FontAttributes();
  frame_.Out.Markup(">");
  frame_.Out.Text(name);
  frame_.Out.Markup("</font></a>");
}

// <font face="Font" size="Font_Size"
void ListRows::FontAttributes() {
  frame_.Out.Markup("<font face=\"");
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Out.Markup("\" size=\"");
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.Out.Markup("\"");
}

// The item in its drop-down colour, linked to the item's record when the user may view items.
void ListRows::ItemCell(const vb::Variant& sign, const Cells& cells) {
  if (cells.item_id) {
    frame_.Out.Markup("<a href=\"item_edit.asp?ID=");
    frame_.Out.Url(vb::Variant(*cells.item_id));
    frame_.Out.Markup("\">");
  }
  FontAttributes();
  frame_.Out.Markup(" color=\"");
  frame_.Out.Text(cells.item_colour);  // a checked colour (frame/colours.h)
  frame_.Out.Markup("\">");
  frame_.Out.Text(sign);
  if (cells.item_id) {
    frame_.Out.Markup("</font></a>");
  } else {
    frame_.Out.Markup("</font>");
  }
}

// The event in its colour, linked to the event's record when the user may view events.
void ListRows::EventCell(const vb::Variant& event, const Cells& cells) {
  if (!cells.event_id) {
    frame_.Out.Markup("<font color=\"");
    frame_.Out.Text(cells.event_colour);
    frame_.Out.Markup("\">");
    frame_.Out.Text(event);
    frame_.Out.Markup("</font>");
    return;
  }
  frame_.Out.Markup("<a href=\"event_edit.asp?ID=");
  frame_.Out.Url(vb::Variant(*cells.event_id));
  frame_.Out.Markup("\">");
  FontAttributes();
  frame_.Out.Markup(" color=\"");
  frame_.Out.Text(cells.event_colour);
  frame_.Out.Markup("\">");
  frame_.Out.Text(event);
  frame_.Out.Markup("</font></a>");
}

}  // namespace pelko::reservations
