// src/frame/data_model/queue_changes.h: the record of the items whose booking queue changed.
//
// Queue_Changes holds one row per item (Sign) whose reservations were inserted, deleted or changed
// in item, period, stamp or queue place since the queue places were last recomputed. Temporary
// triggers of each of the server's handles keep it (seed/sql/10_queue_changes.sql), and another
// program's writes name every item in it (bookkeeping.h), so that such a write never needs the
// table; the queue recomputation (reservations/booking_queue.h) reads it, recomputes
// only those items' queues and empties it. Queue_Change_Periods (seed/sql/11_queue_change_periods.sql)
// holds, per item, the span of the periods those changes touched (Null bounds: the whole item),
// so that the recomputation reads only the rows that meet it. Layer: frame (Pelko).
#pragma once

#include <string_view>

namespace db {
class Connection;
}

namespace data_model {

// The table of the record.
inline constexpr std::string_view kQueueChangesTable = "Queue_Changes";

// The table of the changed periods beside it.
inline constexpr std::string_view kQueueChangePeriodsTable = "Queue_Change_Periods";

// Whether the database holds the record, asked by a statement (which sees a table that another
// program added or dropped since the handle last read the schema).
bool HasQueueChanges(db::Connection& connection);
// Whether it holds the table of changed periods, asked the same way.
bool HasQueueChangePeriods(db::Connection& connection);

// Both, asked by one statement.
struct QueueRecordTables {
  bool changes = false;
  bool periods = false;
};
QueueRecordTables FindQueueRecord(db::Connection& connection);

}  // namespace data_model
