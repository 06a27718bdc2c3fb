// src/frame/data_model/queue_changes.cpp: whether the database holds the record of changed queues and periods.
// Layer: frame (Pelko).
#include "frame/data_model/queue_changes.h"

#include <string>

#include "platform/db/connection.h"

namespace data_model {

namespace {

// Answers from sqlite_master on every call and keeps nothing between calls. The row callback runs
// only when a row comes back, so an absent table leaves its flag false.
bool HasTable(db::Connection& connection, std::string_view table) {
  bool found = false;
  const vb::Variant name[] = {vb::Variant(std::string(table))};
  connection.ForEachRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", name,
                        [&found](const db::RowView&) { found = true; });
  return found;
}

}  // namespace

bool HasQueueChanges(db::Connection& connection) { return HasTable(connection, kQueueChangesTable); }

bool HasQueueChangePeriods(db::Connection& connection) { return HasTable(connection, kQueueChangePeriodsTable); }

QueueRecordTables FindQueueRecord(db::Connection& connection) {
  QueueRecordTables found;
  // One or two rows or none come back, and any row not named Queue_Changes counts as the periods
  // table; a third name in the IN list would be taken for it.
  connection.ForEachRow(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('Queue_Changes', 'Queue_Change_Periods')", {},
      [&found](const db::RowView& row) { (row.Text(0) == kQueueChangesTable ? found.changes : found.periods) = true; });
  return found;
}

}  // namespace data_model
