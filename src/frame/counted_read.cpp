// src/frame/counted_read.cpp: the one statement behind a change counter.
// Layer: frame (Pelko).
#include "frame/counted_read.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/data_model/bookkeeping.h"
#include "frame/data_model/change_counters.h"
#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "platform/db/commit_mark.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

// Whether the counters of a database file have been made sure of by this process, and the
// file's schema as this process saw it last: its version ("PRAGMA schema_version", which every
// change of the schema by any program moves), and how many changes of it the counters were
// stepped for.
struct CountersChecked {
  std::atomic<bool> done = false;
  std::mutex mutex;
  std::optional<long long> schema;  // guarded by mutex
  std::atomic<long long> changes = 0;
};

// The schema changes a handle made its temporary triggers at (none yet: -1).
struct HandleTriggers {
  long long made_at = -1;
};

std::optional<long long> SchemaVersion(db::Connection& connection) {
  std::optional<long long> version;
  connection.ForEachRow("PRAGMA schema_version", {}, [&](const db::RowView& row) { version = row.Integer(0); });
  return version;
}

// Whether the schema changed since this process saw it last, going by `version` (read with the
// counters; none: unknown, so changed): when it did, every counter is stepped once (and the
// counters made sure of), so that no kept read of any table stands, and true is returned. A step
// that fails leaves the change to be found again by the next read.
bool SchemaMoved(db::Connection& connection, std::optional<long long> version) {
  CountersChecked& checked = db::SharedWithFile<CountersChecked>(connection);
  std::lock_guard<std::mutex> guard(checked.mutex);
  // The first look of this process: nothing was kept before the counters were first read.
  if (version && !checked.schema) checked.schema = version;
  if (version && version == checked.schema) return false;
  try {
    // What another program dropped of the server's tables, indexes and triggers in the file is
    // made again (a table made is filled from the rows) before the counters are stepped.
    data_model::EnsureChangeCounters(connection);
    data_model::EnsureIndexes(connection);
    data_model::EnsureSchemaScripts(connection);
    db::Transaction transaction = connection.BeginTransaction();
    connection.ExecuteOnce(data_model::CounterStepStatement());
    transaction.Commit();
    checked.schema = SchemaVersion(connection);
  } catch (const std::exception&) {
    return true;
  }
  checked.changes.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

void EnsureCountersOnce(db::Connection& connection) {
  CountersChecked& checked = db::SharedWithFile<CountersChecked>(connection);
  if (!checked.done.load(std::memory_order_acquire)) {
    // A database made before the counters, or with an earlier build's counter tables (which are
    // tables: HasTable finds no view), gets them on its first request; a counters' view missing
    // is found by the first read that needs it.
    if (connection.HasTable("Reservation_Changes") || !connection.HasTable("Reservation_Change_Log")) {
      data_model::EnsureChangeCounters(connection);
    }
    SchemaMoved(connection, SchemaVersion(connection));  // the first look
    checked.done.store(true, std::memory_order_release);
  }
  // Each handle keeps the bookkeeping of its writes (the change log, the record of changed queues,
  // the search indexes) by triggers of its own, made again after a change of the schema (a table
  // made anew drops them).
  HandleTriggers& triggers = db::SharedWithHandle<HandleTriggers>(connection);
  const long long changes = checked.changes.load(std::memory_order_acquire);
  if (triggers.made_at == changes) return;
  triggers.made_at = changes;
  // Without them (a counted table gone) the handle's writes go unfollowed: its bookkeeping is made
  // again from the rows after them (data_model/bookkeeping.h), and the calendar reads its periods
  // whole.
  try {
    data_model::EnsureHandleTriggers(connection);
  } catch (const std::exception&) {
  }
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
    bool schema_changed = false;
    try {
      schema_changed = connection.ForEachRow(sql, values, [&](const db::RowView& row) {
        if (!seen) {
          seen = true;
          if (!row.IsNull(0)) read.counter = row.Integer(0);
          read.current = kept && read.counter == kept;
        }
        if (!read.current) on_row(row);
      });
    } catch (const std::exception&) {
      // A counters' table dropped by another program since the schema was last seen: made again.
      if (again || !data_model::ChangeCountersMissing(connection)) throw;
      schema_changed = true;
    }
    // A schema changed since the statement last ran (a table made anew, perhaps without its
    // triggers) or the counter's row gone: the counters are made sure of (and stepped, where this
    // process had not seen the change yet) and the rows read anew. A statement prepared anew for a
    // change this process has seen already (or for one of the handle's own temporary schema) makes
    // them again only when they are missing: their statements are many, and a page may change its
    // temporary schema on every request.
    if ((schema_changed || !seen) && !again) {
      if (!SchemaMoved(connection, SchemaVersion(connection)) &&
          (!seen || data_model::ChangeCountersMissing(connection))) {
        data_model::EnsureChangeCounters(connection);
      }
      kept.reset();
      values.front() = vb::Variant::Null();
      continue;
    }
    if (!seen) throw vb::RuntimeError(vb::kErrDatabase, "A change counter's table has no row");
    return read;
  }
}

