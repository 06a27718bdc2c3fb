// src/reservations/booking_queue.cpp: booking stamps, OverlapCondition and the queue recomputation.
//
// The queue places are computed per item in one sweep over the rows in booking order (stamp, then
// id): a count of the earlier overlapping rows from two Fenwick trees over the period bounds, and
// the earliest overlapping row from a static minimum query, both O(log n) per row.
#include "reservations/booking_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "frame/data_model/bookkeeping.h"
#include "frame/data_model/queue_changes.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"

namespace pelko::reservations {
namespace {

constexpr double kSecondsPerYear = 31622400.0;  // 366 days
constexpr double kSecondsPerDay = 86400.0;
constexpr double kStampStep = 0.001;  // the timer's resolution

// Counts over positions 0..n-1.
class CountTree {
 public:
  explicit CountTree(std::size_t size) : counts_(size + 1, 0) {}
  void Add(std::size_t position) {
    for (std::size_t i = position + 1; i < counts_.size(); i += i & (~i + 1)) ++counts_[i];
  }
  // Entries at positions below `limit`.
  long long CountBelow(std::size_t limit) const {
    long long total = 0;
    for (std::size_t i = limit; i > 0; i -= i & (~i + 1)) total += counts_[i];
    return total;
  }

 private:
  std::vector<long long> counts_;
};

// Minimum over positions limit..n-1 of values that only ever decrease.
class SuffixMinTree {
 public:
  explicit SuffixMinTree(std::size_t size) : size_(size), mins_(size + 1, kNone) {}
  void Lower(std::size_t position, std::size_t value) {
    for (std::size_t i = size_ - position; i <= size_; i += i & (~i + 1)) mins_[i] = std::min(mins_[i], value);
  }
  std::size_t MinFrom(std::size_t limit) const {
    std::size_t best = kNone;
    for (std::size_t i = size_ - limit; i > 0; i -= i & (~i + 1)) best = std::min(best, mins_[i]);
    return best;
  }
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

