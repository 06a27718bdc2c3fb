// src/reservations/queue_upkeep.cpp: the queue step of every change that deletes or moves reservations.
#include "reservations/queue_upkeep.h"

#include <algorithm>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/booking_queue.h"

namespace pelko::reservations {

// Brackets a change to reservations: Before records who waits for the affected items, the caller
// makes its change, then Settle recomputes those same queues and promotes whoever moved up, all
// within one transaction.
QueueUpkeep QueueUpkeep::Before(db::Connection& connection, std::vector<std::string> items) {
  for (std::string& item : items) item = TrimBlanks(item);
  // Trimming first turns blank signs into empty ones, and sorting brings duplicates together,
  // since unique drops only neighbours.
  std::erase(items, std::string());
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  QueueSnapshot snapshot = QueueSnapshot::Take(connection, items);
  return QueueUpkeep(std::move(items), std::move(snapshot));
}

std::vector<long long> QueueUpkeep::Settle(db::Connection& connection, std::string_view actor_name) const {
  const QueueRecomputation recomputed = RecomputeQueues(connection, items_);
  return PromoteWaiting(connection, snapshot_, recomputed.now_holding, actor_name);
}

std::vector<std::string> ItemsOfReservations(db::Connection& connection, std::string_view where,
                                             const std::vector<vb::Variant>& values) {
  std::vector<std::string> items;
  // The condition joins the SQL as text, its values bound; a top-level OR needs parentheses,
  // because AND binds tighter. Null signs drop out too. Deleted rows yield no sign, so ask before
  // deleting.
  db::Recordset signs =
      connection.ExecuteWith("SELECT DISTINCT Sign FROM Reservations WHERE " + std::string(where) + " AND Sign <> ''",
                             values);
  for (; !signs.Eof(); signs.MoveNext()) items.push_back(signs.Field("Sign").ToText());
  signs.Close();
  return items;
}

}  // namespace pelko::reservations
