// src/reservations/booking_queue.cpp: booking stamps, OverlapCondition and the queue recomputation.
//
// The queue places are computed per item in one sweep over the rows in booking order (stamp, then
// id): a count of the earlier overlapping rows from two Fenwick trees over the period bounds, and
// the earliest overlapping row from a static minimum query, both O(log n) per row.
#include "reservations/booking_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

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

// Row x meets the period of row r as OverlapCondition(r.start, r.end) tests it.
bool MeetsPeriodOf(const QueueRow& x, const QueueRow& r) {
  const long long s = *r.start, e = *r.end;
  return (s <= *x.start && *x.start <= e) || (s <= *x.end && *x.end <= e) || (*x.start < s && *x.end > e);
}

bool InQueue(const QueueRow& row) { return row.item && row.start && row.end && row.stamp; }

// The places of one item's rows, `order` holding their indexes in booking order.
void PlaceItem(std::span<const QueueRow> rows, const std::vector<std::size_t>& order,
               std::vector<QueuePlace>& places) {
  const std::size_t n = order.size();
  // Rank r = position in booking order; tie_start[r] = first rank of the rows with r's stamp.
  std::vector<std::size_t> tie_start(n);
  for (std::size_t r = 0; r < n; ++r) {
    tie_start[r] = (r > 0 && *rows[order[r]].stamp == *rows[order[r - 1]].stamp) ? tie_start[r - 1] : r;
  }
  std::vector<long long> earlier(n, 0);
  std::vector<std::size_t> first(n, SuffixMinTree::kNone);  // rank of the first earlier overlapping row

  std::vector<std::size_t> regular, reversed;  // ranks of rows with start <= end, and the others
  for (std::size_t r = 0; r < n; ++r) {
    const QueueRow& row = rows[order[r]];
    (*row.start <= *row.end ? regular : reversed).push_back(r);
  }

  std::vector<long long> bounds;
  for (std::size_t r : regular) {
    bounds.push_back(*rows[order[r]].start);
    bounds.push_back(*rows[order[r]].end);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  auto index_of = [&](long long value) {
    return static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), value) - bounds.begin());
  };
  auto index_after = [&](long long value) {
    return static_cast<std::size_t>(std::upper_bound(bounds.begin(), bounds.end(), value) - bounds.begin());
  };

  // Counts among regular rows: the rows booked strictly earlier that overlap are all inserted ones
  // less those that end before the start or start after the end (disjoint for regular periods).
  {
    CountTree starts(bounds.size()), ends(bounds.size());
    long long inserted = 0;
    for (std::size_t k = 0; k < regular.size();) {
      std::size_t tie_end = k;
      while (tie_end < regular.size() && tie_start[regular[tie_end]] == tie_start[regular[k]]) ++tie_end;
      for (std::size_t j = k; j < tie_end; ++j) {
        const QueueRow& row = rows[order[regular[j]]];
        const long long before = ends.CountBelow(index_of(*row.start));
        const long long after = inserted - starts.CountBelow(index_after(*row.end));
        earlier[regular[j]] = inserted - before - after;
      }
      for (std::size_t j = k; j < tie_end; ++j) {
        const QueueRow& row = rows[order[regular[j]]];
        starts.Add(index_of(*row.start));
        ends.Add(index_of(*row.end));
        ++inserted;
      }
      k = tie_end;
    }
  }

  // The first overlapping regular row of each regular row over all ranks: rows with
  // start <= end_r and end >= start_r. It is an earlier one exactly when it lies before r's ties.
  {
    std::vector<std::size_t> by_start = regular, by_end = regular;
    std::sort(by_start.begin(), by_start.end(),
              [&](std::size_t a, std::size_t b) { return *rows[order[a]].start < *rows[order[b]].start; });
    std::sort(by_end.begin(), by_end.end(),
              [&](std::size_t a, std::size_t b) { return *rows[order[a]].end < *rows[order[b]].end; });
    SuffixMinTree tree(bounds.size());
    std::size_t next = 0;
    for (std::size_t r : by_end) {
      const QueueRow& row = rows[order[r]];
      while (next < by_start.size() && *rows[order[by_start[next]]].start <= *row.end) {
        tree.Lower(index_of(*rows[order[by_start[next]]].end), by_start[next]);
        ++next;
      }
      const std::size_t found = tree.MinFrom(index_of(*row.start));
      if (found < tie_start[r]) first[r] = found;
    }
  }

  // Rows whose start lies after their end, one by one: as the row tested and as the row ahead.
  auto compare = [&](std::size_t x, std::size_t r) {
    if (*rows[order[x]].stamp < *rows[order[r]].stamp && MeetsPeriodOf(rows[order[x]], rows[order[r]])) {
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
    QueuePlace& place = places[order[r]];
    place.queue_nr = 1 + earlier[r];
    place.queue_ref_id = first[r] == SuffixMinTree::kNone ? rows[order[r]].id : rows[order[first[r]]].id;
  }
}

