// src/items/item_store.cpp: inserting, updating and deleting items.
#include "items/item_store.h"

#include "frame/frame.h"
#include "frame/stored_names.h"
#include "frame/stored_text.h"
#include "frame/typed_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/log/event_log.h"
#include "platform/log/log_text.h"
#include "platform/vb/dates.h"
#include "reservations/queue_upkeep.h"

namespace pelko::items {
namespace {

// Writes and repairs the rows of the Aircrafts table and keeps the bookings that carry an item's
// sign in step with it. Columns are walked by their index in kStoredColumns, and stored or posted
// values sit at that same index, so the SQL text and the bound values grow in one order. Update
// and delete call QueueUpkeep::Before ahead of their change to the reservations and Settle after
// it, in the same transaction, and hand back the promoted ids. The repairs of marked values first
// collect the rows concerned, then rewrite them one by one.
constexpr std::size_t kSignIndex = 0;

bool HasMarkers(std::string_view text) {
  for (std::string_view marker : {kMarkApostrophe, kMarkLess, kMarkGreater, kMarkNbsp}) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

// The columns the pages show as plain text: every stored column but the notes and the group list.
bool IsPlainColumn(std::string_view column) { return column != "Notes" && column != "Disabled"; }

// Makes the marked values of one item plain; gives whether anything changed.
bool MakeItemPlain(db::Connection& connection, long long id, const std::vector<std::string>& stored) {
  std::string assignments;
  std::vector<vb::Variant> values;
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    // The caller stores one text per column, unmarked ones too, so index i means the same column
    // in both lists.
    if (!IsPlainColumn(kStoredColumns[i]) || !HasMarkers(stored[i])) continue;
    const std::string plain = DecodeStoredText(vb::Variant(stored[i]));
    if (i == kSignIndex) {
      if (SignTaken(connection, plain, id)) {
        platform::LogEvent("items: the sign " + platform::LogQuoted(stored[i]) +
                           " keeps its markers: another item bears " + platform::LogQuoted(plain));
        // Only the sign is passed over: the item's other marked columns are still made plain. If
        // the sign was the only marked one, assignments stays empty and the item does not count as
        // changed.
        continue;
      }
      // The bookings are found by the marked sign, so they need the old text as well as the plain
      // one.
      CarryIntoReservations(connection, BookedName::kSign, stored[i], plain);
    }
    assignments += std::string(assignments.empty() ? "" : ", ") + std::string(kStoredColumns[i]) + " = ?";
    values.emplace_back(plain);
  }
  // Without this an item with nothing to store would give an UPDATE with an empty SET list.
  if (assignments.empty()) return false;
  // The id is bound last because its mark stands last, in the WHERE clause.
  values.emplace_back(id);
  // The column names come from the fixed list; the values are bound.
  connection.ExecuteWith("UPDATE Aircrafts SET " + assignments + " WHERE ID = ?", values);
  return true;
}

}  // namespace

int EnsurePlainItemValues(db::Connection& connection) {
  std::string columns = "ID";
  for (std::string_view column : kStoredColumns) columns += ", " + std::string(column);
  // Marked rows are gathered first, so the recordset is closed before the first row is rewritten.
  std::vector<std::pair<long long, std::vector<std::string>>> marked;
  db::Recordset rows = connection.Execute("SELECT " + columns + " FROM Aircrafts ORDER BY ID");
  for (; !rows.Eof(); rows.MoveNext()) {
    std::vector<std::string> stored;
    bool any = false;
    for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
      // Every column is kept, not just the marked ones, because MakeItemPlain looks values up by
      // column index.
      stored.push_back(rows.Field(kStoredColumns[i]).ToText());
      any = any || (IsPlainColumn(kStoredColumns[i]) && HasMarkers(stored.back()));
    }
    if (any) marked.emplace_back(static_cast<long long>(vb::CDbl(rows.Field("ID"))), std::move(stored));
  }
  rows.Close();
  if (marked.empty()) return 0;
  int changed = 0;
  db::Transaction transaction = connection.BeginTransaction();
  for (const auto& [id, stored] : marked) changed += MakeItemPlain(connection, id, stored) ? 1 : 0;
  transaction.Commit();
  return changed;
}

