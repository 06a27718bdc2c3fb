// src/reservations/reservation_list_order.cpp: a searched list's ids in order behind the change counter.
#include "reservations/reservation_list_order.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "frame/counted_read.h"
#include "platform/db/connection.h"

namespace pelko::reservations {
namespace {

// Lists a file keeps at most; one more starts the kept set afresh. Each holds at most one id per
// reservation, so the kept ids are at most this many times the table's rows.
constexpr std::size_t kMaxLists = 16;

// The first column is the counter. The listed rows join a gate that is empty when the counter
// equals the kept one (?1), so that neither the rows nor the search index are read then; the
// counter's row comes alone then (and for a list without rows). Each listed row carries its place
// in the list's order and the highest queue position up to it (both in one pass over the rows in
// that order): the last place is the list's count, its highest position the list's. The
// condition's values follow from ?2 on.
constexpr std::string_view kOrderedHead =
    "SELECT c.Counter, o.p, o.ID, o.m FROM Reservation_Changes c LEFT JOIN (SELECT row_number() OVER w AS p, ID, "
    "max(QueueNr) OVER (w ROWS UNBOUNDED PRECEDING) AS m "
    "FROM (SELECT 1 AS Gate FROM Reservation_Changes WHERE Counter IS NOT ?1 LIMIT 1) CROSS JOIN Reservations "
    "WHERE (";
constexpr std::string_view kOrderedWindow = ") WINDOW w AS (";

struct KeptOrderedLists {
  CountedSlots<OrderedList> slots{kMaxLists};
};

// The ids of plain lists, each with the counter it stands for.
struct KeptListIds {
  std::mutex mutex;
  std::map<std::string, Counted<std::vector<long long>>> lists;
};

// The condition, its values (each with its kind) and the order.
std::string KeyOf(const SqlCondition& where, std::string_view order) {
  return std::string(order) + '\x1e' + ConditionKey(where);
}

class OrderedReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;  // the counter's row alone: no rows listed
    const long long place = row.Integer(1);
    placed_.emplace_back(place, row.Integer(2));
    if (place > list_.records) {
      list_.records = place;
      list_.highest_queue = row.Value(3);
    }
  }
  std::shared_ptr<const OrderedList> Finish() {
    list_.ids.assign(static_cast<std::size_t>(list_.records), 0);
    for (const auto& [place, id] : placed_) {
      if (place >= 1) list_.ids[static_cast<std::size_t>(place - 1)] = id;
    }
    return std::make_shared<const OrderedList>(std::move(list_));
  }

 private:
  OrderedList list_;
  std::vector<std::pair<long long, long long>> placed_;  // (place, id) as the rows come
};

}  // namespace

Kept<OrderedList> ReadOrderedList(db::Connection& connection, const SqlCondition& where, std::string_view order) {
  constexpr std::string_view kWhere = " WHERE ";
  const std::string condition = where.text.starts_with(kWhere) ? where.text.substr(kWhere.size()) : where.text;
  const std::string sql =
      std::string(kOrderedHead) + condition + std::string(kOrderedWindow) + std::string(order.substr(1)) + ")) o";
  return db::SharedWithFile<KeptOrderedLists>(connection)
      .slots.Read(KeyOf(where, order), connection, sql, where.parameters, [] { return OrderedReader(); });
}

Kept<std::vector<long long>> ReadListIds(db::Connection& connection, const SqlCondition& where, std::string_view order,
                                         long long counter) {
  KeptListIds& kept = db::SharedWithFile<KeptListIds>(connection);
  const std::string key = KeyOf(where, order);
  {
    std::lock_guard<std::mutex> guard(kept.mutex);
    if (const auto found = kept.lists.find(key); found != kept.lists.end() && found->second.counter == counter) {
      return Kept<std::vector<long long>>(found->second.value);
    }
  }
  // Read after the count: the ids are of the counter's state or a later one, never an earlier.
  auto ids = std::make_shared<std::vector<long long>>();
  connection.ForEachRow("SELECT ID FROM Reservations" + where.text + std::string(order), where.parameters,
                        [&](const db::RowView& row) { ids->push_back(row.Integer(0)); });
  std::shared_ptr<const std::vector<long long>> read = std::move(ids);
  std::lock_guard<std::mutex> guard(kept.mutex);
  if (kept.lists.size() >= kMaxLists && !kept.lists.contains(key)) kept.lists.clear();
  kept.lists[key] = {counter, read};
  return Kept<std::vector<long long>>(std::move(read));
}

std::string IdsJson(const std::vector<long long>& ids, long long first, long long count) {
  const long long size = static_cast<long long>(ids.size());
  const long long begin = std::clamp(first, 0LL, size);
  const long long end = std::clamp(first + std::max(0LL, count), begin, size);
  std::string json = "[";
  for (long long at = begin; at < end; ++at) {
    if (at > begin) json += ',';
    json += std::to_string(ids[static_cast<std::size_t>(at)]);
  }
  return json + "]";
}

}  // namespace pelko::reservations