 private:
  std::size_t size_;
  std::vector<std::size_t> mins_;
};

// A queued row, copied so that one item's rows lie together in booking order.
struct Entry {
  long long item;
  double stamp;
  long long id;
  long long start;
  long long end;
  std::size_t index;  // the row's place in the input
};

// Entry x meets the period of entry r as OverlapCondition(r.start, r.end) tests it.
bool MeetsPeriodOf(const Entry& x, const Entry& r) {
  return (r.start <= x.start && x.start <= r.end) || (r.start <= x.end && x.end <= r.end) ||
         (x.start < r.start && x.end > r.end);
}

// The places of one item's entries, given in booking order (rank r = position).
void PlaceItem(std::span<const Entry> e, std::vector<QueuePlace>& places) {
  const std::size_t n = e.size();
  // tie_start[r] = the first rank of the entries with r's stamp.
  std::vector<std::size_t> tie_start(n);
  for (std::size_t r = 0; r < n; ++r) tie_start[r] = (r > 0 && e[r].stamp == e[r - 1].stamp) ? tie_start[r - 1] : r;
  std::vector<long long> earlier(n, 0);
  std::vector<std::size_t> first(n, SuffixMinTree::kNone);  // rank of the first earlier overlapping entry

  std::vector<std::size_t> regular, reversed;  // ranks of entries with start <= end, and the others
  for (std::size_t r = 0; r < n; ++r) (e[r].start <= e[r].end ? regular : reversed).push_back(r);
  const std::size_t m = regular.size();

  // The bounds of the regular entries in ascending order, each tagged 2j (start of regular[j]) or
  // 2j + 1 (its end), and their dense positions.
  std::vector<std::pair<long long, std::size_t>> bounds;
  bounds.reserve(2 * m);
  for (std::size_t j = 0; j < m; ++j) {
    bounds.emplace_back(e[regular[j]].start, 2 * j);
    bounds.emplace_back(e[regular[j]].end, 2 * j + 1);
  }
  std::sort(bounds.begin(), bounds.end());
  std::vector<std::size_t> start_at(m), end_at(m), by_start, by_end;
  by_start.reserve(m);
  by_end.reserve(m);
  std::size_t positions = 0;
  for (std::size_t k = 0; k < bounds.size(); ++k) {
    if (k > 0 && bounds[k].first != bounds[k - 1].first) ++positions;
    const std::size_t j = bounds[k].second / 2;
    if (bounds[k].second % 2 == 0) {
      start_at[j] = positions;
      by_start.push_back(j);
    } else {
      end_at[j] = positions;
      by_end.push_back(j);
    }
  }
  positions = bounds.empty() ? 0 : positions + 1;

  // Counts among regular entries: the entries booked strictly earlier that overlap are all inserted
  // ones less those that end before the start or start after the end (disjoint for regular periods).
  {
    CountTree starts(positions), ends(positions);
    long long inserted = 0;
    for (std::size_t k = 0; k < m;) {
      std::size_t tie_end = k;
      while (tie_end < m && tie_start[regular[tie_end]] == tie_start[regular[k]]) ++tie_end;
      for (std::size_t j = k; j < tie_end; ++j) {
        const long long before = ends.CountBelow(start_at[j]);
        const long long after = inserted - starts.CountBelow(end_at[j] + 1);
        earlier[regular[j]] = inserted - before - after;
      }
      for (std::size_t j = k; j < tie_end; ++j) {
        starts.Add(start_at[j]);
        ends.Add(end_at[j]);
        ++inserted;
      }
      k = tie_end;
    }
  }

  // The first overlapping regular entry of each regular entry over all ranks: entries with
  // start <= end_r and end >= start_r. It is an earlier one exactly when it lies before r's ties.
  {
    SuffixMinTree tree(positions);
    std::size_t next = 0;
    for (std::size_t j : by_end) {
      while (next < m && start_at[by_start[next]] <= end_at[j]) {
        tree.Lower(end_at[by_start[next]], regular[by_start[next]]);
        ++next;
      }
      const std::size_t found = tree.MinFrom(start_at[j]);
      if (found < tie_start[regular[j]]) first[regular[j]] = found;
    }
  }

  // Entries whose start lies after their end, one by one: as the entry tested and as the one ahead.
  auto compare = [&](std::size_t x, std::size_t r) {
    if (e[x].stamp < e[r].stamp && MeetsPeriodOf(e[x], e[r])) {
      ++earlier[r];
      first[r] = std::min(first[r], x);
    }
  };
  for (std::size_t x : reversed) {
    for (std::size_t r = 0; r < n; ++r) compare(x, r);
  }
  for (std::size_t r : reversed) {
    for (std::size_t x : regular) compare(x, r);
  }

  for (std::size_t r = 0; r < n; ++r) {
    places[e[r].index] = {1 + earlier[r], first[r] == SuffixMinTree::kNone ? e[r].id : e[first[r]].id};
  }
}

// A date/time in whole seconds.
std::optional<long long> Seconds(const std::optional<vb::DateTime>& date) {
  if (!date) return std::nullopt;
  return std::llround(date->serial * kSecondsPerDay);
}

// Hashes std::string and std::string_view alike, for look-ups by a view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The columns that the recomputation reads of every row it places.
constexpr std::string_view kQueueRowsSql =
    "SELECT ID, Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId FROM Reservations";

// Items named in one statement (well below SQLite's limit of bound values).
constexpr std::size_t kItemsPerStatement = 200;

// A span of time in whole seconds, bounds included.
struct Span {
  long long first = 0;
  long long last = 0;
};

// Places the rows that `sql` (kQueueRowsSql with a condition) selects and writes those whose places
// change. Without `exact`, the statement takes whole items; with it, the statement takes every row
// that meets a row meeting `exact`, and only the rows that meet `exact` (or queue with none) are
// written: the others may lack rows they wait behind.
void RecomputeRows(db::Connection& connection, const std::string& sql, std::span<const vb::Variant> parameters,
                   QueueRecomputation& result, const std::optional<Span>& exact = std::nullopt) {
  std::vector<QueueRow> rows;
  std::vector<std::pair<std::optional<long long>, std::optional<long long>>> current;  // QueueNr, QueueRefId
  // Rows whose Sign compares equal as the database compares text share one item number.
  std::unordered_map<std::string, long long> items;
  std::unordered_map<std::string, long long, TextHash, std::equal_to<>> item_of_sign;
  auto optional_integer = [](const db::RowView& row, int column) {
    return row.IsNull(column) ? std::nullopt : std::optional<long long>(row.Integer(column));
  };
  connection.ForEachRow(sql, parameters, [&](const db::RowView& row) {
    QueueRow entry{row.Integer(0), std::nullopt, Seconds(row.Date(2)), Seconds(row.Date(3)), std::nullopt};
    if (!row.IsNull(1)) {
      const std::string_view sign = row.Text(1);
      auto found = item_of_sign.find(sign);
      if (found == item_of_sign.end()) {
        const long long item = items.try_emplace(db::NoCaseKey(sign), items.size()).first->second;
        found = item_of_sign.emplace(std::string(sign), item).first;
      }
      entry.item = found->second;
    }
    if (!row.IsNull(4)) entry.stamp = row.Real(4);
    rows.push_back(entry);
    current.emplace_back(optional_integer(row, 5), optional_integer(row, 6));
  });

  const std::vector<QueuePlace> places = ComputeQueue(rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (current[i].first == places[i].queue_nr && current[i].second == places[i].queue_ref_id) continue;
    const QueueRow& row = rows[i];
    const bool queued = row.item && row.start && row.end && row.stamp;
    if (exact && queued && (*row.start > exact->last || *row.end < exact->first)) continue;
    connection.Execute("UPDATE Reservations SET QueueNr = ?, QueueRefId = ? WHERE ID = ?", places[i].queue_nr,
                       places[i].queue_ref_id, rows[i].id);
    ++result.written;
    if (places[i].queue_nr == 1 && current[i].first != 1) result.now_holding.push_back(rows[i].id);
  }
}

// The rows of an item that the window cannot place by their stored text (see
// seed/sql/11_queue_change_periods.sql, whose index Reservations_Queue_Odd holds just them).
constexpr std::string_view kOddRowsSql =
    "SELECT Date_Start, Date_End, QTimer FROM Reservations INDEXED BY Reservations_Queue_Odd WHERE Sign = ? AND "
    "NOT (typeof(Date_Start) = 'text' AND typeof(Date_End) = 'text' AND Date_Start GLOB "
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND Date_End GLOB "
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND Date_Start <= Date_End)";

// The longest period of an item in days (index Reservations_Queue_Span).
constexpr std::string_view kLongestSql =
    "SELECT max(julianday(Date_End) - julianday(Date_Start)) FROM Reservations WHERE Sign = ?";

// The rows of an item that meet a period starting in a range: its bounds in stored text.
constexpr std::string_view kWindowCondition = " WHERE Sign = ? AND Date_Start BETWEEN ? AND ? AND Date_End >= ?";

// Room added to the longest period against the rounding of day fractions.
constexpr long long kSpanMargin = 60;
// A window wider than this (periods of years) places the item whole, and keeps its bounds within
// the dates the stored text can hold.
constexpr long long kLongestWindow = 3660LL * 86400;

vb::Variant AtSecond(long long seconds) {
  return vb::Variant(vb::DateTime{static_cast<double>(seconds) / kSecondsPerDay});
}

// The item's longest period in whole seconds with a margin against the rounding of day fractions;
// nothing when the window cannot be used: periods of years, or a row with a stamp whose dates the
// window cannot compare as text (`with_stamp`: only those count; else every such row).
std::optional<long long> LongestPeriod(db::Connection& connection, const std::string& sign, bool with_stamp) {
  const vb::Variant item[] = {vb::Variant(sign)};
  bool odd = false;
  connection.ForEachRow(kOddRowsSql, item, [&odd, with_stamp](const db::RowView& row) {
    if (!with_stamp || (!row.IsNull(0) && !row.IsNull(1) && !row.IsNull(2))) odd = true;
  });
  if (odd) return std::nullopt;
  long long longest = 0;
  connection.ForEachRow(kLongestSql, item, [&longest](const db::RowView& row) {
    if (!row.IsNull(0)) longest = std::max(0LL, std::llround(row.Real(0) * kSecondsPerDay));
  });
  longest += kSpanMargin;
  if (longest > kLongestWindow) return std::nullopt;
  return longest;
}

// Whether window bounds lie within the dates the stored text holds as four-digit years.
bool WithinWindowDates(long long lowest, long long highest) {
  const double earliest = vb::DateSerial(1000, 1, 1).serial * kSecondsPerDay;
  const double latest = vb::DateSerial(9000, 1, 1).serial * kSecondsPerDay;
  return static_cast<double>(lowest) >= earliest && static_cast<double>(highest) <= latest;
}

// Places the rows of item `sign` that meet `span` (the changes' periods), reading only the rows
// that can meet them: a row meets the span only if it starts at most the item's longest period
// before it, and the rows it waits behind meet the row. Gives false, writing nothing, when the
// item holds a row the window cannot place by its stored text or periods too long for it.
bool RecomputeWindow(db::Connection& connection, const std::string& sign, Span span, QueueRecomputation& result) {
  const std::optional<long long> found = LongestPeriod(connection, sign, true);
  if (!found) return false;
  const long long longest = *found;
  const long long lowest = span.first - 2 * longest;
  const long long highest = span.last + longest;
  if (!WithinWindowDates(lowest, highest)) return false;
  // The rows meeting the span lie within [first - longest, last + longest]; every row that meets
  // one of them ends in it or after and starts at most `longest` before it.
  const vb::Variant parameters[] = {vb::Variant(sign), AtSecond(lowest), AtSecond(highest),
                                    AtSecond(span.first - longest)};
  RecomputeRows(connection, std::string(kQueueRowsSql) + std::string(kWindowCondition), parameters, result, span);
  return true;
}

// An item to place: its sign and, when the record tells it, the span of the periods changed.
struct ItemToPlace {
  std::string sign;
  std::optional<Span> span;
};

// The items the record names and `named`, each once (signs compared as the database compares
// text), with the span the record of periods gives; named items that the record does not name
// are placed whole.
std::vector<ItemToPlace> ItemsToPlace(db::Connection& connection, std::span<const std::string> named,
                                      bool with_periods) {
  std::map<std::string, ItemToPlace> items;
  connection.ForEachRow("SELECT Sign FROM Queue_Changes", {}, [&](const db::RowView& row) {
    items.try_emplace(db::NoCaseKey(row.Text(0)), ItemToPlace{std::string(row.Text(0)), std::nullopt});
  });
  if (with_periods) {
    connection.ForEachRow("SELECT Sign, First, Last FROM Queue_Change_Periods", {}, [&](const db::RowView& row) {
      const auto found = items.find(db::NoCaseKey(row.Text(0)));
      const std::optional<long long> first = Seconds(row.Date(1));
      const std::optional<long long> last = Seconds(row.Date(2));
      if (found != items.end() && first && last) found->second.span = Span{*first, *last};
    });
  }
  for (const std::string& sign : named) {
    items.try_emplace(db::NoCaseKey(sign), ItemToPlace{sign, std::nullopt});
  }
  std::vector<ItemToPlace> result;
  result.reserve(items.size());
  for (auto& [key, item] : items) result.push_back(std::move(item));
  return result;
}

}  // namespace

