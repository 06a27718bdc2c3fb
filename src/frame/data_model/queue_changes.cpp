// src/frame/data_model/queue_changes.cpp: adds the record of changed queues to an older database.
// Layer: frame (Pelko).
#include "frame/data_model/queue_changes.h"

#include <algorithm>
#include <string>

#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "frame/data_model/seed_files.h"
#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"

namespace data_model {
namespace {

constexpr std::string_view kScript = "sql/10_queue_changes.sql";

}  // namespace

bool HasQueueChanges(db::Connection& connection) {
  bool found = false;
  const vb::Variant name[] = {vb::Variant(std::string(kQueueChangesTable))};
  connection.ForEachRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", name,
                        [&found](const db::RowView&) { found = true; });
  return found;
}

void EnsureQueueChanges(db::Connection& connection) {
  const auto files = SeedFiles();
  const auto script =
      std::find_if(files.begin(), files.end(), [](const SeedFile& file) { return file.path == kScript; });
  if (script == files.end()) throw vb::RuntimeError(vb::kErrDatabase, "seed/" + std::string(kScript) + " is missing");
  std::vector<std::string> statements = SplitSqlScript(script->content);
  if (!HasQueueChanges(connection) && connection.HasTable("Reservations")) {
    statements.emplace_back(
        "INSERT INTO Queue_Changes (Sign) SELECT DISTINCT Sign FROM Reservations WHERE Sign IS NOT NULL");
  }
  ExecuteInOneTransaction(connection, statements);
}

}  // namespace data_model
