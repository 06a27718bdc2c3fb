// src/reservations/reservation_form_rows.cpp: the shared rows of the reservation forms.
#include "reservations/reservation_form_rows.h"

#include <algorithm>
#include <cstdlib>

#include "frame/frame.h"
#include "frame/group_lists.h"
#include "frame/page.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/form_choices.h"

namespace pelko {
namespace {

// Slot 0 stays empty, so 501 slots hold the rows 1 to 500; a longer table is cut off there.
constexpr int kItemLabelSlots = 501;

// The five selects of a period row and the part of the stored date each shows.
enum class Part { kDay, kMonth, kYear, kHour, kMinute };

// Each list is built in ascending order, which the insertion of a stored value below relies on.
// Days run to 31 whatever the month, so a day the month lacks can be chosen.
std::vector<int> OfferedValues(Part part, int stored) {
  std::vector<int> values;
  const auto range = [&](int from, int to, int step) {
    for (int v = from; v <= to; v += step) values.push_back(v);
  };
  switch (part) {
    case Part::kDay: range(1, 31, 1); break;
    case Part::kMonth: range(1, 12, 1); break;
    case Part::kHour: range(0, 23, 1); break;
    case Part::kYear: {
      const int current = vb::Year(vb::Now());
      // Eleven years, the current one included. A reservation from an earlier year gets its own
      // year inserted in front of them.
      range(current, current + 10, 1);
      break;
    }
    case Part::kMinute: range(0, 55, 5); break;
  }
  // A stored year or minute outside the list is offered too, in its order.
  if ((part == Part::kYear || part == Part::kMinute) &&
      std::find(values.begin(), values.end(), stored) == values.end()) {
    // upper_bound gives the first greater value, so the list stays sorted: a stored minute 17 goes
    // between 15 and 20, and a stored 58 goes after 55.
    values.insert(std::upper_bound(values.begin(), values.end(), stored), stored);
  }
  return values;
}

int StoredPart(Part part, vb::DateTime when) {
  switch (part) {
    case Part::kDay: return vb::Day(when);
    case Part::kMonth: return vb::Month(when);
    case Part::kYear: return vb::Year(when);
    case Part::kHour: return vb::Hour(when);
    case Part::kMinute: return vb::Minute(when);
  }
  // Reached only by a value outside the enumeration, as the switch handles each part.
  return 0;
}

// One select from its opening block: the options (each a run of the "selected option" or the
// "option" blocks, the hours and minutes with a block "0" before a one-digit value), then the block
// after them.
void WriteSelect(Frame& frame, Part part, vb::DateTime when) {
  const bool two_digit = part == Part::kHour || part == Part::kMinute;
  frame.Blocks.Next();  // the select's opening block
  const int stored = StoredPart(part, when);
  for (int value : OfferedValues(part, stored)) {
    // Each option starts a new pass from the same place, so the frame's own cursor stays before
    // the option runs until the jump after the loop.
    BlockCursor pass = frame.Blocks.Pass();
    const std::string number = std::to_string(value);
    pass.SkipTo(value == stored ? "selected option" : "option");
    pass.Next();
    frame.Out.Text(number);
    pass.Next();
    if (two_digit) {
      // The number written first has no leading zero; only this second one gets it. The value 5
      // takes the "0" block and shows as 05, while 10 skips that block.
      if (value < 10) {
        pass.Next();
      } else {
        pass.SkipTo("option end");
      }
    }
    if (part == Part::kMonth) {
      // The month names stand at the odd places: month 1 reads place 1, month 2 place 3 and month
      // 12 place 23.
      frame.Out.Markup(frame.MonthNames.Markup(static_cast<std::size_t>(2 * value - 1)));
    } else {
      frame.Out.Text(number);
    }
    pass.Next();
  }
  frame.Blocks.JumpTo("select end");  // past the two option runs
}

// Whether a row of `sql` (the owner condition appended, its parameters after `name`) is offered.
bool AnyOffered(Frame& frame, const std::string& sql, std::string_view name, int item, std::string_view group) {
  // The name's placeholder stands in `sql`, ahead of the appended condition, so the name must be
  // the first parameter and the owner rule's values must follow in their own order.
  const SqlCondition owner = frame.OwnerRule(item, "S", "Login_Id");
  std::vector<vb::Variant> parameters = {vb::Variant(name)};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  db::Recordset rows = frame.Connection().ExecuteWith(sql + owner.text, parameters);
  bool offered = false;
  // One row that does not exclude the group is enough, and the loop stops there. Without a row the
  // answer stays false.
  for (; !rows.Eof() && !offered; rows.MoveNext()) offered = !GroupExcluded(rows.Field("Disabled").ToText(), group);
  rows.Close();
  return offered;
}

}  // namespace

// An empty name is refused without a query. The statement ends in "AND", so the owner rule must
// always supply a condition to complete it.
bool IsOfferedEvent(Frame& frame, std::string_view event, std::string_view group) {
  return !event.empty() &&
         AnyOffered(frame, "SELECT Event, Disabled FROM Events WHERE Event = ? AND ", event, 4, group);
}

bool IsOfferedItem(Frame& frame, std::string_view sign, std::string_view group) {
  return !sign.empty() && AnyOffered(frame, "SELECT Sign, Disabled FROM Aircrafts WHERE Sign = ? AND ", sign, 9, group);
}

std::vector<std::string> LoadItemLabels(db::Connection& connection, std::string_view language) {
  std::vector<std::string> labels(kItemLabelSlots);
  // `language` is one of the five suffixes (Frame::Language()), so the table name is fixed text.
  db::Recordset rows = connection.Execute("SELECT item_add FROM Texts" + std::string(language) + " ORDER BY Id");
  // The slot counts rows in Id order and is not the Id itself: Ids 1, 2 and 5 fill the slots 1, 2
  // and 3.
  for (int slot = 1; slot < kItemLabelSlots && !rows.Eof(); ++slot, rows.MoveNext()) {
    const vb::Variant value = rows.Field("item_add");
    // The slots from the end mark on keep their empty text, and AddDetailRow leaves out a row with
    // an empty label.
    if (value.IsNull() || value.ToText() == kTextListEnd) break;
    labels[static_cast<std::size_t>(slot)] = DecodePageText(value.ToText());
  }
  rows.Close();
  return labels;
}

std::optional<long long> RecordId(const vb::Variant& value) {
  const std::string text = TrimBlanks(value.ToText());
  // Eighteen digits always fit a long long, whose largest value has nineteen, so the conversion
  // below cannot overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  if (!OnlyDigits(text)) return std::nullopt;
  return std::strtoll(text.c_str(), nullptr, 10);
}

// The columns must be given in the order in which the page's blocks expect them, since each step
// simply takes the next block.
void SettingRun(Frame& frame, std::initializer_list<std::string_view> columns) {
  for (std::string_view column : columns) {
    frame.Blocks.Next();
    frame.Out.Markup(frame.Setting(column));
  }
}

void WriteOption(Frame& frame, const BlockCursor& at, bool selected, std::initializer_list<FormedValue> values) {
  BlockCursor pass = at.Pass();
  pass.SkipTo(selected ? "selected option" : "option");
  pass.Next();
  // Blocks and values alternate and a block closes the run, so two values use three blocks. The
  // number of values must match the option's blocks.
  for (const FormedValue& value : values) {
    frame.Out.Write(value);
    pass.Next();
  }
}

void WritePersonRow(Frame& frame, int label_text, const std::string& current, bool keep_unlisted) {
  const StoredMarkup dark = frame.Setting("Dark_Cell_Color");
  const StoredMarkup font = frame.Setting("Font");
  const StoredMarkup size = frame.Setting("Font_Size");
  frame.ValuesThenBlocks({AsMarkup(dark), AsMarkup(font), AsMarkup(size), AsMarkup(frame.Setting("Font_Color")),
                          AsMarkup(frame.Name(label_text)), AsMarkup(dark), AsMarkup(font), AsMarkup(size),
                          AsMarkup(dark)});
  // Without the restriction the stored text goes into the free field, and the cursor must still
  // pass the unused select before the row ends.
  if (!IsYes(frame.SettingValue("Restrict_Reservation"))) {
    frame.Blocks.Next();
    frame.Out.Text(current);
    frame.Blocks.Next();
    frame.Blocks.SkipTo("after person");  // past the select
    return;
  }
  frame.Blocks.SkipTo("person select");  // past the free-text field
  frame.Blocks.Next();
  bool chosen = false;
  for (const std::string& name : reservations::ChoosablePersons(frame)) {
    const bool match = name == current;
    chosen = chosen || match;
    WriteOption(frame, frame.Blocks, match, {AsText(name), AsText(name)});
  }
  // Added after the listed names, and only if none of them matched. Without `keep_unlisted`, an
  // unlisted name leaves no option marked as selected.
  if (keep_unlisted && !chosen) WriteOption(frame, frame.Blocks, true, {AsText(current), AsText(current)});
  frame.Blocks.JumpTo("select end");  // past the two option runs
}

void AddDetailRow(std::vector<DetailRow>& rows, db::Connection& connection, std::string_view label, std::string value,
                  std::string_view column) {
  if (label.empty()) return;
  // The colour is looked up before the next line moves `value` away; swapping the two would look
  // up a moved-from text.
  std::string colour = column.empty() ? std::string() : DropDownColour(connection, column, vb::Variant(value));
  rows.push_back({std::string(label), std::move(value), std::move(colour)});
}

void WriteDetailTable(Frame& frame, const BlockCursor& at, int number, const std::vector<DetailRow>& rows) {
  BlockCursor table = at.Pass();
  table.Next("detail table");
  frame.Out.Text(std::to_string(number));
  table.Next();
  for (const DetailRow& row : rows) {
    // The table cursor stays behind the table's head, so each row picks its plain or coloured run
    // from the same starting place.
    BlockCursor cells = table.Pass();
    const StoredMarkup label = ReadStoredMarkup(frame, "item label", vb::Variant(row.label)).WithoutClosingColon();
    if (row.colour.empty()) {
      cells.Next("detail row");
      frame.Out.Markup(label);
      cells.Next();
      frame.Out.Text(row.value);
    } else {
      cells.JumpTo("coloured detail row");
      frame.Out.Markup(label);
      cells.Next();
      frame.Out.Text(row.colour);
      cells.Next();
      frame.Out.Text(row.value);
    }
    cells.Next();
  }
  table.JumpTo("detail table end");
}

// The steps follow the order of the page's blocks, and each one moves the shared cursor or writes
// where it stands, so none can be moved or dropped alone.
void WritePeriodRow(Frame& frame, const vb::Variant& when, int label_text) {
  const vb::DateTime date = vb::CDate(when);  // a Null date ends the request, as the form cannot show it
  const auto bright = [&] { frame.Out.Markup(frame.Setting("Bright_Cell_Color")); };
  const auto dark = [&] { frame.Out.Markup(frame.Setting("Dark_Cell_Color")); };
  const auto next = [&] { frame.Blocks.Next(); };
  const auto text = [&](int offset) { frame.Out.Markup(frame.Name(label_text + offset)); };

  // Label cells.
  SettingRun(frame, {"Bright_Cell_Color", "Font_Size", "Font_Color", "Font"});
  next();
  text(0);
  SettingRun(frame, {"Bright_Cell_Color", "Font", "Font_Size", "Bright_Cell_Color", "Font", "Font_Size"});
  next();
  text(1);
  // Date part, in the bright cell.
  WriteSelect(frame, Part::kDay, date);
  // WriteSelect has already ended on the "select end" block, so this value follows directly,
  // without a further step of the cursor.
  bright();
  SettingRun(frame, {"Font", "Font_Size"});
  next();
  text(2);
  WriteSelect(frame, Part::kMonth, date);
  bright();
  SettingRun(frame, {"Font", "Font_Size"});
  next();
  text(3);
  WriteSelect(frame, Part::kYear, date);
  // Time part, in the dark cell.
  bright();
  SettingRun(frame,
             {"Bright_Cell_Color", "Dark_Cell_Color", "Dark_Cell_Color", "Dark_Cell_Color", "Font", "Font_Size"});
  next();
  text(4);
  WriteSelect(frame, Part::kHour, date);
  // The time selects stand in the dark cell, so from here the value after a select is the dark
  // colour.
  dark();
  SettingRun(frame, {"Font", "Font_Size"});
  next();
  text(5);
  WriteSelect(frame, Part::kMinute, date);
  dark();
  SettingRun(frame, {"Font", "Font_Color"});
  next();
  text(6);
  SettingRun(frame, {"Dark_Cell_Color", "Dark_Cell_Color"});
}

}  // namespace pelko
