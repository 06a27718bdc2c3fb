// src/reservations/reservation_list_rows.h: the rows of the reservation list.
//
// One table row per reservation of the page: the editing and deletion links that the user's
// rights or ownership allow, the person (linked to the user's record when names are restricted
// to members), start, end, the item in its colour and the event in its colour, each linked to its
// record for users who may view those. In the queue mode the person stands in the cell of the
// reservation's queue position. Rows alternate the skin's bright and dark cell colours.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frame/block_replay.h"
#include "frame/page_writer.h"
#include "platform/vb/regional.h"
#include "reservations/reservation_list_links.h"
#include "reservations/reservation_list_markup.h"
#include "reservations/reservation_list_query.h"

namespace pelko::reservations {

class ListRows {
 public:
  ListRows(Frame& frame, const ListState& state, long long page);

  // Writes the blocks from "list row" to "row end" once per row of `rows`, each row with a cursor
  // of its own; the page's cursor stays at "list row". What is the same on every row (the
  // settings, the rights, the clock, the places of the fields in the row, the value list's item
  // markup, the colours of the items met) is settled once for all the rows.
  void Write(db::Recordset& rows);

 private:
  // What a row's cells show besides its fields: the records they link to and the colours.
  struct Cells {
    std::optional<long long> user_id;
    std::optional<long long> item_id;
    std::optional<long long> event_id;
    const std::string* item_colour = nullptr;   // kept by ListRows for the page
    const std::string* event_colour = nullptr;  // kept with the page's events
  };

  // The places of the row's fields (the columns' places among those the page statement gives).
  struct Columns {
    int id, login_id, name, series, queue_nr, date_start, date_end, sign, event;
  };
  // The page-form settings every row writes.
  struct Look {
    StoredMarkup font, font_size, font_colour, bright, dark;
  };

  static Columns ColumnsOf(const db::Recordset& rows);
  Cells LookUp(const db::Recordset& row);
  // The colour of an item (the value list's markup), worked out once per page for every sign met.
  const std::string& ItemColour(const vb::Variant& sign);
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
  // The runs that rows write alike: each run's output depends only on the page and on whether the
  // row is dark, so that a row writes it once of each colour and then copies it (Run).
  enum class Alike : std::size_t {
    kEditLink,    // the edit link after the id: the list state, Font, Font_Size
    kDeleteLink,  // the deletion link after the id: the list state
    kDeleteTail,  // the deletion link after the series: the link key, Font, Font_Size, caption
    kNameStart,   // the name cell up to the name
    kNameEnd,     // the name cell after the name and the nine cells beside it
    kStartCell,   // the openings of the date, item and event cells (CellStart)
    kEndCell,
    kItemCell,
    kEventCell,
    kCount
  };
  void CellStart(std::string_view first, Alike run);
  // Writes what `write` writes through the row's cursor, or its copy (frame/block_replay.h): by
  // the run and the row's colour.
  template <class Writing>
  void Run(Alike run, const Writing& write);
  void DateAndTime(const vb::Variant& date);

  Frame& frame_;
  const ListState& state_;
  long long page_;
  Look look_;
  // The rights and the setting that decide each row's links.
  bool links_users_ = false;
  bool may_view_items_ = false;
  bool may_view_events_ = false;
  bool may_show_ = false;    // "S" on the list
  bool may_update_ = false;  // "U" on the list
  bool may_delete_ = false;  // "D" on the list
  vb::Regional clock_;       // the installation's regional settings on the 24-hour clock
  Columns columns_{};        // set by Write
  // Read by Write when there are rows (users and items only where the rows link to them).
  Kept<ItemMarkups> item_markups_;
  Kept<EventsByName> events_;
  Kept<IdsByText> user_ids_, item_ids_;
  std::map<std::string, std::string, std::less<>> item_colours_;    // sign (Null as "") -> colour
  BlockReplay alike_{2 * static_cast<std::size_t>(Alike::kCount)};  // by run and row colour
  BlockCursor pass_;       // the cursor of the row being written (BlockCursor::Pass)
  bool dark_row_ = false;  // the current row takes the dark cell colour

  const StoredMarkup& RowColour() const { return dark_row_ ? look_.dark : look_.bright; }
};

}  // namespace pelko::reservations