double QueueTimestamp(vb::DateTime now) {
  const double seconds = (now.serial - std::floor(now.serial)) * kSecondsPerDay;
  const double milliseconds = std::round(seconds * 1000.0) / 1000.0;
  return vb::Year(now) * kSecondsPerYear + vb::DayOfYear(now) * kSecondsPerDay + milliseconds;
}

double BookingStamps::Next() {
  if (!last_) {
    db::Recordset highest = connection_.Execute("SELECT MAX(QTimer) AS Highest FROM Reservations");
    const vb::Variant value = highest.Field("Highest");
    if (!value.IsNull()) last_ = vb::CDbl(value);
  }
  double stamp = QueueTimestamp(vb::Now());
  if (last_ && stamp < *last_ + kStampStep) stamp = *last_ + kStampStep;
  last_ = stamp;
  return stamp;
}

SqlCondition OverlapCondition(vb::DateTime start, vb::DateTime end) {
  return {"((Date_Start BETWEEN ? AND ?) OR (Date_End BETWEEN ? AND ?) OR (Date_Start < ? AND Date_End > ?))",
          {start, end, start, end, start, end}};
}

std::vector<QueuePlace> ComputeQueue(std::span<const QueueRow> rows) {
  std::vector<QueuePlace> places(rows.size());
  std::vector<Entry> queued;
  queued.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QueueRow& row = rows[i];
    places[i] = {1, row.id};
    if (row.item && row.start && row.end && row.stamp)
      queued.push_back({*row.item, *row.stamp, row.id, *row.start, *row.end, i});
  }
  // Booking order (the database gives it when asked), then one bucket per item, stably.
  auto booked_before = [](const Entry& x, const Entry& y) {
    return x.stamp != y.stamp ? x.stamp < y.stamp : x.id < y.id;
  };
  if (!std::is_sorted(queued.begin(), queued.end(), booked_before)) {
    std::sort(queued.begin(), queued.end(), booked_before);
  }
  std::unordered_map<long long, std::size_t> bucket_of_item;
  std::vector<std::size_t> bucket_sizes;
  std::vector<std::size_t> bucket(queued.size());
  for (std::size_t k = 0; k < queued.size(); ++k) {
    auto [found, added] = bucket_of_item.try_emplace(queued[k].item, bucket_sizes.size());
    if (added) bucket_sizes.push_back(0);
    bucket[k] = found->second;
    ++bucket_sizes[found->second];
  }
  std::vector<std::size_t> bucket_start(bucket_sizes.size() + 1, 0);
  for (std::size_t b = 0; b < bucket_sizes.size(); ++b) bucket_start[b + 1] = bucket_start[b] + bucket_sizes[b];
  std::vector<Entry> by_item(queued.size());
  std::vector<std::size_t> fill(bucket_start.begin(), bucket_start.end() - 1);
  for (std::size_t k = 0; k < queued.size(); ++k) by_item[fill[bucket[k]]++] = queued[k];
  for (std::size_t b = 0; b < bucket_sizes.size(); ++b) {
    PlaceItem(std::span<const Entry>(by_item).subspan(bucket_start[b], bucket_sizes[b]), places);
  }
  return places;
}

