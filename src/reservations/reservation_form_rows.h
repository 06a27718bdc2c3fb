// src/reservations/reservation_form_rows.h: the rows that the reservation forms share.
//
// The user's group as the forms filter by it (its Disabled lists read by frame/group_lists.h), the item labels (column item_add), a record id read from a request,
// the notes as a form field shows them, and the writers of the person row, the period selects, the
// options of a select and the item detail tables (each repeated run with a cursor per pass).
// Layer: reservations (Pelko).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/page_writer.h"
#include "frame/yes_no.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {

class BlockCursor;
class Frame;

// What the reservation forms offer, checked again on the reply side. An event: an Events row of
// that name visible under OwnerRule of menu item 4 and not disabled for `group`. An item: an
// Aircrafts row of that Sign visible under OwnerRule of menu item 9 and not disabled for `group`.
// (A person is checked by reservations::IsChoosablePerson, form_choices.h.)
bool IsOfferedEvent(Frame& frame, std::string_view event, std::string_view group);
bool IsOfferedItem(Frame& frame, std::string_view sign, std::string_view group);

// The item labels: slot n = row n of column item_add of Texts<language> (decoded like the page
// texts), up to the first Null or "¬" row; slots 0..500, slot 0 empty. `language` is one of the
// five suffixes, as Frame::Language() gives it.
std::vector<std::string> LoadItemLabels(db::Connection& connection, std::string_view language);

// A record id from a request value: the trimmed text when it is a whole number, else nothing.
std::optional<long long> RecordId(const vb::Variant& value);

// For each column in turn: the next block, then the settings row's value of that column (as stored).
void SettingRun(Frame& frame, std::initializer_list<std::string_view> columns);

// One option of a select from where `at` stands (which stays): the run of the block named
// "selected option" or "option", whichever comes first from there, with each value written after
// its next block. A select's options repeat these runs once per option.
void WriteOption(Frame& frame, const BlockCursor& at, bool selected, std::initializer_list<FormedValue> values);

// The row of the person a reservation is for, from its label cell (page text `label_text`) on:
// free text holding `current`, or, under Restrict_Reservation, the real users to choose from with
// `current` selected. With `keep_unlisted`, a `current` that no user bears is offered too,
// selected, so that a form posted unchanged keeps it (the edit form's stored name).
void WritePersonRow(Frame& frame, int label_text, const std::string& current, bool keep_unlisted);

// One row of an item's detail table: its label (an item text, stored markup), its value (plain
// data) and the value's colour ("" for a value shown without one).
struct DetailRow {
  std::string label;
  std::string value;
  std::string colour;
};
// Adds the row of `value` under `label`; none for an empty label. A non-empty `column` names the
// value list whose colour the value takes (DropDownColour). A label's own closing colon is
// dropped when written, as the row adds its own.
void AddDetailRow(std::vector<DetailRow>& rows, db::Connection& connection, std::string_view label, std::string value,
                  std::string_view column);
// One item's detail table, number `number`, from where `at` stands (which stays): the blocks
// "detail table", then per row "detail row" or "coloured detail row", then "detail table end".
void WriteDetailTable(Frame& frame, const BlockCursor& at, int number, const std::vector<DetailRow>& rows);

// One period row (label cells, then the day, month, year, hour and minute selects) with the
// stored parts of `when` selected. The cursor stands at the row's first block (the label cell)
// and is left after the row's last value. Page texts label_text .. label_text + 6 stand at their
// places (5..11 for the start row, 12..18 for the end row). A stored year or minute that the lists
// lack is offered too (selected), so an unchanged form posts the stored period back.
void WritePeriodRow(Frame& frame, const vb::Variant& when, int label_text);

}  // namespace pelko
