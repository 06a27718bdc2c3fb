// src/frame/typed_text.cpp: typed text as stored, and the once-repair of an earlier build's markers.
#include "frame/typed_text.h"

#include <utility>
#include <vector>

#include "frame/languages.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"

namespace pelko {

std::string TypedText(const vb::Variant& stored) { return stored.IsNull() ? std::string() : stored.ToText(); }

namespace {

bool HasColumn(db::Connection& connection, std::string_view table, std::string_view column) {
  return !connection
              .Execute("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", std::string(table),
                       std::string(column))
              .Eof();
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// A column's value made plain in SQL, and whether it holds a marker: SQLite's replace() reads left
// to right as ReplaceAll does, and the apostrophe's marker first leaves no marker made of what it
// wrote. The names are the repair list's own; the markers and what they become are bound (Markers):
// ?1 the apostrophe's, ?2 "@:@", ?3 "¬:¬", ?4 and ?5 what the last two become.
std::string PlainOf(const std::string& column) {
  return "replace(replace(replace(" + column + ", ?1, ''''), ?2, ?4), ?3, ?5)";
}
std::string HoldsMarker(const std::string& column) {
  return "(instr(" + column + ", ?1) > 0 OR instr(" + column + ", ?2) > 0 OR instr(" + column + ", ?3) > 0)";
}
std::vector<vb::Variant> Markers(const MarkedTypedColumn& marked) {
  return {vb::Variant(std::string(marked.apostrophe)), vb::Variant(std::string(kMarkLess)),
          vb::Variant(std::string(kMarkGreater)), vb::Variant(std::string(marked.less)),
          vb::Variant(std::string(marked.greater))};
}

// One column's repair in one statement.
int RepairColumn(db::Connection& connection, const MarkedTypedColumn& marked, const std::string& column) {
  const std::string name = Quoted(column);
  connection.ExecuteWith("UPDATE " + Quoted(marked.table) + " SET " + name + " = " + PlainOf(name) + " WHERE " +
                             HoldsMarker(name),
                         Markers(marked));
  return static_cast<int>(connection.RowsAffected());
}

// A distinct column's repair, row by row in the order of their IDs: a plain form that another row
// bears already in any of `columns` (as the columns compare) is taken, and the row keeps its
// marked name.
int RepairNames(db::Connection& connection, const MarkedTypedColumn& marked, const std::string& column,
                const std::vector<std::string>& columns) {
  const std::string table = Quoted(marked.table);
  const std::string name = Quoted(column);
  std::vector<std::pair<long long, std::string>> rows;
  for (db::Recordset rs = connection.ExecuteWith("SELECT ID, " + PlainOf(name) + " FROM " + table + " WHERE " +
                                                     HoldsMarker(name) + " ORDER BY ID",
                                                 Markers(marked));
       !rs.Eof(); rs.MoveNext()) {
    rows.emplace_back(static_cast<long long>(vb::CDbl(rs.Field(0))), rs.Field(1).ToText());
  }
  std::string any_column;
  for (const std::string& other : columns) any_column += (any_column.empty() ? "" : " OR ") + Quoted(other) + " = ?2";
  int changed = 0;
  for (const auto& [id, plain] : rows) {
    const bool taken =
        !connection
             .Execute("SELECT 1 FROM " + table + " WHERE ID IS NOT ?1 AND (" + any_column + ") LIMIT 1", id, plain)
             .Eof();
    if (taken) {
      platform::LogEvent("repair kept the marked " + column + " of " + std::string(marked.table) + " row " +
                         std::to_string(id) + ": another row bears \"" + plain + "\"");
      continue;
    }
    connection.Execute("UPDATE " + table + " SET " + name + " = ? WHERE ID = ?", plain, id);
    changed += static_cast<int>(connection.RowsAffected());
  }
  return changed;
}

}  // namespace

int EnsurePlainTypedText(db::Connection& connection, const MarkedTypedColumn& marked) {
  std::vector<std::string> columns;
  if (marked.per_language) {
    for (const Language& language : kLanguages)
      columns.push_back(std::string(marked.column) + std::string(language.suffix));
  } else {
    columns.emplace_back(marked.column);
  }
  std::erase_if(columns, [&](const std::string& column) { return !HasColumn(connection, marked.table, column); });
  int changed = 0;
  for (const std::string& column : columns) {
    changed +=
        marked.distinct ? RepairNames(connection, marked, column, columns) : RepairColumn(connection, marked, column);
  }
  return changed;
}

}  // namespace pelko
