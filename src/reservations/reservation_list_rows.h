// src/reservations/reservation_list_rows.h: the rows of the reservation list.
//
// One table row per reservation of the page: the editing and deletion links that the user's
// rights or ownership allow, the person (linked to the user's record when names are restricted
// to members), start, end, the item in its colour and the event in its colour, each linked to its
// record for users who may view those. In the queue mode the person stands in the cell of the
// reservation's queue position. Rows alternate the skin's bright and dark cell colours.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "frame/page_writer.h"
#include "reservations/reservation_list_markup.h"
#include "reservations/reservation_list_query.h"

namespace pelko::reservations {

class ListRows {
 public:
  ListRows(Frame& frame, const ListState& state, long long page) : frame_(frame), state_(state), page_(page) {}

  // Writes the blocks from "list row" to "row end" once per row of `rows`, each row with a cursor
  // of its own; the page's cursor stays at "list row". The value list's item markup is read once
  // for all the rows.
  void Write(db::Recordset& rows);

 private:
  // What a row's cells show besides its fields: the records they link to and the colours.
  struct Cells {
    std::optional<long long> user_id;
    std::optional<long long> item_id;
    std::optional<long long> event_id;
    std::string item_colour;
    std::string event_colour;
  };

  Cells LookUp(const db::Recordset& row);
  void ActionLinks(const db::Recordset& row);
  void PersonCells(const db::Recordset& row, const Cells& cells);
  void NameCell(const vb::Variant& name, const Cells& cells);
  void ItemCell(const vb::Variant& sign, const Cells& cells);
  void EventCell(const vb::Variant& event, const Cells& cells);
  void FontAttributes();
  // Writes the block named `name` of the row's body with the row's own cursor (the blocks a row
  // leaves out are passed over).
  void Block(std::string_view name);
  // Each value followed by the row's next block.
  void ValuesThenBlocks(std::initializer_list<FormedValue> values);
  // Block `first`, then each value followed by the next block.
  void BlocksAround(std::string_view first, std::initializer_list<FormedValue> values);
  void CellStart(std::string_view first);
  void DateAndTime(const vb::Variant& date);

  Frame& frame_;
  const ListState& state_;
  long long page_;
  Kept<ItemMarkups> item_markups_;                     // read by Write when there are rows
  BlockCursor pass_;                                   // the cursor of the row being written (BlockCursor::Pass)
  std::string_view row_colour_ = "Bright_Cell_Color";  // the setting of the current row's cell colour
};

}  // namespace pelko::reservations
