// src/reservations/reservation_list_count.cpp: the list's kept counts behind the change counter.
#include "reservations/reservation_list_count.h"

#include <memory>
#include <string>

#include "frame/counted_read.h"
#include "platform/db/connection.h"

namespace pelko::reservations {
namespace {

static_assert(kKeptIdsAtMost == 2000, "the count statement names the bound");

// Conditions a file keeps at most; one more starts the kept set afresh.
constexpr std::size_t kMaxConditions = 64;

// The count behind the counter (the 2000 is kKeptIdsAtMost): the first column is the counter; each
// count joins the rows to a gate that is empty when the counter equals the kept one (?1), so that
// neither the rows nor the search index are read then. The condition's values follow from ?2 on.
constexpr std::string_view kCountedSql =
    "SELECT c.Counter, s.n, s.m, s.t, s.i FROM Reservation_Changes c, (SELECT count(*) AS n, max(QueueNr) AS m, "
    "CASE WHEN count(*) <= 2000 THEN json_group_array(ID) END AS i, "
    "(SELECT count(*) FROM (SELECT 1 AS Gate FROM Reservation_Changes WHERE Counter IS NOT ?1 LIMIT 1) "
    "CROSS JOIN Reservations) AS t "
    "FROM (SELECT 1 AS Gate FROM Reservation_Changes WHERE Counter IS NOT ?1 LIMIT 1) CROSS JOIN Reservations "
    "WHERE (";

// The counts kept per condition, by its text and values.
struct KeptListCounts {
  CountedSlots<ListCount> slots{kMaxConditions};
};

class CountReader {
 public:
  void Add(const db::RowView& row) {
    if (!row.IsNull(0)) count_.counter = row.Integer(0);
    count_.records = row.Integer(1);
    count_.highest_queue = row.Value(2);
    count_.table_rows = row.Integer(3);
    if (!row.IsNull(4)) count_.ids = row.Text(4);
  }
  std::shared_ptr<const ListCount> Finish() { return std::make_shared<const ListCount>(count_); }

 private:
  ListCount count_;
};

}  // namespace

ListCount CountList(db::Connection& connection, const SqlCondition& where) {
  constexpr std::string_view kWhere = " WHERE ";
  const std::string condition = where.text.starts_with(kWhere) ? where.text.substr(kWhere.size()) : where.text;
  const Kept<ListCount> count =
      db::SharedWithFile<KeptListCounts>(connection)
          .slots.Read(ConditionKey(where), connection, std::string(kCountedSql) + condition + ")) s LIMIT 1",
                      where.parameters, [] { return CountReader(); });
  return *count;
}

}  // namespace pelko::reservations