int EnsurePlainItemNotes(db::Connection& connection) {
  return EnsurePlainTypedText(connection, {.table = "Aircrafts", .column = "Notes"});
}

int EnsureStoredSigns(db::Connection& connection) {
  return RewriteBookedNames(connection, "item sign", "Aircrafts", "Sign", BookedName::kSign);
}

bool ReferentialIntegrity(const Frame& frame) {
  const vb::Variant& value = frame.SettingValue("Referential_Integrity");
  return IsYes(value);
}

void InsertItem(db::Connection& connection, const PostedItem& posted) {
  std::string columns;
  std::string marks;
  std::vector<vb::Variant> values;
  // Each column adds a name and a mark with a trailing comma, which Login_Id and its own mark then
  // close: two columns A and B give "(A, B, Login_Id) VALUES (?, ?, ?)".
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    columns += std::string(kStoredColumns[i]) + ", ";
    marks += "?, ";
    values.emplace_back(StoredValue(i, posted.values[i]));
  }
  values.emplace_back(Frame::AdminThenUserId());
  connection.ExecuteWith("INSERT INTO Aircrafts (" + columns + "Login_Id) VALUES (" + marks + "?)", values);
}

std::vector<long long> UpdateItem(db::Connection& connection, long long id, const PostedItem& posted,
                                  const vb::Variant& kept_sign, bool rename_reservations, std::string_view actor_name) {
  std::string assignments;
  std::vector<vb::Variant> values;
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    // The trailing comma is completed by Login_Id, so a post without a single item column still
    // gives a valid UPDATE.
    if (!posted.Posted(i)) continue;
    assignments += std::string(kStoredColumns[i]) + " = ?, ";
    values.emplace_back(StoredValue(i, posted.values[i]));
  }
  // These three follow the column values in the order of the last marks: Login_Id, Update_Date,
  // ID.
  values.emplace_back(TrimBlanks(Frame::AdminThenUserId()));
  values.emplace_back(vb::Now());
  values.emplace_back(id);
  db::Transaction transaction = connection.BeginTransaction();
  connection.ExecuteWith("UPDATE Aircrafts SET " + assignments + "Login_Id = ?, Update_Date = ? WHERE ID = ?", values);
  std::vector<long long> promoted;
  if (rename_reservations && posted.Posted(kSignIndex) && !kept_sign.IsNull()) {
    // The same StoredValue rule as for the row, so the comparison and the reservations use exactly
    // the sign that was stored.
    const std::string sign = StoredValue(kSignIndex, posted.values[kSignIndex]);
    if (sign != kept_sign.ToText()) {
      // Both signs are named because the old one loses bookings and the new one gains them; this
      // has to run before the bookings are renamed.
      auto upkeep = reservations::QueueUpkeep::Before(connection, {sign, kept_sign.ToText()});
      // The time limits the rename to bookings that start later; the repair in MakeItemPlain
      // passes none.
      CarryIntoReservations(connection, BookedName::kSign, kept_sign.ToText(), sign, vb::Now());
      upkeep.FollowSignChange(connection, kept_sign.ToText(), sign);
      promoted = upkeep.Settle(connection, actor_name);
    }
  }
  transaction.Commit();
  return promoted;
}

std::vector<long long> DeleteItem(db::Connection& connection, long long id, bool delete_reservations,
                                  std::string_view actor_name) {
  db::Transaction transaction = connection.BeginTransaction();
  // The sign is read before the row goes, since it is the only link to the reservations; an
  // unknown id deletes nothing and gives an empty list.
  db::Recordset row = connection.Execute("SELECT Sign FROM Aircrafts WHERE ID = ?", id);
  std::vector<long long> promoted;
  if (!row.Eof()) {
    const std::string sign = row.Field(0).ToText();
    row.Close();
    connection.Execute("DELETE FROM Aircrafts WHERE ID = ?", id);
    // An empty sign would otherwise match future reservations that name no item.
    if (delete_reservations && !sign.empty()) {
      const auto upkeep = reservations::QueueUpkeep::Before(connection, {sign});
      connection.Execute("DELETE FROM Reservations WHERE Sign = ? AND Date_Start > ?", sign, vb::Now());
      promoted = upkeep.Settle(connection, actor_name);
    }
  }
  transaction.Commit();
  return promoted;
}

}  // namespace pelko::items