namespace {

// What one pooled handle last read of the counters: the file's commit mark read just before (none
// when the handle has no log index to read), the file's data version as the handle saw it then, the
// rows the handle itself had changed by then, and the snapshot read.
struct HandleCounters {
  std::optional<db::CommitMark> mark;
  std::optional<long long> data_version;
  long long rows_changed = 0;
  std::optional<CounterSnapshot> snapshot;
  bool schema_seen = false;  // whether the file's schema version was compared after a read of it
};

// The file's data version as this handle sees it now: "PRAGMA data_version" begins a read, which
// finds any commit of another connection since the handle's last one. None when it cannot be read.
std::optional<long long> DataVersionNow(db::Connection& connection) {
  try {
    connection.ForEachRow("PRAGMA data_version", {}, [](const db::RowView&) {});
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return connection.DataVersionLastRead();
}

// Whether the counters `last` holds stand: nothing written through the handle since (which neither
// the mark nor the data version tells apart from the counters' read), and no commit since by any
// connection: the file's commit mark kept from before the counters' read still current (no
// statement), or where no mark could be read then, the data version unmoved.
bool CountersStand(db::Connection& connection, const HandleCounters& last) {
  if (!last.snapshot || last.rows_changed != connection.RowsChangedSoFar()) return false;
  if (last.mark) return last.mark->IsCurrent(connection);
  const std::optional<long long> version = DataVersionNow(connection);
  return version && version == last.data_version;
}

// The counters' rows of sqlite_sequence in one pass over that small table, each with its place in
// CounterSnapshot::kColumns: read so rather than through the counters' views, whose twelve
// look-ups by name would each pass over the whole table (a booking reads them on every page, as
// its commit moves them).
const std::string& CounterRowsSql() {
  static const std::string sql = [] {
    static constexpr std::pair<std::string_view, std::string_view> kRows[] = {
        {"Change_Counters", "Settings"},  {"Change_Counters", "Rights"},      {"Change_Counters", "Texts"},
        {"Table_Changes", "Users"},       {"Table_Changes", "Aircrafts"},     {"Table_Changes", "DropDownValues"},
        {"Event_Changes", "Counter"},     {"Reservation_Changes", "Counter"}, {"Calendar_Changes", "Settings"},
        {"Calendar_Changes", "Comments"}, {"Notice_Changes", "MailSettings"}, {"Notice_Changes", "Menuitems"}};
    static_assert(std::size(kRows) == std::size(CounterSnapshot::kColumns));
    std::string places;
    std::string names;
    for (std::size_t n = 0; n < std::size(kRows); ++n) {
      const std::string row = data_model::CounterRowLiteral(kRows[n].first, kRows[n].second);
      places += " WHEN " + row + " THEN " + std::to_string(n);
      names += std::string(n == 0 ? "" : ", ") + row;
    }
    return "SELECT CASE name" + places + " END, seq FROM main.sqlite_sequence WHERE name IN (" + names + ")";
  }();
  return sql;
}

}  // namespace

std::optional<CounterSnapshot> ReadCounterSnapshot(db::Connection& connection, bool& schema_changed) {
  schema_changed = false;
  // (A handle holds a snapshot only after the counters were made sure of.)
  HandleCounters& last = db::SharedWithHandle<HandleCounters>(connection);
  if (CountersStand(connection, last)) return last.snapshot;
  last.snapshot.reset();
  EnsureCountersOnce(connection);
  // Read before the counters: a commit between the two moves the mark away from the kept one.
  std::optional<db::CommitMark> mark = db::CommitMark::Read(connection);
  std::optional<long long> values[std::size(CounterSnapshot::kColumns)];
  bool every_counter = false;
  // Whether the schema may have changed since the handle last read the counters: the handle's
  // first read, or SQLite prepared the statement anew (which a change of the schema by any
  // connection makes it do on every handle that ran it before).
  bool schema_may_have_moved = !last.schema_seen;
  try {
    schema_may_have_moved |= connection.ForEachRow(CounterRowsSql(), {}, [&](const db::RowView& row) {
      const int column = static_cast<int>(row.Integer(0));
      if (column >= 0 && column < static_cast<int>(std::size(values)) && !row.IsNull(1))
        values[column] = row.Integer(1);
    });
    every_counter =
        std::all_of(std::begin(values), std::end(values), [](const auto& value) { return value.has_value(); });
  } catch (const std::exception&) {
    schema_may_have_moved = true;  // a counters' view gone: made again below
  }
  // A change of the schema by any program (a table made anew, perhaps with other rows at the same
  // counter and without its triggers; a trigger dropped and made again, with writes between; a
  // counters' view dropped) steps every counter, and a counter's row lost (or set to Null) is made
  // again at a random value: the next request reads the counters again, and the kept values anew.
  if (schema_may_have_moved) {
    last.schema_seen = true;
    schema_changed = SchemaMoved(connection, SchemaVersion(connection));
  }
  if (!schema_changed && !every_counter) {
    schema_changed = true;
    try {
      data_model::EnsureChangeCounters(connection);
    } catch (const std::exception&) {
    }
  }
  if (schema_changed) return std::nullopt;
  const CounterSnapshot snapshot(values, connection.RowsChangedSoFar());
  // The version the counters' read saw: a commit after it moves the version of the next read.
  last = {mark, connection.DataVersionLastRead(), connection.RowsChangedSoFar(), snapshot, true};
  return snapshot;
}

CounterSnapshot::CounterSnapshot(std::span<const std::optional<long long>> values, long long rows_changed)
    : rows_changed_(rows_changed) {
  for (std::size_t i = 0; i < std::size(values_) && i < values.size(); ++i) values_[i] = values[i];
}

bool CounterSnapshot::Confirms(const db::Connection& connection, std::string_view counter,
                               std::optional<long long> kept) const {
  if (!kept) return false;
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    if (kColumns[i] != counter) continue;
    return values_[i] == kept && connection.RowsChangedSoFar() == rows_changed_;
  }
  return false;
}

std::optional<long long> CounterSnapshot::Value(std::string_view counter) const {
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    if (kColumns[i] == counter) return values_[i];
  }
  return std::nullopt;
}

}  // namespace pelko
