// tests/support/database_snapshot.cpp: the schema and the rows of a database as one text.
#include "support/database_snapshot.h"

#include <vector>

namespace testing_support {

std::string DatabaseSnapshot(db::Connection& connection) {
  std::string snapshot;
  std::vector<std::string> tables;
  for (const char* schema : {"main", "temp"}) {
    // The handle's own counter table, which a temporary table with a counter leaves, is no
    // object of the file.
    connection.ForEachRow(std::string("SELECT type, name, ifnull(sql, '') FROM ") + schema + ".sqlite_schema WHERE '" +
                              schema + "' = 'main' OR name <> 'sqlite_sequence' ORDER BY type, name",
                          {}, [&](const db::RowView& row) {
                            snapshot.append(schema).append(" ").append(row.Text(0)).append(" ");
                            snapshot.append(row.Text(1)).append(": ").append(row.Text(2)).append("\n");
                            // A full-text table's rows are those of its own tables, listed beside it.
                            const bool virtual_table = row.Text(2).starts_with("CREATE VIRTUAL");
                            if (row.Text(0) == "table" && !virtual_table)
                              tables.push_back(std::string(schema) + ".\"" + std::string(row.Text(1)) + "\"");
                          });
  }
  for (const std::string& table : tables) {
    snapshot += table + "\n";
    connection.ForEachRow("SELECT * FROM " + table + " ORDER BY 1", {}, [&](const db::RowView& row) {
      for (int i = 0; i < row.ColumnCount(); ++i) {
        snapshot += row.IsNull(i) ? std::string("NULL") : "'" + std::string(row.Text(i)) + "'";
        snapshot += i + 1 < row.ColumnCount() ? "|" : "\n";
      }
    });
  }
  return snapshot;
}

}  // namespace testing_support
