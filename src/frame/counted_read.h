// src/frame/counted_read.h: rows kept between requests behind a trigger-kept change counter,
// read in one statement that gives them only when the counter moved.
//
// What the frame and the calendar keep of the database file (the settings row, rights rows,
// page texts, the calendar's reservations and heading tables) is kept with the change counter
// it was read at (data_model/change_counters.h). ReadCounted runs one statement whose first
// column is the counter now and whose rows carry the data only when that counter differs from
// the kept one (bound as ?1; a Null on either side differs): a request costs one statement
// whether the rows were kept or not, and a write by any program to the file is seen by the next
// request. A database made before the counters gets them on first use. A change of the schema by
// any program (a table made anew, perhaps with rows no trigger counted; a trigger dropped and made
// again; a counters' view dropped), found by the file's schema version where SQLite prepares the
// counters' statement anew (and on a handle's first read), steps every counter once after making
// sure of them, so that no kept value of any table stands; a lost counter row is made again. What a read gives is a Kept<T> (platform/value/kept.h): another request may
// replace the kept value at any time, so it is read only through a handle its reader holds.
// Layer: frame (Pelko).
#pragma once

#include <cstddef>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/value/kept.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
class RowView;
}  // namespace db

namespace pelko {

using platform::Kept;

// A value kept with the change counter it was read at (none: never current).
template <class T>
struct Counted {
  std::optional<long long> counter;
  std::shared_ptr<const T> value;
};

// What one counted statement found: the counter now, and whether it equals the kept one.
struct CounterRead {
  std::optional<long long> counter;
  bool current = false;
};

// Runs `sql` with `kept` bound as ?1 and `params` as ?2...; unless the counter is current, calls
// start() before each pass over the rows (a pass may be repeated after a schema change) and
// on_row for every row of it. Raises vb::RuntimeError when the counter's table has no row.
CounterRead RunCounted(db::Connection& connection, std::string_view sql, std::optional<long long> kept,
                       std::span<const vb::Variant> params, const std::function<void()>& start,
                       const std::function<void(const db::RowView&)>& on_row);

// The file's change counters (Settings, Rights and Texts of Change_Counters; Users, Aircrafts and
// DropDownValues of Table_Changes; Events, the Counter of Event_Changes; Reservations, the
// Counter of Reservation_Changes; CalendarSettings and Comments of Calendar_Changes; MailSettings
// and Menuitems of Notice_Changes) as
// one statement read them at the start of a request (FrameCache::Counters). While the request's
// connection has written nothing since, a kept value whose counter equals the one read here is
// current without a statement of its own: the frame's opening costs one statement when nothing
// changed, whatever it keeps. Each pooled handle remembers the snapshot it read last with the
// file's commit mark read just before it (db::CommitMark: the write-ahead log index's header, which
// every commit of any connection rewrites) and the rows it had written itself: while neither moved,
// the snapshot stands without a statement. Where no mark can be read (no log index, inside a
// transaction) the file's data version stands in for it ("PRAGMA data_version", which moves with
// every commit of another connection), one statement. A write by any program is still seen by the
// next request.
class CounterSnapshot {
 public:
  static constexpr std::string_view kColumns[] = {"Settings",         "Rights",         "Texts",        "Users",
                                                  "Aircrafts",        "DropDownValues", "Events",       "Reservations",
                                                  "CalendarSettings", "Comments",       "MailSettings", "Menuitems"};

  CounterSnapshot(std::span<const std::optional<long long>> values, long long rows_changed);

  // Whether `kept`, read behind `counter` (one of kColumns), is current by this snapshot: the
  // counter was read and equals it, and `connection` (the one read through) has changed no row
  // since.
  bool Confirms(const db::Connection& connection, std::string_view counter, std::optional<long long> kept) const;
  // The value of `counter` (one of kColumns) as read; none when it was Null or is none of them.
  std::optional<long long> Value(std::string_view counter) const;
  // Every value, in the order of kColumns.
  std::span<const std::optional<long long>> Values() const { return values_; }

