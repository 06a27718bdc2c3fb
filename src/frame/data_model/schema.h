// src/frame/data_model/schema.h: the tables, columns and indexes of the reservation database.
//
// Every table the pages read or write, with the column kinds the database layer reads back by
// their declared type: DATETIME (date/time as "YYYY-MM-DD HH:MM:SS" local time), YESNO (1/0),
// INTEGER (whole numbers; INTEGER PRIMARY KEY AUTOINCREMENT for counters), DOUBLE (QTimer),
// TEXT COLLATE NOCASE (text and memo, compared without regard to letter case).
// The per-language families (_Eng ... _Esp), the numbered families (Menuitem1..16, Misc_1..5)
// and the page columns of the text tables are expanded here once.
// Also the fixed name sets that pages must take run-time names from (language suffixes, page
// columns). Layer: frame (Pelko). Includes only the database layer's connection and the list of
// languages.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/languages.h"

namespace db {
class Connection;
}

namespace data_model {

// The five language suffixes in the order of the digits 1 to 5 of LanguageSupport: those of
// pelko::kLanguages.
inline constexpr std::array<std::string_view, pelko::kLanguages.size()> kLanguageSuffixes = [] {
  std::array<std::string_view, pelko::kLanguages.size()> suffixes{};
  for (std::size_t i = 0; i < suffixes.size(); ++i) suffixes[i] = pelko::kLanguages[i].suffix;
  return suffixes;
}();

// The text tables, one per language: "Texts" followed by a suffix.
inline constexpr std::string_view kTextTables[] = {"Texts_Eng", "Texts_Ger", "Texts_Fra", "Texts_Ita", "Texts_Esp"};

// The 56 page columns of the text tables and of Pages: one per page that loads texts. The
// column "calendar" is also the column "Calendar" of the weekday and month names (column names
// compare without regard to case): the calendar page's texts 2 to 15 and 44 to 67 are those names.
std::span<const std::string_view> PageColumns();

// True when name is one of the page columns or "Menu", compared without regard to case.
bool IsTextColumn(std::string_view name);

// A column name in brackets ("[default]"), for SQL text: the page column "default" is a keyword
// of SQL, so statements that name a page column write it so. Brackets, unlike double quotes,
// never turn into a text literal when the name is not a column.
std::string QuotedName(std::string_view name);

struct Column {
  std::string name;
  std::string declaration;  // the SQL after the name: "TEXT COLLATE NOCASE", "DATETIME", ...
};

struct Table {
  std::string name;
  std::vector<Column> columns;
};

// Every table of the database, in creation order.
const std::vector<Table>& Tables();

// The statements that create the tables, their indexes and the change counters
// (change_counters.h) on an empty database.
std::vector<std::string> SchemaStatements();

// Runs the statements in one transaction (rolled back when one fails, which raises).
void ExecuteInOneTransaction(db::Connection& connection, const std::vector<std::string>& statements);

// Creates every table and index (in one transaction). Raises vb::RuntimeError on failure.
void CreateSchema(db::Connection& connection);

// Adds the columns that a database made by an earlier version lacks (such as the column Menu of
// Pages, which the text store writes the menu's explanation into): every column of a table that
// exists, but for keys and columns with a computed default, added empty, in one transaction.
// Raises vb::RuntimeError on failure.
void EnsureColumns(db::Connection& connection);

// Adds the indexes that a database made by an earlier version lacks (those present are left as
// they are), in one transaction. Raises vb::RuntimeError on failure.
void EnsureIndexes(db::Connection& connection);

// Rebuilds every index of the file once in the order its declarations mean to every SQLite
// program (SQLite's own NOCASE, BINARY, RTRIM), where it may have been built otherwise: a file
// without the marker table Standard_Order, or with the table Text_Order of a build that replaced
// NOCASE by an order of its own (whose indexes every other program read as corrupt). Marks the
// file with Standard_Order and drops Text_Order; nothing for a file already marked.
void EnsureStandardOrder(db::Connection& connection);

}  // namespace data_model
