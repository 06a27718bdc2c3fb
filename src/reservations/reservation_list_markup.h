// src/reservations/reservation_list_markup.h: the value list's item markup that colours the list's
// item cells, kept per database file behind the value lists' change counter.
//
// An item cell takes its colour from the first value-list entry (in the order they were stored)
// whose item markup holds the item's sign as the stored text writes it: "¬:¬" (">"), the sign,
// "@:@" ("<"), compared without regard to letter case as the database's InStr compares. The
// entries are read once and kept with the Table_Changes counter they were read at
// (frame/counted_read.h): a page reads them without a statement when the request's counter
// snapshot confirms them, else with one counted statement, reading them anew only when any
// program wrote to DropDownValues since, and each of its rows looks its sign up among them.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/counted_read.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::reservations {

struct ItemMarkups {
  std::vector<std::string> entries;  // the item markup of every value-list row that has one, in row order

  // The first entry that holds `sign` (a Null sign as the empty text) between the marks; none
  // when no entry does.
  const std::string* Of(const vb::Variant& sign) const;
};

// The kept entries, or those read anew: a handle for its reader to hold. `counters`: the
// request's snapshot (Frame::Counters), or null.
Kept<ItemMarkups> ReadItemMarkups(db::Connection& connection, const CounterSnapshot* counters = nullptr);

}  // namespace pelko::reservations
