// src/calendar/row_axis.h: the row axis of the eight row views and their row headings.
//
// A row view shows one row per distinct value of one reservation column (the row kind: member
// name, event, item sign or queue position) among the shown period's visible reservations whose
// member, event or item row the viewer may see (a reservation whose row is missing pairs with
// every row, so it keeps its row). Each row opens with a heading: the event in its colour, the
// item or the member with a detail table (shown as a pop-up), or the queue number. The users,
// items, drop-down values and detail labels are read once. Layer: calendar pages (Pelko).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value/variant.h"

namespace pelko::calendar {

struct CalendarContext;
struct Reservation;

// A row of Users, Aircrafts or DropDownValues, all columns by name (the names held once per table).
struct TableRow {
  std::shared_ptr<const std::vector<std::string>> names;
  std::vector<vb::Variant> values;
  vb::Variant Get(std::string_view column) const;  // Null for a column the table lacks
};

class RowAxis {
 public:
  // Reads the lists the kind needs (its paired tables, the detail labels, the value colours).
  RowAxis(const CalendarContext& page, std::string_view kind);

  const std::string& Kind() const { return kind_; }
  // The row-kind caption (page text 20, 21, 22 or 23).
  const std::string& Caption() const { return caption_; }
  // The rows, ordered by value (NOCASE texts, queue numbers as numbers; an empty value first).
  std::vector<vb::Variant> Rows() const;
  // The reservations of a row: in booking order; those of a queue row by start, item and name.
  std::vector<const Reservation*> Entries(const vb::Variant& value) const;
  // Writes the heading of a row from block `first` (711 in the month views, 875 in the day views).
  void Heading(const vb::Variant& value, int first, bool month_view) const;

 private:
  // Whether a reservation pairs with a row of one table (member, event or item rows): a row
  // whose value equals the reservation's (without regard to case), or, when none does, any row;
  // and whether such a row passes the viewer's filter. Indexed by the value in lower case.
  struct Pairing {
    bool exists = false;
    bool visible = false;
  };
  class PairingIndex {
   public:
    void Add(const vb::Variant& value, bool visible);  // a row; a Null value pairs by no value
    Pairing Of(const vb::Variant& value) const;
    Pairing OfKey(const std::string& lower_case) const;  // a value already in lower case, not Null

   private:
    std::unordered_map<std::string, Pairing> by_value_;
    Pairing any_;
  };

  void IndexTables();
  // `key`: the reservation's entry of keys_.
  bool Pairs(const Reservation& reservation, const std::string& key) const;
  std::string Details(const TableRow& row, bool user) const;
  std::string ValueColour(std::string_view column, const vb::Variant& value) const;

  const CalendarContext& page_;
  std::string kind_;
  std::string caption_;
  std::vector<TableRow> users_, items_, dropdowns_;
  std::vector<std::string> labels_;  // slot n = label text n of user_add or item_add
  PairingIndex user_pairs_, event_pairs_, item_pairs_;
  // The first item of a sign, and the first member of a heading name (month and day views'
  // forms), by the value trimmed and in lower case.
  std::unordered_map<std::string, const TableRow*> item_of_sign_, user_of_month_name_, user_of_day_name_;
  // The reservations by their row column: in lower case (Null left out), or by queue number.
  std::unordered_map<std::string, std::vector<const Reservation*>> by_text_;
  // Each reservation's row column in lower case, in the order of the page's reservations (empty
  // for Null and in the queue view).
  std::vector<std::string> keys_;
  std::unordered_map<double, std::vector<const Reservation*>> by_number_;
  // ValueColour's answers by column and value: many rows share a title, a status or a sign.
  mutable std::unordered_map<std::string, std::string> colour_of_;
};

}  // namespace pelko::calendar
