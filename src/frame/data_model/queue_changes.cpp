// src/frame/data_model/queue_changes.cpp: whether the database holds the record of changed queues.
// Layer: frame (Pelko).
#include "frame/data_model/queue_changes.h"

#include <string>

#include "platform/db/connection.h"

namespace data_model {

bool HasQueueChanges(db::Connection& connection) {
  bool found = false;
  const vb::Variant name[] = {vb::Variant(std::string(kQueueChangesTable))};
  connection.ForEachRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", name,
                        [&found](const db::RowView&) { found = true; });
  return found;
}

}  // namespace data_model
