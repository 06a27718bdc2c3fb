// src/items/item_store.cpp: inserting, updating and deleting items.
#include "items/item_store.h"

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"

namespace pelko::items {
namespace {

constexpr std::size_t kSignIndex = 0;

}  // namespace

bool ReferentialIntegrity(const Frame& frame) {
  const vb::Variant value = frame.Setting("Referential_Integrity");
  return !value.IsNull() && !value.IsEmpty() && vb::CBool(value);
}

void InsertItem(db::Connection& connection, const PostedItem& posted) {
  std::string columns;
  std::string marks;
  std::vector<vb::Variant> values;
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    columns += std::string(kStoredColumns[i]) + ", ";
    marks += "?, ";
    values.emplace_back(StoredValue(StoreKind::Creation, i, posted.values[i]));
  }
  values.emplace_back(Frame::AdminThenUserId());
  connection.ExecuteWith("INSERT INTO Aircrafts (" + columns + "Login_Id) VALUES (" + marks + "?)", values);
}

void UpdateItem(db::Connection& connection, long long id, const PostedItem& posted, const vb::Variant& kept_sign,
                bool rename_reservations) {
  std::string assignments;
  std::vector<vb::Variant> values;
  for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
    if (!posted.Posted(i)) continue;
    assignments += std::string(kStoredColumns[i]) + " = ?, ";
    values.emplace_back(StoredValue(StoreKind::Update, i, posted.values[i]));
  }
  values.emplace_back(TrimBlanks(Frame::AdminThenUserId()));
  values.emplace_back(vb::Now());
  values.emplace_back(id);
  db::Transaction transaction = connection.BeginTransaction();
  connection.ExecuteWith("UPDATE Aircrafts SET " + assignments + "Login_Id = ?, Update_Date = ? WHERE ID = ?", values);
  if (rename_reservations && posted.Posted(kSignIndex) && !kept_sign.IsNull()) {
    const std::string sign = StoredValue(StoreKind::Update, kSignIndex, posted.values[kSignIndex]);
    if (sign != kept_sign.ToText()) {
      // The current time is bound once rather than asked of the database for every row.
      connection.Execute("UPDATE Reservations SET Sign = ? WHERE Sign = ? AND Date_Start > ?", sign, kept_sign.ToText(),
                         vb::Now());
    }
  }
  transaction.Commit();
}

void DeleteItem(db::Connection& connection, long long id, bool delete_reservations) {
  db::Transaction transaction = connection.BeginTransaction();
  db::Recordset row = connection.Execute("SELECT Sign FROM Aircrafts WHERE ID = ?", id);
  if (!row.Eof()) {
    const std::string sign = row.Field(0).ToText();
    connection.Execute("DELETE FROM Aircrafts WHERE ID = ?", id);
    if (delete_reservations && !sign.empty()) {
      connection.Execute("DELETE FROM Reservations WHERE Sign = ? AND Date_Start > ?", sign, vb::Now());
    }
  }
  transaction.Commit();
}

}  // namespace pelko::items
