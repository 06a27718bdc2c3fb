// src/frame/counted_read.cpp: the one statement behind a change counter.
// Layer: frame (Pelko).
#include "frame/counted_read.h"

#include <atomic>
#include <vector>

#include "frame/data_model/change_counters.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

// Whether the counters of a database file have been made sure of by this process.
struct CountersChecked {
  std::atomic<bool> done = false;
};

void EnsureCountersOnce(db::Connection& connection) {
  CountersChecked& checked = db::SharedWithFile<CountersChecked>(connection);
  if (checked.done.load(std::memory_order_acquire)) return;
  for (const std::string_view table : data_model::ChangeCounterTables()) {
    if (connection.HasTable(table)) continue;
    // A database made before the counters existed gets them on its first request.
    data_model::EnsureChangeCounters(connection);
    break;
  }
  checked.done.store(true, std::memory_order_release);
}

}  // namespace

CounterRead RunCounted(db::Connection& connection, std::string_view sql, std::optional<long long> kept,
                       std::span<const vb::Variant> params, const std::function<void()>& start,
                       const std::function<void(const db::RowView&)>& on_row) {
  EnsureCountersOnce(connection);
  std::vector<vb::Variant> values;
  values.reserve(params.size() + 1);
  values.push_back(kept ? vb::Variant(*kept) : vb::Variant::Null());
  values.insert(values.end(), params.begin(), params.end());
  for (bool again = false;; again = true) {
    bool seen = false;
    CounterRead read;
    start();
    const bool schema_changed = connection.ForEachRow(sql, values, [&](const db::RowView& row) {
      if (!seen) {
        seen = true;
        if (!row.IsNull(0)) read.counter = row.Integer(0);
        read.current = kept && read.counter == kept;
      }
      if (!read.current) on_row(row);
    });
    // A schema changed since the statement last ran (a table made anew, perhaps without its
    // triggers) or the counter's row gone: the counters are made sure of and the rows read anew.
    if ((schema_changed || !seen) && !again) {
      data_model::EnsureChangeCounters(connection);
      kept.reset();
      values.front() = vb::Variant::Null();
      continue;
    }
    if (!seen) throw vb::RuntimeError(vb::kErrDatabase, "A change counter's table has no row");
    return read;
  }
}

}  // namespace pelko
