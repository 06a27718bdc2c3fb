// src/items/change_list.cpp: reading a stored row and listing its changed values.
#include "items/change_list.h"

#include "mail/notification_point.h"
#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"

namespace pelko::items {

// Reads the listed columns of one row into a vector and compares two such vectors position by
// position, so both reads must use the same column list, one before the write and one after it.
std::vector<vb::Variant> ReadStoredRow(db::Connection& connection, std::string_view table,
                                       std::span<const std::string_view> columns, long long id) {
  std::string select;
  for (std::string_view column : columns) {
    // An empty string marks the first column: Sign and Type give "SELECT Sign, Type".
    select += select.empty() ? "SELECT " : ", ";
    select += column;
  }
  db::Recordset row = connection.Execute(select + " FROM " + std::string(table) + " WHERE ID = ?", id);
  if (row.Eof()) throw vb::RuntimeError(vb::kErrDatabase, "No current record in " + std::string(table));
  std::vector<vb::Variant> values;
  values.reserve(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) values.push_back(row.Field(static_cast<int>(i)));
  return values;
}

std::string ChangeLines(std::span<const vb::Variant> kept, std::span<const vb::Variant> stored) {
  std::string lines;
  // Stops at the shorter list, so surplus values are left out without an error.
  for (std::size_t i = 0; i < kept.size() && i < stored.size(); ++i) {
    if (mail::ChangedValue(kept[i], stored[i])) lines += kept[i].ToText() + " -> " + stored[i].ToText() + "\n";
  }
  return lines;
}

}  // namespace pelko::items
