// src/frame/data_model/seed.h: the rows that a new database starts with.
//
// SeedInitialData fills a database that CreateSchema has just made from the embedded seed/
// folder: the SQL files of seed/sql/ in name order, then the page texts of seed/texts/<Lang>/
// into the five text tables, the menu item captions taken from the menu texts, and the page
// explanations of seed/pages/. The helpers that read the seed formats are declared here for
// the tests. Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace data_model {

// The row every text column ends with; the text load stops at it.
inline constexpr std::string_view kTextEnd = "\xC2\xAC";  // "¬"

// The least number of rows of each text table, so that texts added later find their rows.
inline constexpr int kMinimumTextRows = 200;

// Fills the new database (in one transaction). Raises vb::RuntimeError naming the seed file
// when a seed file is malformed.
void SeedInitialData(db::Connection& connection);

// Runs again every seed/sql file that holds only schema statements safe to repeat
// (CREATE ... IF NOT EXISTS, DROP TRIGGER IF EXISTS, and a full-text table's merge of its segments
// into one), their temporary triggers aside: a database made before such a file was added gets its
// indexes, tables and triggers when serve opens it, and one that another program took them from
// gets them again. A full-text table or a record of changed queues made here is filled from the
// rows there are; the merges run last. In one transaction; nothing changed when all exist and are
// merged.
void EnsureSchemaScripts(db::Connection& connection);

// The seed/sql files' temporary triggers (CREATE TEMP TRIGGER IF NOT EXISTS ... ON main.<table>),
// which each of the server's handles makes for itself (bookkeeping.h).
std::vector<std::string> HandleTriggerScripts();

// The statements of an SQL script, split at the semicolons that stand outside quotes and
// comments; comments are dropped, empty statements skipped.
std::vector<std::string> SplitSqlScript(std::string_view script);

// The texts of a text file: one text per line, "\n" inside a line a line break (CR LF),
// "\\" a backslash; a final line break ends the last text, not a text of its own.
std::vector<std::string> ParseTextLines(std::string_view content);

// Text `n` (1, 2, ...) of the text column `column` ("default", "home") as the seed gives it in the
// language of `suffix` ("_Eng"); "" when the seed has none.
std::string SeedText(std::string_view suffix, std::string_view column, int n);

}  // namespace data_model
