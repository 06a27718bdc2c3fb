// src/reservations/reservation_list_markup.cpp: the value list's item markup behind its counter.
#include "reservations/reservation_list_markup.h"

#include <memory>
#include <mutex>
#include <utility>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"

namespace pelko::reservations {
namespace {

// The first column is the counter; the value-list rows follow only when it differs from the kept
// one (?1): their row ids start past every row id then. A Null row id: no row has item markup.
constexpr std::string_view kCountedSql =
    "SELECT c.DropDownValues, d.rowid, d.SIGN FROM Table_Changes c LEFT JOIN DropDownValues d ON d.rowid > "
    "CASE WHEN c.DropDownValues = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END "
    "AND d.SIGN IS NOT NULL ORDER BY c.rowid, d.rowid";

struct KeptItemMarkups {
  std::mutex mutex;
  Counted<ItemMarkups> slot;
};

class MarkupReader {
 public:
  void Add(const db::RowView& row) {
    if (!row.IsNull(1)) markups_.entries.emplace_back(row.Text(2));
  }
  std::shared_ptr<const ItemMarkups> Finish() { return std::make_shared<const ItemMarkups>(std::move(markups_)); }

 private:
  ItemMarkups markups_;
};

}  // namespace

const std::string* ItemMarkups::Of(const vb::Variant& sign) const {
  const std::string sought =
      std::string(kMarkGreater) + (sign.IsNull() ? std::string() : sign.ToText()) + std::string(kMarkLess);
  for (const std::string& entry : entries) {
    if (vb::InStr(entry, sought, vb::CompareMode::kText) > 0) return &entry;
  }
  return nullptr;
}

Kept<ItemMarkups> ReadItemMarkups(db::Connection& connection, const CounterSnapshot* counters) {
  KeptItemMarkups& kept = db::SharedWithFile<KeptItemMarkups>(connection);
  return ReadKept(kept.mutex, kept.slot, connection, kCountedSql, {}, [] { return MarkupReader(); },
                  {counters, "DropDownValues"});
}

}  // namespace pelko::reservations
