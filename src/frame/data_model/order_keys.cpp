// src/frame/data_model/order_keys.cpp: filling the reservations' sort keys, and the old indexes dropped.
#include "frame/data_model/order_keys.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frame/data_model/bookkeeping.h"
#include "platform/collation/reader_order.h"
#include "platform/db/commit_mark.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace data_model {
namespace {

// A table's sort keys: the look that finds a Null one through the keys' indexes, and the fill.
struct KeyedTable {
  // The look must test the same keys that the fill sets: FillBefore repeats the pair until the
  // look finds no row, so a key left Null by the fill would keep it looping.
  const char* any_missing;
  const char* fill;
};
// A Null name, sign or event gets the empty blob x'' as its key, since Null means "not filled
// yet". The inner ifnull on each key keeps one already there, so a row lacking only Sign_Order has
// just that one computed.
constexpr KeyedTable kReservations{
    "SELECT 1 FROM Reservations WHERE Name_Order IS NULL OR Sign_Order IS NULL OR Event_Order IS NULL LIMIT 1",
    "UPDATE Reservations SET Name_Order = ifnull(Name_Order, ifnull(ReaderKey(Reservation_Name), x'')), "
    "Sign_Order = ifnull(Sign_Order, ifnull(ReaderKey(Sign), x'')), "
    "Event_Order = ifnull(Event_Order, ifnull(ReaderKey(Event), x'')) "
    "WHERE Name_Order IS NULL OR Sign_Order IS NULL OR Event_Order IS NULL"};
// The key covers the whole name as one text: Lastname 'Berg', Firstname 'Anna' and a Null
// Middlename give 'Berg, Anna ', trimmed to 'Berg, Anna'. Each part has its own ifnull because one
// Null would make the whole concatenation Null.
constexpr KeyedTable kUsers{"SELECT 1 FROM Users WHERE Name_Order IS NULL LIMIT 1",
                            "UPDATE Users SET Name_Order = ReaderKey(trim(ifnull(Lastname, '') || ', ' || "
                            "ifnull(Firstname, '') || ' ' || "
                            "ifnull(Middlename, ''))) WHERE Name_Order IS NULL"};

bool Fill(db::Connection& connection, const KeyedTable& table) {
  if (connection.Execute(table.any_missing).Eof()) return false;
  connection.Execute(table.fill);
  return true;
}

// The file's last commit when a table's keys were last found filled, per database file and table.
template <const KeyedTable* kTable>
struct FilledAt {
  std::mutex mutex;
  std::optional<db::CommitMark> mark;
};

// Returns whether it filled any key. The table is a template argument, so Reservations and Users
// each have a mark of their own for a file, and filling one never vouches for the other.
template <const KeyedTable* kTable>
bool FillBefore(db::Connection& connection) {
  FilledAt<kTable>& filled = db::SharedWithFile<FilledAt<kTable>>(connection);
  {
    // The lock covers only the mark, not the database work below, so two callers may both go on to
    // look for Null keys.
    const std::lock_guard lock(filled.mutex);
    if (filled.mark && filled.mark->IsCurrent(connection)) return false;
  }
  // The mark is read before the look that finds every key filled, so that it stands for no later
  // write; after a fill the keys are looked at once more (the fill itself is a commit).
  bool wrote = false;
  for (;;) {
    const std::optional<db::CommitMark> before = db::CommitMark::Read(connection);
    // Should this write, the mark read above is already out of date, which costs the next call one
    // more look and nothing else.
    SettleBookkeeping(connection);  // what another program wrote since, in the search indexes
    if (!Fill(connection, *kTable)) {
      const std::lock_guard lock(filled.mutex);
      filled.mark = before;
      return wrote;
    }
    // With one row lacking a key, the first round fills it and the second, under a newer mark,
    // finds none and returns true.
    wrote = true;
  }
}

}  // namespace

bool FillOrderKeys(db::Connection& connection) {
  // Each result is taken before they are joined, as `||` on the calls themselves would skip Users
  // whenever Reservations had been filled.
  const bool reservations = Fill(connection, kReservations);
  const bool users = Fill(connection, kUsers);
  return reservations || users;
}

