// src/reservations/reservation_list_order.h: a searched list's rows in the list's order, kept per
// condition and sort key behind the reservations' change counter.
//
// A searched list cannot be paged along a sort key's index alone: a deep page would test every
// row before it, or read and sort every row the search finds. So the ids of all the rows a search
// lists, in the order of the list, are read once with their count and highest queue position and
// kept with the Reservation_Changes counter they were read at (frame/counted_read.h): one
// statement a page gives them, reading the rows anew only when any program wrote to Reservations
// since, and a page of any depth is the 20 ids at its place. Kept per database file; a bounded
// number of lists (each at most the table's ids). Layer: reservations subsystem (Pelko).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::reservations {

struct OrderedList {
  long long records = 0;       // the rows the condition lists
  vb::Variant highest_queue;   // max(QueueNr) over them (Null when none)
  std::vector<long long> ids;  // their ids in the list's order
};

// The rows listed under `where` (" WHERE ..." and its values) in the order of `order`
// (" ORDER BY ..." ending with the row id), kept or read anew: a handle for its reader to hold
// (frame/counted_read.h).
Kept<OrderedList> ReadOrderedList(db::Connection& connection, const SqlCondition& where, std::string_view order);

// The ids of the rows [first, first + count) of the list as a JSON array (fewer at its end).
std::string IdsJson(const OrderedList& list, long long first, long long count);

}  // namespace pelko::reservations
