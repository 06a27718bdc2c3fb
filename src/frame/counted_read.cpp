// src/frame/counted_read.cpp: the one statement behind a change counter.
// Layer: frame (Pelko).
#include "frame/counted_read.h"

#include <atomic>
#include <exception>
#include <iterator>
#include <vector>

#include "frame/data_model/change_counters.h"
#include "platform/db/commit_mark.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

// Whether the counters of a database file have been made sure of by this process.
struct CountersChecked {
  std::atomic<bool> done = false;
};

// Whether a table of the counters is missing (a database made before it, or one dropped since).
bool CounterTableMissing(db::Connection& connection) {
  for (const std::string_view table : data_model::ChangeCounterTables()) {
    if (!connection.HasTable(table)) return true;
  }
  return false;
}

void EnsureCountersOnce(db::Connection& connection) {
  CountersChecked& checked = db::SharedWithFile<CountersChecked>(connection);
  if (checked.done.load(std::memory_order_acquire)) return;
  // A database made before the counters existed gets them on its first request.
  if (CounterTableMissing(connection)) data_model::EnsureChangeCounters(connection);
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
      if (again || !CounterTableMissing(connection)) throw;
      schema_changed = true;
    }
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

namespace {

// What one pooled handle last read of the counters: the file's commit mark read just before (none
// when the handle has no log index to read), the file's data version as the handle saw it then, the
// rows the handle itself had changed by then, and the snapshot read.
struct HandleCounters {
  std::optional<db::CommitMark> mark;
  std::optional<long long> data_version;
  long long rows_changed = 0;
  std::optional<CounterSnapshot> snapshot;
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

}  // namespace

std::optional<CounterSnapshot> ReadCounterSnapshot(db::Connection& connection, bool& schema_changed) {
  static constexpr std::string_view kSql =
      "SELECT v.Settings, v.Rights, v.Texts, c.Users, c.Aircrafts, c.DropDownValues, e.Counter, r.Counter, "
      "k.Settings, k.Comments, n.MailSettings, n.Menuitems "
      "FROM Change_Counters v, Table_Changes c, Event_Changes e, Reservation_Changes r, Calendar_Changes k, "
      "Notice_Changes n ORDER BY v.rowid, c.rowid, e.rowid, r.rowid, k.rowid, n.rowid LIMIT 1";
  schema_changed = false;
  // (A handle holds a snapshot only after the counters were made sure of.)
  HandleCounters& last = db::SharedWithHandle<HandleCounters>(connection);
  if (CountersStand(connection, last)) return last.snapshot;
  last.snapshot.reset();
  EnsureCountersOnce(connection);
  // Read before the counters: a commit between the two moves the mark away from the kept one.
  std::optional<db::CommitMark> mark = db::CommitMark::Read(connection);
  std::optional<long long> values[std::size(CounterSnapshot::kColumns)];
  bool seen = false;
  try {
    schema_changed = connection.ForEachRow(kSql, {}, [&](const db::RowView& row) {
      seen = true;
      for (int column = 0; column < static_cast<int>(std::size(values)); ++column) {
        if (!row.IsNull(column)) values[column] = row.Integer(column);
      }
    });
  } catch (const std::exception&) {
    schema_changed = true;  // a counters' table gone
  }
  if (schema_changed) {
    // A table made anew (perhaps by another program, without its triggers): they are made sure of
    // for the next request, which reads the counters again.
    try {
      data_model::EnsureChangeCounters(connection);
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
  if (!seen) return std::nullopt;
  const CounterSnapshot snapshot(values, connection.RowsChangedSoFar());
  // The version the counters' read saw: a commit after it moves the version of the next read.
  last = {mark, connection.DataVersionLastRead(), connection.RowsChangedSoFar(), snapshot};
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
