// src/frame/group_lists.cpp: the Disabled-list test, its stored form, renames and the group names in their stored form.
#include "frame/group_lists.h"

#include <optional>
#include <utility>
#include <vector>

#include "frame/stored_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// The entries of a stored list, empty ones included, in order.
std::vector<std::string> Entries(std::string_view list) {
  // An empty list gives one empty entry, and n commas give n + 1 entries, so joining the result
  // with commas restores the list exactly.
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (std::size_t comma = list.find(','); comma != std::string_view::npos; comma = list.find(',', start)) {
    entries.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  entries.emplace_back(list.substr(start));
  return entries;
}

// The list with the entry `from` replaced by `to` (dropped when `to` is empty); nothing when the
// list does not name `from`.
std::optional<std::string> Renamed(std::string_view list, const std::string& from, const std::string& to) {
  bool named = false;
  std::string out;
  bool first = true;
  for (const std::string& entry : Entries(list)) {
    const bool hit = TrimBlanks(entry) == from;
    named = named || hit;
    // A dropped entry leaves `first` alone, so no stray comma is left: taking "A" out of "A,B"
    // gives "B", not ",B".
    if (hit && to.empty()) continue;
    if (!first) out += ',';
    out += hit ? to : entry;
    first = false;
  }
  // An empty string and nothing differ here: a list whose only entry was dropped comes back as ""
  // and must be written, while nothing means the row stays untouched.
  if (!named) return std::nullopt;
  return out;
}

// A group name with its stored-text markers turned into the characters they stand for.
std::string PlainName(std::string_view marked) {
  std::string text = ReplaceAll(marked, kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "<");
  return ReplaceAll(text, kMarkGreater, ">");
}

}  // namespace

bool GroupExcluded(std::string_view disabled, std::string_view group) {
  // The added outer commas let the first and last entries match like the middle ones. A search for
  // "Staff" looks for ",Staff," and so passes over "Staff2". Only the ends of the list are
  // trimmed, so a blank inside it, as in "A, B", would keep "B" from matching; GroupListForm
  // stores lists without such blanks.
  const std::string list = ReplaceAll("," + TrimBlanks(disabled) + ",", ",,", ",");
  const std::string key = "," + vb::WithoutBlanks(group) + ",";
  return list.find(key) != std::string::npos;
}

std::string GroupListForm(std::string_view posted) { return vb::WithoutBlanks(posted); }

void RenameInGroupLists(db::Connection& connection, std::string_view from, std::string_view to) {
  const std::string old_entry = vb::WithoutBlanks(from);
  const std::string new_entry = vb::WithoutBlanks(to);
  // Names that differ only in blanks, such as "Flight Crew" and "FlightCrew", share one list form,
  // so the lists already agree.
  if (old_entry.empty() || old_entry == new_entry) return;
  for (const char* table : {"Aircrafts", "Events"}) {
    // The changed lists are gathered first and the recordset closed before the updates, so no
    // table is written while its rows are still being read.
    std::vector<std::pair<long long, std::string>> changed;
    // The table names are the two fixed ones above.
    db::Recordset rows =
        connection.Execute("SELECT ID, Disabled FROM " + std::string(table) + " WHERE instr(Disabled, ?) > 0",
                           old_entry);
    for (; !rows.Eof(); rows.MoveNext()) {
      // The query's instr is only a rough filter: it also finds "Staff2" when "Staff" is sought.
      // Renamed compares whole entries and gives nothing for such a row.
      if (auto list = Renamed(rows.Field(1).ToText(), old_entry, new_entry)) {
        changed.emplace_back(rows.Field(0).LongValue(), std::move(*list));
      }
    }
    rows.Close();
    for (const auto& [id, list] : changed) {
      connection.Execute("UPDATE " + std::string(table) + " SET Disabled = ? WHERE ID = ?", list, id);
    }
  }
}

std::string StandardGroupName(db::Connection& connection) {
  db::Recordset rows = connection.Execute("SELECT UserGroup, StandardGroup FROM Group_Rights ORDER BY rowid");
  for (; !rows.Eof(); rows.MoveNext()) {
    // When several groups are marked, the one with the lowest rowid wins.
    if (IsYes(rows.Field(1))) return TrimBlanks(rows.Field(0).ToText());
  }
  return std::string();
}

void RenameGroup(db::Connection& connection, const std::string& from, const std::string& to) {
  // The three tables match the name exactly as stored, blanks and markers included, so `from` must
  // be the unaltered column value; the lists are matched by the blank-free form instead.
  connection.Execute("UPDATE Group_Rights SET UserGroup = ? WHERE UserGroup = ?", to, from);
  connection.Execute("UPDATE Users SET UserGroup = ? WHERE UserGroup = ?", to, from);
  connection.Execute("UPDATE DropDownValues SET UserGroup = ? WHERE UserGroup = ?", to, from);
  RenameInGroupLists(connection, from, to);
}

int EnsurePlainGroupNames(db::Connection& connection) {
  std::vector<std::pair<std::string, std::string>> renames;
  db::Recordset rows = connection.Execute(
      "SELECT UserGroup FROM Group_Rights WHERE instr(UserGroup, ?) > 0 OR instr(UserGroup, ?) > 0 OR "
      "instr(UserGroup, ?) > 0",
      std::string(kMarkApostrophe), std::string(kMarkLess), std::string(kMarkGreater));
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::string marked = rows.Field(0).ToText();
    renames.emplace_back(marked, PlainName(marked));
  }
  rows.Close();
  if (renames.empty()) return 0;
  int renamed = 0;
  db::Transaction transaction = connection.BeginTransaction();
  for (const auto& [marked, plain] : renames) {
    // The test runs inside the loop so that it sees the renames already made. "A#:#B@:@" and
    // "A'B@:@" both read "A'B<": the first takes the name, the second then finds it borne and
    // stays.
    if (!connection.Execute("SELECT 1 FROM Group_Rights WHERE UserGroup = ?", plain).Eof()) continue;
    RenameGroup(connection, marked, plain);
    ++renamed;
  }
  transaction.Commit();
  return renamed;
}

int EnsureStoredGroupNames(db::Connection& connection) {
  return RewriteStoredNames(connection, "group name",
                            StoredNames(connection, "SELECT rowid, UserGroup FROM Group_Rights WHERE UserGroup <> ''"),
                            [&connection](const StoredName& group) {
                              // The cascade goes by name, not by rowid, since the other tables
                              // refer to a group by its name.
                              RenameGroup(connection, group.stored, group.plain);
                            });
}

}  // namespace pelko
