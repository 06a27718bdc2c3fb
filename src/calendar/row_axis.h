// src/calendar/row_axis.h: the row axis of the eight row views and their row headings.
//
// A row view shows one row per distinct value of one reservation column (the row kind: member
// name, event, item sign or queue position) among the shown period's visible reservations whose
// member, event or item row the viewer may see (a reservation whose row is missing pairs with
// every row, so it keeps its row). Each row opens with a heading: the event in its colour, the
// item or the member with a detail table (shown as a pop-up), or the queue number. The users,
// items and drop-down values are kept between requests (heading_tables.h), the detail labels with
// the page texts (frame/frame_cache.h). Layer: calendar pages (Pelko).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar/calendar_data.h"
#include "calendar/heading_tables.h"
#include "platform/value/variant.h"

namespace pelko {
class BlockCursor;
struct KeptTexts;
}  // namespace pelko

namespace pelko::calendar {

struct CalendarContext;

// The row view a heading stands in: in the month view members go by their month views' names, and
// a known member's heading opens like an item's.
enum class RowsView { kMonth, kDay };

class RowAxis {
 public:
  // Reads the lists the kind needs (its paired tables, the detail labels, the value colours).
  RowAxis(const CalendarContext& page, std::string_view kind);

  const std::string& Kind() const { return kind_; }
  // The row-kind caption (page text 20, 21, 22 or 23).
  StoredMarkup Caption() const;
  // The rows, ordered by value (texts in the reader's order, queue numbers as numbers; an empty value first).
  std::vector<vb::Variant> Rows() const;
  // The reservations of a row (a Null value: those whose column is Null): in booking order; those
  // of a queue row by start, item and name.
  std::vector<const Reservation*> Entries(const vb::Variant& value) const;
  // Writes the heading of a row with the row's cursor `at`, from the first block of its kind's
  // run: "event heading", "sign heading" (a known item's opening blocks, then "sign cell"),
  // "other sign heading", "member heading" (a known member's opening blocks in the month view,
  // then "member cell"), "other member heading" or "queue heading".
  void Heading(BlockCursor& at, const vb::Variant& value, RowsView view) const;

 private:
  // Whether a reservation pairs with a row of one table (member, event or item rows): a row
  // whose value equals the reservation's (without regard to case), or, when none does, any row;
  // and whether such a row passes the viewer's filter. Indexed by the value in lower case.
  struct Pairing {
    bool exists = false;
    bool visible = false;
  };
  // Hashes a text and a view of one alike, so that a view finds a text key without a copy.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  class PairingIndex {
   public:
    void Add(const vb::Variant& value, bool visible);          // a row; a Null value pairs by no value
    void AddKey(const std::string& lower_case, bool visible);  // a row of a value in lower case
    Pairing Of(const vb::Variant& value) const;
    Pairing OfKey(std::string_view lower_case) const;  // a value already in lower case, not Null

   private:
    std::unordered_map<std::string, Pairing, KeyHash, std::equal_to<>> by_value_;
    Pairing any_;
  };

  // A detail row of a heading: its label (text number), its column in the member or item
  // table, its colour column in DropDownValues, and whether it is one of the Notes.
  struct DetailColumn {
    int label;
    std::optional<std::size_t> column;
    std::optional<std::size_t> colour_column;
    bool coloured;
    bool notes;
  };

  void IndexTables();
  // The detail rows that `fields` names, their columns found in `table`.
  template <class Fields>
  std::vector<DetailColumn> DetailColumns(const Fields& fields, const TableRows& table) const;
  // The reservation's kept texts (made here for one read from no row), with its keys.
  const ReservationTexts& TextsOf(const Reservation& reservation) const;
  // The reservation's row column in lower case (a text kind's).
  std::string_view TextKey(const Reservation& reservation) const;
  bool Pairs(const Reservation& reservation) const;
  DetailRows Details(const std::vector<vb::Variant>& row, const std::vector<DetailColumn>& columns) const;
  // The detail rows of row `row` of `rows` (the table of `table`), kept between requests.
  Kept<DetailRows> KeptDetailsOf(KeptDetails& kept, std::shared_ptr<const void> table, std::size_t row,
                                 const TableRows& rows, const std::vector<DetailColumn>& columns) const;
  // Names the page's heading details by `letter` and states their labels (those of `columns`).
  void ShowDetailsBy(const char* letter, const std::vector<DetailColumn>& columns) const;
  // The colour of `value` in the value-list column at `column` of DropDownValues.
  std::string ValueColour(std::optional<std::size_t> column, const vb::Variant& value) const;

  const CalendarContext& page_;
  std::string kind_;
  vb::Variant heading_size_;  // the heading's font size: the date font's plus one
  int caption_;               // its page text
  KeptHeadingTables* kept_;
  // The kept lists, held while the page is made.
  Kept<HeadingMembers> members_;
  Kept<HeadingItems> items_;
  Kept<TableRows> value_lists_;
  Kept<KeptTexts> labels_;  // page text n of user_add or item_add: detail label n
  std::vector<DetailColumn> member_details_, item_details_;
  std::optional<std::size_t> sign_colour_;  // the Sign column of DropDownValues
  PairingIndex user_pairs_, event_pairs_, item_pairs_;
  const RowGroups& groups_;                          // the page's reservations by the row column
  mutable std::deque<ReservationTexts> made_texts_;  // of reservations read from no row
  // ValueColour's answers by column and value: many rows share a title, a status or a sign.
  mutable std::unordered_map<std::string, std::string> colour_of_;
};

}  // namespace pelko::calendar
