// src/reservations/reservation_list_rows.cpp: the list's rows, links and cells.
#include "reservations/reservation_list_rows.h"

#include "frame/colours.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/value/ascii.h"
#include "platform/value/runtime_error.h"

namespace pelko::reservations {
namespace {

constexpr int kTextShowCaption = 14;
constexpr int kTextEditCaption = 15;
constexpr int kTextDeleteCaption = 16;
constexpr int kQueueCells = 9;  // positions 1 to 9 have a cell each; 10 and beyond share one

// A queue position as a whole number; 0 (no cell) for Null or anything that is no number.
long long QueuePosition(const vb::Variant& queue_nr) {
  if (queue_nr.IsNull() || !vb::IsNumeric(queue_nr)) return 0;
  return static_cast<long long>(vb::CDbl(queue_nr));
}

// The place of the column `name` among the row's columns (as the database compares names).
int ColumnOf(const db::Recordset& rows, std::string_view name) {
  for (int column = 0; column < rows.FieldCount(); ++column) {
    if (platform::SameIgnoringCase(rows.FieldName(column), name)) return column;
  }
  throw vb::RuntimeError(vb::kErrDatabase, "The list's rows have no field named " + std::string(name));
}

// The value kept for `key` in `kept`, or the one `make` gives for it, kept then.
template <class Make>
const std::string& KeptFor(std::map<std::string, std::string, std::less<>>& kept, const std::string& key,
                           const Make& make) {
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  return kept.emplace(key, make(key)).first->second;
}

}  // namespace

ListRows::ListRows(Frame& frame, const ListState& state, long long page)
    : frame_(frame),
      state_(state),
      page_(page),
      look_{frame.Setting("Font"), frame.Setting("Font_Size"), frame.Setting("Font_Color"),
            frame.Setting("Bright_Cell_Color"), frame.Setting("Dark_Cell_Color")},
      links_users_(frame.RightHolds(menu_items::kUsers, "V") && IsYes(frame.SettingValue("Restrict_Reservation"))),
      may_view_items_(frame.RightHolds(menu_items::kItems, "V")),
      may_view_events_(frame.RightHolds(menu_items::kEvents, "V")),
      may_show_(frame.RightHolds(menu_items::kReservations, "S")),
      may_update_(frame.RightHolds(menu_items::kReservations, "U")),
      may_delete_(frame.RightHolds(menu_items::kReservations, "D")),
      clock_(vb::CurrentRegional()) {
  clock_.hours_24 = true;
}

ListRows::Columns ListRows::ColumnsOf(const db::Recordset& rows) {
  return {ColumnOf(rows, "ID"),          ColumnOf(rows, "Login_Id"), ColumnOf(rows, "Reservation_Name"),
          ColumnOf(rows, "RecurrRefId"), ColumnOf(rows, "QueueNr"),  ColumnOf(rows, "Date_Start"),
          ColumnOf(rows, "Date_End"),    ColumnOf(rows, "Sign"),     ColumnOf(rows, "Event")};
}

void ListRows::Write(db::Recordset& rows) {
  if (rows.Eof()) return;
  db::Connection& connection = frame_.Connection();
  const CounterSnapshot* counters = frame_.Counters();
  item_markups_ = ReadItemMarkups(connection, counters);
  events_ = ReadEvents(connection, counters);
  if (links_users_) user_ids_ = ReadUserIds(connection, counters);
  if (may_view_items_) item_ids_ = ReadItemIds(connection, counters);
  columns_ = ColumnsOf(rows);
  dark_row_ = false;
  for (long long shown = 0; shown < kListPageSize && !rows.Eof(); ++shown, rows.MoveNext()) {
    pass_ = frame_.Blocks.Pass();
    const Cells cells = LookUp(rows);
    Block("list row");
    ActionLinks(rows);
    Block("actions end");
    pass_.Next();
    PersonCells(rows, cells);

    CellStart("start date", Alike::kStartCell);
    DateAndTime(rows.Field(columns_.date_start));
    CellStart("end date", Alike::kEndCell);
    DateAndTime(rows.Field(columns_.date_end));
    CellStart("item cell", Alike::kItemCell);
    ItemCell(rows.Field(columns_.sign), cells);
    CellStart("event cell", Alike::kEventCell);
    EventCell(rows.Field(columns_.event), cells);
    Block("row end");
    dark_row_ = !dark_row_;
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

template <class Writing>
void ListRows::Run(Alike run, const Writing& write) {
  alike_.Run(2 * static_cast<std::size_t>(run) + (dark_row_ ? 1 : 0), pass_, frame_.Out, write);
}

// block `first`, the row colour, block, Font, block, Font_Size, block: a cell's start.
void ListRows::CellStart(std::string_view first, Alike run) {
  Run(run, [&] { BlocksAround(first, {AsMarkup(RowColour()), AsMarkup(look_.font), AsMarkup(look_.font_size)}); });
}

// A date's short date, the next block, its time on the 24-hour clock (nothing for a Null date).
void ListRows::DateAndTime(const vb::Variant& date) {
  const bool known = date.Type() == vb::VarType::Date;
  if (known) frame_.Out.Text(vb::FormatShortDate(date.DateValue()));
  pass_.Next();
  if (known) frame_.Out.Text(vb::FormatShortTime(date.DateValue(), clock_));
}

// The records a row links to, each only where the user may open it, and its colours: read from
// the users, items and events read for the page.
ListRows::Cells ListRows::LookUp(const db::Recordset& row) {
  Cells cells;
  const vb::Variant& sign = row.Field(columns_.sign);
  const vb::Variant& event = row.Field(columns_.event);
  if (links_users_) cells.user_id = user_ids_->Of(row.Field(columns_.name));
  cells.item_colour = &ItemColour(sign);
  if (may_view_items_) cells.item_id = item_ids_->Of(sign);
  cells.event_colour = &events_->InkOf(event);
  if (may_view_events_) cells.event_id = events_->ids.Of(event);
  return cells;
}

const std::string& ListRows::ItemColour(const vb::Variant& sign) {
  return KeptFor(item_colours_, sign.IsNull() ? std::string() : sign.ToText(), [&](const std::string&) {
    const std::string* item_markup = item_markups_->Of(sign);
    return item_markup == nullptr ? std::string("#000000") : DropDownColourOfMarkup(*item_markup);
  });
}

// The editing link (rights "S" or "U", or the user's own row) and the deletion link ("D", or the
// user's own row, with the session's link key), each carrying the list state back.
void ListRows::ActionLinks(const db::Recordset& row) {
  const bool own = frame_.IsOwnRow(row.Field(columns_.login_id), row.Field(columns_.name));
  const bool may_change = may_update_ || own;
  const vb::Variant id = row.Field(columns_.id);
  const auto list_state = [&] {
    ValuesThenBlocks({AsUrl(vb::Variant(state_.orderby)), AsUrl(vb::Variant(page_)),
                      AsUrl(vb::Variant(state_.search_for)), AsUrl(vb::Variant(state_.search_where))});
  };
  if (may_show_ || may_change) {
    BlocksAround("edit link", {AsUrl(id)});
    Run(Alike::kEditLink, [&] {
      list_state();
      ValuesThenBlocks({AsMarkup(look_.font), AsMarkup(look_.font_size)});
    });
    ValuesThenBlocks({AsMarkup(frame_.Name(may_change ? kTextEditCaption : kTextShowCaption))});
  }
  if (may_delete_ || own) {
    const std::string series = TrimBlanks(row.Field(columns_.series).ToText());
    BlocksAround("delete link", {AsUrl(id)});
    Run(Alike::kDeleteLink, list_state);
    frame_.Out.Url(series.empty() ? std::string("0") : series);
    Run(Alike::kDeleteTail, [&] {
      frame_.LinkKeyQuery();
      pass_.Next();
      ValuesThenBlocks({AsMarkup(look_.font), AsMarkup(look_.font_size), AsMarkup(frame_.Name(kTextDeleteCaption))});
    });
  }
}

// Queue mode: a leading cell and one cell per queue position, the name in the cell of the row's
// position (positions 10 and beyond share the last). Sort mode: the name, then nine cells that
// only carry the row colour.
void ListRows::PersonCells(const db::Recordset& row, const Cells& cells) {
  const vb::Variant name = row.Field(columns_.name);
  // From the next block: block, Font, block, Font_Size, block, Font_Color, block, the name, block.
  const auto name_in_font = [&] {
    pass_.Next();
    ValuesThenBlocks({AsMarkup(look_.font), AsMarkup(look_.font_size), AsMarkup(look_.font_colour)});
    NameCell(name, cells);
    pass_.Next();
  };
  if (!state_.QueueMode()) {
    Run(Alike::kNameStart, [&] {
      Block("name cell");
      frame_.Out.Markup(RowColour());
      pass_.Next();
      ValuesThenBlocks({AsMarkup(look_.font), AsMarkup(look_.font_size), AsMarkup(look_.font_colour)});
    });
    NameCell(name, cells);
    Run(Alike::kNameEnd, [&] {
      pass_.Next();
      for (int cell = 0; cell < kQueueCells; ++cell) {
        frame_.Out.Markup(RowColour());
        pass_.Next();
      }
    });
    return;
  }
  Block("queue cells");
  frame_.Out.Markup(RowColour());
  pass_.Next();
  // Each position's cells begin at a block "queue position": the name's run, then the run of an
  // empty cell ("queue pad"); a position writes one of the two.
  const long long position = QueuePosition(row.Field(columns_.queue_nr));
  for (int n = 1; n <= kQueueCells; ++n) {
    pass_.SkipTo("queue position");
    if (position == n) {
      name_in_font();
    } else {
      Block("queue pad");
      frame_.Out.Markup(RowColour());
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
  frame_.Out.Markup(look_.font);
  frame_.Out.Markup("\" size=\"");
  frame_.Out.Markup(look_.font_size);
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
  frame_.Out.Text(*cells.item_colour);  // a checked colour (frame/colours.h)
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
    frame_.Out.Text(*cells.event_colour);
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
  frame_.Out.Text(*cells.event_colour);
  frame_.Out.Markup("\">");
  frame_.Out.Text(event);
  frame_.Out.Markup("</font></a>");
}

}  // namespace pelko::reservations
