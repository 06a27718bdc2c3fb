// src/calendar/row_groups.h: a period's reservations grouped by the column of a row view's rows.
//
// Which reservations share a row, and which a row's value finds, depend on the reservations
// alone, not on who looks; so they are worked out once per kept list of a period and row kind
// (calendar_data.h) and shared by every page that shows that list. Layer: calendar pages (Pelko).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value/variant.h"

namespace pelko::calendar {

struct Reservation;

struct RowGroups {
  // The reservations that share a row: the same value of the row column (texts without regard to
  // case, queue numbers by their text, Null apart), each group in the list's order, the groups in
  // the order of their first reservation.
  std::vector<std::vector<const Reservation*>> rows;
  // A row's reservations by its value: a text column's in lower case (Null left out), the queue
  // numbers' by number (only numbers).
  std::unordered_map<std::string_view, std::vector<const Reservation*>> by_text;
  std::unordered_map<double, std::vector<const Reservation*>> by_number;
  std::vector<const Reservation*> by_null;  // the row of a Null value (in the list's order)
  std::deque<std::string> made_keys;        // keys of reservations read from no row (by_text points here)
};

// The row kind's column of a reservation ("reservation_name", "event", "sign", else the queue
// number).
const vb::Variant& RowColumn(const Reservation& reservation, std::string_view kind);

// The groups of `reservations` for a row kind.
std::shared_ptr<const RowGroups> GroupRows(const std::vector<Reservation>& reservations, std::string_view kind);

}  // namespace pelko::calendar
