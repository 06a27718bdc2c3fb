// src/reservations/reservation_list_links.cpp: users and items kept behind their counters, each
// found by its NOCASE key.
#include "reservations/reservation_list_links.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/db/connection.h"

namespace pelko::reservations {
namespace {

// The first column is the counter; the table's rows follow only when it differs from the kept
// one (?1): their ids start past every id then. A Null ID: no row (or the rows were kept).
constexpr std::string_view kUsersSql =
    "SELECT c.Users, u.ID, trim(ifnull(u.Lastname, '') || ', ' || ifnull(u.Firstname, '') || ' ' || "
    "ifnull(u.Middlename, '')) FROM Table_Changes c LEFT JOIN Users u ON u.ID > "
    "CASE WHEN c.Users = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END ORDER BY c.rowid, u.ID";
// Only a sign stored as text equals a row's sign (a row's sign is text or Null).
constexpr std::string_view kItemsSql =
    "SELECT c.Aircrafts, a.ID, a.Sign FROM Table_Changes c LEFT JOIN Aircrafts a ON a.ID > "
    "CASE WHEN c.Aircrafts = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END "
    "AND typeof(a.Sign) = 'text' ORDER BY c.rowid, a.ID";
struct KeptIds {
  std::mutex mutex;
  Counted<IdsByText> slot;
};
// One of each per database file.
struct KeptUserIds : KeptIds {};
struct KeptItemIds : KeptIds {};

class IdsReader {
 public:
  // Rows come by ID: the first of a text keeps its place.
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;
    const std::string_view text = row.Text(2);
    const long long first = ids_->ids.try_emplace(db::NoCaseKey(text), row.Integer(1)).first->second;
    ids_->as_stored.try_emplace(std::string(text), first);
  }
  std::shared_ptr<const IdsByText> Finish() { return std::move(ids_); }

 private:
  std::shared_ptr<IdsByText> ids_ = std::make_shared<IdsByText>();
};

Kept<IdsByText> ReadIds(KeptIds& kept, db::Connection& connection, std::string_view sql, SnapshotCounter by) {
  return ReadKept(
      kept.mutex, kept.slot, connection, sql, {}, [] { return IdsReader(); }, by);
}

}  // namespace

std::optional<long long> IdsByText::Of(const vb::Variant& value) const {
  if (!value.IsText()) return std::nullopt;
  if (const auto stored = as_stored.find(value.TextValue()); stored != as_stored.end()) return stored->second;
  const auto found = ids.find(db::NoCaseKey(value.TextValue()));
  if (found == ids.end()) return std::nullopt;
  return found->second;
}

Kept<IdsByText> ReadUserIds(db::Connection& connection, const CounterSnapshot* counters) {
  return ReadIds(db::SharedWithFile<KeptUserIds>(connection), connection, kUsersSql, {counters, "Users"});
}

Kept<IdsByText> ReadItemIds(db::Connection& connection, const CounterSnapshot* counters) {
  return ReadIds(db::SharedWithFile<KeptItemIds>(connection), connection, kItemsSql, {counters, "Aircrafts"});
}

}  // namespace pelko::reservations
