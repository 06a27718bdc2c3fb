// src/reservations/reservation_list_links.cpp: users, items and events kept behind their
// counters, each found by its NOCASE key.
#include "reservations/reservation_list_links.h"

#include <memory>
#include <mutex>
#include <utility>

#include "frame/colours.h"
#include "frame/stored_text.h"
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
// Only a name stored as text equals a row's event (a row's event is text or Null).
constexpr std::string_view kEventsSql =
    "SELECT c.Counter, e.ID, e.Event, e.Color FROM Event_Changes c LEFT JOIN Events e ON e.ID > "
    "CASE WHEN c.Counter = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END "
    "AND typeof(e.Event) = 'text' ORDER BY c.rowid, e.ID";
// The ink of no event, or of an event without a colour.
const std::string& Black() {
  static const std::string black = "#000000";
  return black;
}
struct KeptIds {
  std::mutex mutex;
  Counted<IdsByText> slot;
};
// One of each per database file.
struct KeptUserIds : KeptIds {};
struct KeptItemIds : KeptIds {};
struct KeptEvents {
  std::mutex mutex;
  Counted<EventsByName> slot;
};

// Rows come by ID: the first of a text keeps its place. Whether `id` is the first of its text.
bool AddFirst(IdsByText& ids, long long id, std::string_view text) {
  const long long first = ids.ids.try_emplace(db::NoCaseKey(text), id).first->second;
  ids.as_stored.try_emplace(std::string(text), first);
  return first == id;
}

class IdsReader {
 public:
  void Add(const db::RowView& row) {
    if (!row.IsNull(1)) AddFirst(*ids_, row.Integer(1), row.Text(2));
  }
  std::shared_ptr<const IdsByText> Finish() { return std::move(ids_); }

 private:
  std::shared_ptr<IdsByText> ids_ = std::make_shared<IdsByText>();
};

// The ink of the first event of each name (no later one of that name is ever shown).
class EventsReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;
    const long long id = row.Integer(1);
    if (!AddFirst(events_->ids, id, row.Text(2))) return;
    events_->inks.emplace(id, row.IsNull(3) ? Black() : LegibleInk(ValidColour(TrimBlanks(row.Text(3)))));
  }
  std::shared_ptr<const EventsByName> Finish() { return std::move(events_); }

 private:
  std::shared_ptr<EventsByName> events_ = std::make_shared<EventsByName>();
};

Kept<IdsByText> ReadIds(KeptIds& kept, db::Connection& connection, std::string_view sql, SnapshotCounter by) {
  return ReadKept(
      kept.mutex, kept.slot, connection, sql, {}, [] { return IdsReader(); }, by);
}

}  // namespace

std::optional<long long> IdsByText::Of(const vb::Variant& value) const {
  if (!value.IsText()) return std::nullopt;
  return Of(std::string_view(value.TextValue()));
}

std::optional<long long> IdsByText::Of(std::string_view text) const {
  if (const auto stored = as_stored.find(text); stored != as_stored.end()) return stored->second;
  const auto found = ids.find(db::NoCaseKey(text));
  if (found == ids.end()) return std::nullopt;
  return found->second;
}

const std::string& EventsByName::InkOf(const vb::Variant& event) const {
  std::string converted;
  std::string_view name;
  if (event.IsText()) {
    name = event.TextValue();
  } else if (!event.IsNull()) {
    converted = event.ToText();
    name = converted;
  }
  // Without the spaces around it (the blanks alone, as the database's trim(name, ' ') takes them).
  const std::size_t first = name.find_first_not_of(' ');
  name =
      first == std::string_view::npos ? std::string_view() : name.substr(first, name.find_last_not_of(' ') - first + 1);
  const std::optional<long long> id = ids.Of(name);
  if (!id) return Black();
  const auto ink = inks.find(*id);
  return ink == inks.end() ? Black() : ink->second;
}

Kept<IdsByText> ReadUserIds(db::Connection& connection, const CounterSnapshot* counters) {
  return ReadIds(db::SharedWithFile<KeptUserIds>(connection), connection, kUsersSql, {counters, "Users"});
}

Kept<IdsByText> ReadItemIds(db::Connection& connection, const CounterSnapshot* counters) {
  return ReadIds(db::SharedWithFile<KeptItemIds>(connection), connection, kItemsSql, {counters, "Aircrafts"});
}

Kept<EventsByName> ReadEvents(db::Connection& connection, const CounterSnapshot* counters) {
  KeptEvents& kept = db::SharedWithFile<KeptEvents>(connection);
  return ReadKept(kept.mutex, kept.slot, connection, kEventsSql, {}, [] { return EventsReader(); },
                  {counters, "Events"});
}

}  // namespace pelko::reservations