std::set<long long> ItemOverlapIds(db::Connection& connection, const std::string& item, vb::DateTime start,
                                   vb::DateTime end, const vb::Variant& queue_nr) {
  std::set<long long> ids;
  const SqlCondition overlap = OverlapCondition(start, end);
  auto read = [&](std::string_view rows, std::vector<vb::Variant> parameters) {
    parameters.insert(parameters.end(), overlap.parameters.begin(), overlap.parameters.end());
    // "+QueueNr" keeps the place out of the index choice.
    connection.ForEachRow(std::string(rows) + " AND +QueueNr <= ? AND " + overlap.text, parameters,
                          [&ids](const db::RowView& row) { ids.insert(row.Integer(0)); });
  };
  const std::optional<long long> longest =
      data_model::HasQueueChangePeriods(connection) ? LongestPeriod(connection, item, false) : std::nullopt;
  const std::optional<long long> from = Seconds(start);
  const std::optional<long long> to = Seconds(end);
  const long long first = std::min(*from, *to);
  const long long last = std::max(*from, *to);
  if (!longest || !WithinWindowDates(first - *longest, last)) {
    read("SELECT ID FROM Reservations WHERE Sign = ?", {vb::Variant(item), queue_nr});
    return ids;
  }
  // A row whose dates compare as text and that meets the period starts at most the longest period
  // before it and ends within it or after; the item holds no other rows (LongestPeriod).
  read("SELECT ID FROM Reservations WHERE Sign = ? AND Date_Start BETWEEN ? AND ? AND Date_End >= ?",
       {vb::Variant(item), AtSecond(first - *longest), AtSecond(last), AtSecond(first), queue_nr});
  return ids;
}