 private:
  std::optional<long long> values_[std::size(kColumns)];
  long long rows_changed_;  // the connection's RowsChangedSoFar when read
};

// The kept value when its counter is current, else what a fresh reader makes of the rows: the
// reader (from make_reader()) takes every row by Add(const db::RowView&) and gives the value by
// Finish() (a std::shared_ptr<const T>).
template <class T, class MakeReader>
Counted<T> ReadCounted(db::Connection& connection, std::string_view sql, const Counted<T>& kept,
                       std::span<const vb::Variant> params, const MakeReader& make_reader) {
  std::optional<decltype(make_reader())> reader;
  const CounterRead read = RunCounted(
      connection, sql, kept.counter, params, [&] { reader.emplace(make_reader()); },
      [&](const db::RowView& row) { reader->Add(row); });
  if (read.current) return kept;
  return {read.counter, reader->Finish()};
}

// Reads the snapshot through `connection` (the one the handle kept, while nothing changed). None
// when a counter is Null or cannot be read, or when the database's schema changed since this
// process last saw it (`schema_changed` then true, every counter stepped): the kept values are
// then read by their own statements.
std::optional<CounterSnapshot> ReadCounterSnapshot(db::Connection& connection, bool& schema_changed);

// Which counter of a snapshot stands for a kept value (none: the value's own statement decides).
struct SnapshotCounter {
  const CounterSnapshot* snapshot = nullptr;
  std::string_view counter;
  // Where to put the counter the value given was read at (kept or read anew), when not null.
  std::optional<long long>* read_at = nullptr;
};

// ReadCounted of a value kept in `slot` (guarded by `mutex`), which keeps what is read anew. A kept
// value that `by` confirms is given without a statement.
template <class T, class MakeReader>
Kept<T> ReadKept(std::mutex& mutex, Counted<T>& slot, db::Connection& connection, std::string_view sql,
                 std::span<const vb::Variant> params, const MakeReader& make_reader, SnapshotCounter by = {}) {
  Counted<T> kept;
  {
    std::lock_guard<std::mutex> guard(mutex);
    kept = slot;
  }
  if (by.snapshot != nullptr && by.snapshot->Confirms(connection, by.counter, kept.counter)) {
    if (by.read_at != nullptr) *by.read_at = kept.counter;
    return Kept<T>(std::move(kept.value));
  }
  Counted<T> read = ReadCounted(connection, sql, kept, params, make_reader);
  if (read.value != kept.value || read.counter != kept.counter) {
    std::lock_guard<std::mutex> guard(mutex);
    slot = read;
  }
  if (by.read_at != nullptr) *by.read_at = read.counter;
  return Kept<T>(std::move(read.value));
}

// Values read with ReadCounted and kept by a key (every value the statement depends on), at most
// `limit` of them: when full, the kept values start anew. Each one is read as ReadKept reads its
// slot, so a value stays kept only while its counter is current; one that `by` confirms is given
// without a statement. A reader factory that takes a std::shared_ptr<const T> is handed the value
// kept under the key before (null when none), which the new one may share parts of.
template <class T>
class CountedSlots {
 public:
  explicit CountedSlots(std::size_t limit) : limit_(limit) {}

  template <class MakeReader>
  Kept<T> Read(const std::string& key, db::Connection& connection, std::string_view sql,
               std::span<const vb::Variant> params, const MakeReader& make_reader, SnapshotCounter by = {}) {
    Counted<T> kept = Find(key);
    if (by.snapshot != nullptr && by.snapshot->Confirms(connection, by.counter, kept.counter)) {
      return Kept<T>(std::move(kept.value));
    }
    return ReadWhole(key, connection, sql, params, make_reader, kept);
  }

  // As Read, but a kept value that is not current is first brought up to date: `patch_sql` runs
  // with the kept counter as ?1 and what patch_params(kept value) gives after it, and a reader from
  // make_patcher(kept value, kept counter) takes its rows; its Finish() gives the value now, or
  // null where the rows cannot tell it (a log that no longer holds every write since the kept
  // read, or no kept value given: a pass repeated after a schema change): then `sql` reads it
  // whole.
  template <class PatchParams, class MakePatcher, class MakeReader>
  Kept<T> ReadPatched(const std::string& key, db::Connection& connection, std::string_view patch_sql,
                      const PatchParams& patch_params, std::string_view sql, std::span<const vb::Variant> params,
                      const MakePatcher& make_patcher, const MakeReader& make_reader, SnapshotCounter by = {}) {
    Counted<T> kept = Find(key);
    if (by.snapshot != nullptr && by.snapshot->Confirms(connection, by.counter, kept.counter)) {
      return Kept<T>(std::move(kept.value));
    }
    if (kept.value && kept.counter) {
      const std::vector<vb::Variant> values = patch_params(*kept.value);
      // A pass repeated after a schema change (a table made anew, perhaps without its triggers)
      // gets no kept value: the rows are read whole.
      bool repeated = false;
      Counted<T> patched = ReadCounted(connection, patch_sql, kept, values, [&] {
        return make_patcher(std::exchange(repeated, true) ? nullptr : kept.value, *kept.counter);
      });
      if (patched.value) {
        Store(key, kept, patched);
        return Kept<T>(std::move(patched.value));
      }
    }
    return ReadWhole(key, connection, sql, params, make_reader, kept);
  }

 private:
  Counted<T> Find(const std::string& key) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = slots_.find(key);
    return found != slots_.end() ? found->second : Counted<T>{};
  }

  // Keeps `read` under `key` unless it is what was `kept` there.
  void Store(const std::string& key, const Counted<T>& kept, const Counted<T>& read) {
    if (read.value == kept.value && read.counter == kept.counter) return;
    std::lock_guard<std::mutex> guard(mutex_);
    if (slots_.size() >= limit_ && !slots_.contains(key)) slots_.clear();
    slots_[key] = read;
  }

  template <class MakeReader>
  Kept<T> ReadWhole(const std::string& key, db::Connection& connection, std::string_view sql,
                    std::span<const vb::Variant> params, const MakeReader& make_reader, const Counted<T>& kept) {
    Counted<T> read;
    if constexpr (std::is_invocable_v<const MakeReader&, const std::shared_ptr<const T>&>) {
      read = ReadCounted(connection, sql, kept, params, [&] { return make_reader(kept.value); });
    } else {
      read = ReadCounted(connection, sql, kept, params, make_reader);
    }
    Store(key, kept, read);
    return Kept<T>(std::move(read.value));
  }

  const std::size_t limit_;
  std::mutex mutex_;
  std::map<std::string, Counted<T>> slots_;
};

}  // namespace pelko
