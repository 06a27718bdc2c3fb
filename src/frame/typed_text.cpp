// src/frame/typed_text.cpp: typed text as stored, and the once-repair of an earlier build's markers.
#include "frame/typed_text.h"

#include <vector>

#include "frame/languages.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"

namespace pelko {

std::string TypedText(const vb::Variant& stored) { return stored.IsNull() ? std::string() : stored.ToText(); }

namespace {

// One column's repair in one statement: SQLite's replace() reads left to right as ReplaceAll does,
// and "#:#" first leaves no marker made of what it wrote. The names are the repair list's own.
bool HasColumn(db::Connection& connection, std::string_view table, std::string_view column) {
  return !connection
              .Execute("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", std::string(table),
                       std::string(column))
              .Eof();
}

int RepairColumn(db::Connection& connection, const MarkedTypedColumn& marked, const std::string& column) {
  const std::string name = "\"" + column + "\"";
  connection.Execute("UPDATE \"" + std::string(marked.table) + "\" SET " + name + " = replace(replace(replace(" + name +
                         ", ?1, ''''), ?2, ?4), ?3, ?5) WHERE instr(" + name + ", ?1) > 0 OR instr(" + name +
                         ", ?2) > 0 OR instr(" + name + ", ?3) > 0",
                     std::string(kMarkApostrophe), std::string(kMarkLess), std::string(kMarkGreater),
                     std::string(marked.less), std::string(marked.greater));
  return static_cast<int>(connection.RowsAffected());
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
  int changed = 0;
  for (const std::string& column : columns) {
    if (HasColumn(connection, marked.table, column)) changed += RepairColumn(connection, marked, column);
  }
  return changed;
}

}  // namespace pelko