std::optional<long long> WholeOrNone(const vb::Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return std::nullopt;
  return static_cast<long long>(std::llround(vb::CDbl(value)));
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
  std::vector<std::size_t> queued;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    places[i] = {1, rows[i].id};
    if (InQueue(rows[i])) queued.push_back(i);
  }
  std::sort(queued.begin(), queued.end(), [&](std::size_t a, std::size_t b) {
    const QueueRow& x = rows[a];
    const QueueRow& y = rows[b];
    if (*x.item != *y.item) return *x.item < *y.item;
    if (*x.stamp != *y.stamp) return *x.stamp < *y.stamp;
    return x.id < y.id;
  });
  for (std::size_t k = 0; k < queued.size();) {
    std::size_t end = k;
    while (end < queued.size() && *rows[queued[end]].item == *rows[queued[k]].item) ++end;
    PlaceItem(rows, std::vector<std::size_t>(queued.begin() + k, queued.begin() + end), places);
    k = end;
  }
  return places;
}

long long QueueRecompute(db::Connection& connection) {
  std::optional<db::Transaction> own;
  if (!connection.InTransaction()) own.emplace(connection.BeginTransaction());

  // Rows whose Sign compares equal (as the database compares text) share one item number.
  db::Recordset stored = connection.Execute(
      "SELECT ID, CASE WHEN Sign IS NULL THEN NULL ELSE DENSE_RANK() OVER (ORDER BY Sign) END AS Item, "
      "CAST(strftime('%s', Date_Start) AS INTEGER) AS StartSecond, "
      "CAST(strftime('%s', Date_End) AS INTEGER) AS EndSecond, QTimer, QueueNr, QueueRefId FROM Reservations");
  std::vector<QueueRow> rows;
  std::vector<std::pair<vb::Variant, vb::Variant>> current;
  rows.reserve(static_cast<std::size_t>(stored.RecordCount()));
  for (; !stored.Eof(); stored.MoveNext()) {
    QueueRow row;
    row.id = *WholeOrNone(stored.Field(0));
    row.item = WholeOrNone(stored.Field(1));
    row.start = WholeOrNone(stored.Field(2));
    row.end = WholeOrNone(stored.Field(3));
    const vb::Variant stamp = stored.Field(4);
    if (!stamp.IsNull()) row.stamp = vb::CDbl(stamp);
    rows.push_back(row);
    current.emplace_back(stored.Field(5), stored.Field(6));
  }
  stored.Close();

  const std::vector<QueuePlace> places = ComputeQueue(rows);
  long long written = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [nr, ref] = current[i];
    const bool same = !nr.IsNull() && !ref.IsNull() && WholeOrNone(nr) == places[i].queue_nr &&
                      WholeOrNone(ref) == places[i].queue_ref_id;
    if (same) continue;
    connection.Execute("UPDATE Reservations SET QueueNr = ?, QueueRefId = ? WHERE ID = ?", places[i].queue_nr,
                       places[i].queue_ref_id, rows[i].id);
    ++written;
  }
  if (own) own->Commit();
  return written;
}

}  // namespace pelko::reservations
