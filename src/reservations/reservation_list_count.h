// src/reservations/reservation_list_count.h: the list's count and highest queue position, kept
// per condition behind the reservations' change counter.
//
// Counting a searched list reads every row the search finds (a text in a third of the rows, a
// date that no index narrows); the result changes only when a reservation does. So the count and
// the highest queue position of a list condition (its text and bound values) are kept with the
// Reservation_Changes counter they were read at (frame/counted_read.h): one statement a page
// gives them, counting anew only when any program wrote to Reservations since. A short list keeps
// its rows' ids too, so that its pages need not search again. Kept per database file; a bounded
// number of conditions. Layer: reservations subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::reservations {

// The longest list whose ids are kept with its count.
inline constexpr long long kKeptIdsAtMost = 2000;

struct ListCount {
  long long records = 0;      // the rows the condition lists
  vb::Variant highest_queue;  // max(QueueNr) over them (Null when none)
  long long table_rows = 0;   // every row of Reservations, whatever the condition
  // The ids of the listed rows as a JSON array, for a list of at most kKeptIdsAtMost rows;
  // empty for a longer list.
  std::string ids;
  // The Reservation_Changes counter the count was read at (none when it was Null): the state of
  // the table the count stands for.
  std::optional<long long> counter;
};

// The count of the list's rows under `where` (" WHERE ..." and its values), their highest queue
// position and (for a short list) their ids, kept or read anew.
ListCount CountList(db::Connection& connection, const SqlCondition& where);

}  // namespace pelko::reservations
