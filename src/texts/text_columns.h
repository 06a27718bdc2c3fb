// src/texts/text_columns.h: the names the text pages put into statements, from fixed lists.
//
// The edited language is one of the five suffixes and names its text table; the edited page is
// one of the names the editor offers (the PROGRAMPAGE list of that table) and, at the same time,
// one of the text columns of the data model, whose own spelling goes into the statements.
// Layer: texts subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace pelko::texts {

// The text table of a language suffix given exactly ("_Ger": "Texts_Ger"); "" for any other value.
std::string TextTableOf(std::string_view language);

// The data model's spelling of the text column `name` (a page column or "Menu"), found as the
// database compares column names (without regard to case); "" when there is none.
std::string KnownColumn(std::string_view name);

// The names the editor offers: the non-empty PROGRAMPAGE values of `table` in the database's
// text order, those that name a text column.
std::vector<std::string> OfferedPages(db::Connection& connection, const std::string& table);

// The column of `name` when `table`'s PROGRAMPAGE list holds it (compared as the database compares
// column names) and it names a text column; "" otherwise.
std::string OfferedColumn(db::Connection& connection, const std::string& table, std::string_view name);

}  // namespace pelko::texts
