// src/frame/stored_names.cpp: the one rewrite of names stored otherwise than they read.
#include "frame/stored_names.h"

#include <map>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"
#include "platform/vb/strings.h"

namespace pelko {

void CarryIntoReservations(db::Connection& connection, BookedName column, const std::string& from,
                           const std::string& to, std::optional<vb::DateTime> after) {
  const std::string name = column == BookedName::kMember ? "Reservation_Name"
                           : column == BookedName::kSign ? "Sign"
                                                         : "Event";
  // The column is one of the three fixed names above; the current time is bound once rather than
  // asked of the database for every row.
  const std::string sql = "UPDATE Reservations SET " + name + " = ? WHERE " + name + " = ?";
  if (after) {
    connection.Execute(sql + " AND Date_Start > ?", to, from, *after);
  } else {
    connection.Execute(sql, to, from);
  }
}

int RewriteStoredNames(db::Connection& connection, std::string_view kind, const std::vector<StoredName>& names,
                       const std::function<void(const StoredName&)>& rename) {
  std::map<std::string, int> holders;  // by vb::NameKey of the stored form
  for (const StoredName& name : names) ++holders[vb::NameKey(name.plain)];
  int rewritten = 0;
  for (const StoredName& name : names) {
    if (name.plain == name.stored || name.plain.empty()) continue;
    if (holders[vb::NameKey(name.plain)] > 1) {
      platform::LogEvent(std::string(kind) + " of row " + std::to_string(name.id) +
                         " left as stored: another row's is the same name");
      continue;
    }
    db::Transaction transaction = connection.BeginTransaction();
    rename(name);
    transaction.Commit();
    ++rewritten;
  }
  return rewritten;
}

std::vector<StoredName> StoredNames(db::Connection& connection, const std::string& select) {
  std::vector<StoredName> names;
  for (db::Recordset rows = connection.Execute(select); !rows.Eof(); rows.MoveNext()) {
    const std::string stored = rows.Field(1).ToText();
    names.push_back({rows.Field(0).LongValue(), stored, vb::VisibleName(stored)});
  }
  return names;
}

int RewriteBookedNames(db::Connection& connection, std::string_view kind, std::string_view table,
                       std::string_view column, BookedName booked) {
  // The table and column names are the callers' fixed ones.
  const std::string from = std::string(table) + " WHERE " + std::string(column);
  return RewriteStoredNames(
      connection, kind, StoredNames(connection, "SELECT ID, " + std::string(column) + " FROM " + from + " IS NOT NULL"),
      [&](const StoredName& name) {
        connection.Execute("UPDATE " + std::string(table) + " SET " + std::string(column) + " = ? WHERE ID = ?",
                           name.plain, name.id);
        CarryIntoReservations(connection, booked, name.stored, name.plain);
      });
}

}  // namespace pelko
