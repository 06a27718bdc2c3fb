// src/texts/text_columns.cpp: the names the text pages put into statements, from fixed lists.
#include "texts/text_columns.h"

#include <algorithm>

#include "frame/data_model/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/ascii.h"

namespace pelko::texts {
// Turns names from outside into spellings held in fixed lists, because a table or column name
// cannot be bound as a statement parameter. KnownColumn decides for both OfferedPages and
// OfferedColumn what counts as a column. An empty result means no match, and callers test for it
// before building a statement.
std::string TextTableOf(std::string_view language) {
  for (std::size_t i = 0; i < std::size(data_model::kLanguageSuffixes); ++i) {
    // The suffix and table lists are paired by index, so both must keep the same order.
    if (data_model::kLanguageSuffixes[i] == language) return std::string(data_model::kTextTables[i]);
  }
  return {};
}

std::string KnownColumn(std::string_view name) {
  if (platform::SameIgnoringCase(name, "Menu")) return "Menu";
  for (const std::string_view column : data_model::PageColumns()) {
    if (platform::SameIgnoringCase(column, name)) return std::string(column);
  }
  return {};
}

std::vector<std::string> OfferedPages(db::Connection& connection, const std::string& table) {
  std::vector<std::string> names;
  db::Recordset rows =
      connection.Execute("SELECT PROGRAMPAGE FROM " + table + " WHERE PROGRAMPAGE <> '' ORDER BY PROGRAMPAGE");
  for (; !rows.Eof(); rows.MoveNext()) {
    std::string name = rows.Field(0).ToText();
    // Keeps the row's own spelling, not the column's; callers get the column through KnownColumn.
    if (!KnownColumn(name).empty()) names.push_back(std::move(name));
  }
  return names;
}

std::string OfferedColumn(db::Connection& connection, const std::string& table, std::string_view name) {
  const std::string column = KnownColumn(name);
  if (column.empty()) return {};
  // An aggregate without grouping returns one row even when nothing matches, so Field(0) needs no
  // Eof test.
  db::Recordset row =
      connection.Execute("SELECT count(*) FROM " + table + " WHERE PROGRAMPAGE = ?", vb::Variant(std::string(name)));
  return vb::CLng(row.Field(0)) > 0 ? column : std::string();
}

}  // namespace pelko::texts
