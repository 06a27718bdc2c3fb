// src/reservations/reservation_list_order.h: a list's rows in the list's order, kept per
// condition and sort key behind the reservations' change counter.
//
// A searched list cannot be paged along a sort key's index alone: a deep page would test every
// row before it, or read and sort every row the search finds. So the ids of all the rows a search
// lists, in the order of the list, are read once with their count and highest queue position and
// kept with the Reservation_Changes counter they were read at (frame/counted_read.h): one
// statement a page gives them, reading the rows anew only when any program wrote to Reservations
// since, and a page of any depth is the 20 ids at its place. Kept per database file; a bounded
// number of lists (each at most the table's ids).
//
// A deep page of a list that is not searched would skip every index entry before it (an OFFSET
// of 10,000 rows costs about half a page), so its ids in order are kept too, by the counter its
// count was read at (reservation_list_count.h): while it stands, such a page costs no statement
// more than the first one, and its rows are read by their ids in a statement that reads none
// unless the counter still stands, so that the ids, the rows and the count are of one state.
// Layer: reservations subsystem (Pelko).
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

// The ids of the rows listed under `where` in the order of `order`, as the table stood at the
// Reservation_Changes counter `counter` or later: kept per condition and order with that counter,
// read anew (one statement over the order's index) when the kept ones were read at another.
Kept<std::vector<long long>> ReadListIds(db::Connection& connection, const SqlCondition& where, std::string_view order,
                                         long long counter);

// The ids [first, first + count) of `ids` as a JSON array (fewer at its end).
std::string IdsJson(const std::vector<long long>& ids, long long first, long long count);

}  // namespace pelko::reservations