long long QueueRecompute(db::Connection& connection) { return RecomputeQueues(connection, {}).written; }

long long QueueRecompute(db::Connection& connection, std::span<const std::string> items) {
  return RecomputeQueues(connection, items).written;
}

QueueRecomputation RecomputeQueues(db::Connection& connection, std::span<const std::string> items) {
  std::optional<db::Transaction> own;
  if (!connection.InTransaction()) own.emplace(connection.BeginTransaction());
  QueueRecomputation result;
  // Another program's writes since the last recomputation name every item.
  data_model::SettleBookkeeping(connection);
  const data_model::QueueRecordTables record = data_model::FindQueueRecord(connection);
  if (!record.changes) {
    // A database made before the record, or another program dropped it: every queue, the handle's
    // triggers that would write the record set aside until it is made again.
    data_model::EnsureHandleTriggers(connection);
    RecomputeRows(connection, std::string(kQueueRowsSql), {}, result);
    if (record.periods) connection.Execute("DELETE FROM Queue_Change_Periods");
  } else {
    // An item with a recorded span: the rows that meet it; the others whole.
    std::vector<std::string> changed;
    for (const ItemToPlace& item : ItemsToPlace(connection, items, record.periods)) {
      if (!item.span || !RecomputeWindow(connection, item.sign, *item.span, result)) changed.push_back(item.sign);
    }
    // Whole items per statement, so each statement's rows hold the whole queues they place.
    for (std::size_t first = 0; first < changed.size(); first += kItemsPerStatement) {
      const std::size_t count = std::min(kItemsPerStatement, changed.size() - first);
      std::string sql = std::string(kQueueRowsSql) + " WHERE Sign IN (?";
      for (std::size_t k = 1; k < count; ++k) sql += ", ?";
      sql += ")";
      std::vector<vb::Variant> parameters;
      for (std::size_t k = first; k < first + count; ++k) parameters.emplace_back(changed[k]);
      RecomputeRows(connection, sql, parameters, result);
    }
    // A row without an item waits for nothing; such rows are few, and their index finds them.
    connection.Execute(
        "UPDATE Reservations SET QueueNr = 1, QueueRefId = ID WHERE Sign IS NULL AND "
        "(QueueNr IS NOT 1 OR QueueRefId IS NOT ID)");
    result.written += connection.RowsAffected();
    // This transaction holds the only writer: what the record named, and what the writes above
    // added to it, is placed now.
    connection.Execute("DELETE FROM Queue_Changes");
    if (record.periods) connection.Execute("DELETE FROM Queue_Change_Periods");
  }
  if (own) own->Commit();
  std::sort(result.now_holding.begin(), result.now_holding.end());
  return result;
}

}  // namespace pelko::reservations