// Only empties the keys when the stored version differs or is absent; a later fill computes them.
// Login_Key stays, as it comes from NameKey and not from the reader order.
void EnsureOrderKeyVersion(db::Connection& connection) {
  const std::string version = platform::ReaderOrderVersion();
  if (connection.HasTable("Sort_Key_Order")) {
    db::Recordset kept = connection.Execute("SELECT Version FROM Sort_Key_Order LIMIT 1");
    if (!kept.Eof() && kept.Field(0).ToText() == version) return;
  }
  // The emptied keys and the new version are committed together: a version stored alone would make
  // the next call return early over keys of the old order.
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute("UPDATE Reservations SET Name_Order = NULL, Sign_Order = NULL, Event_Order = NULL");
  connection.Execute("UPDATE Users SET Name_Order = NULL");
  connection.Execute("CREATE TABLE IF NOT EXISTS Sort_Key_Order (Version TEXT)");
  connection.Execute("DELETE FROM Sort_Key_Order");
  connection.Execute("INSERT INTO Sort_Key_Order (Version) VALUES (?)", version);
  transaction.Commit();
}

void RefillChangedKeys(db::Connection& connection) {
  // Each CASE has no ELSE, so a key that differs from its text becomes Null while a matching one
  // stays. The expressions must stay equal to those of the fill, or right keys would be emptied
  // and computed again on every call.
  connection.ExecuteOnce(
      "UPDATE Reservations SET "
      "Name_Order = CASE WHEN Name_Order IS ifnull(ReaderKey(Reservation_Name), x'') THEN Name_Order END, "
      "Sign_Order = CASE WHEN Sign_Order IS ifnull(ReaderKey(Sign), x'') THEN Sign_Order END, "
      "Event_Order = CASE WHEN Event_Order IS ifnull(ReaderKey(Event), x'') THEN Event_Order END "
      "WHERE Name_Order IS NOT ifnull(ReaderKey(Reservation_Name), x'') OR Sign_Order IS NOT ifnull(ReaderKey(Sign), "
      "x'') OR Event_Order IS NOT ifnull(ReaderKey(Event), x'')");
  connection.ExecuteOnce(
      "UPDATE Users SET Name_Order = NULL WHERE Name_Order IS NOT ReaderKey(trim(ifnull(Lastname, '') || ', ' || "
      "ifnull(Firstname, '') || ' ' || ifnull(Middlename, '')))");
  connection.ExecuteOnce("UPDATE Users SET Login_Key = NULL WHERE Login_Key IS NOT ifnull(NameKey(Login_Id), '')");
  // Both fills come after the emptying, since they touch only Null keys.
  FillOrderKeys(connection);
  FillLoginKeys(connection);
}

void FillLoginKeys(db::Connection& connection) {
  connection.Execute("UPDATE Users SET Login_Key = ifnull(NameKey(Login_Id), '') WHERE Login_Key IS NULL");
}

bool FillOrderKeysBefore(db::Connection& connection) { return FillBefore<&kReservations>(connection); }

bool FillMemberKeysBefore(db::Connection& connection) { return FillBefore<&kUsers>(connection); }

// In LIKE an underscore matches any character, so '@' escapes it to be taken literally. An index
// whose SQL names Name_Order but not Reservation_Name is kept.
void DropTextOrderIndexes(db::Connection& connection) {
  std::vector<std::string> names;
  for (db::Recordset rows = connection.Execute("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                               "'Reservations' AND name LIKE "
                                               "'Reservations@_List@_%' ESCAPE '@' AND name <> "
                                               "'Reservations_List_Queue' AND sql LIKE '%Reservation@_Name%' "
                                               "ESCAPE '@'");
       !rows.Eof(); rows.MoveNext())
    names.push_back(rows.Field(0).ToText());
  // The names are gathered first because SQLite refuses to drop an index while a SELECT is still
  // being read on the same connection.
  for (const std::string& name : names) connection.Execute("DROP INDEX IF EXISTS \"" + name + "\"");
}

}  // namespace data_model
