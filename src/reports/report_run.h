// src/reports/report_run.h: one run of a report query and the result it leaves.
//
// The query runs through db::GuardedQuery: for a group without "S" on menu item 10 on private
// copies of Users, Aircrafts, Reservations, Events and Group_Rights holding the user's own rows,
// and in every run with the secret columns read as Null. Each row becomes one line: its values
// trimmed and joined, blanks and commas tidied; its comma-separated parts make the padded lines of
// the fixed-width file and the page (at most 10,000 rows of at most 99 parts; what lies beyond is
// counted, and the other files keep it). Layer: reports subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace pelko::reports {

inline constexpr std::size_t kTableRows = 10000;
inline constexpr std::size_t kTableParts = 99;

// Whose rows a run without "S" sees.
struct OwnRows {
  std::string login;         // User_ID, else Admin_ID
  std::string display_name;  // UserName: reservations booked under it count as own
  std::string group;         // the request's group: its Group_Rights row
};

struct ReportResult {
  std::vector<std::string> lines;        // one per row, as the comma file holds them
  std::vector<std::string> fixed_lines;  // the padded parts of the rows in the table
  std::size_t rows_left_out = 0;         // rows beyond the table
  std::size_t rows_cut = 0;              // rows with parts beyond the table
  bool gave_rows = true;                 // false: the statement returned no result columns
  std::string failure;                   // the database's message when the query failed
};

// A row's values joined and tidied as the result files hold it.
std::string RowText(const std::vector<std::string>& values);
// The fixed-width lines of rows' texts (the first kTableRows rows, kTableParts parts each).
std::vector<std::string> FixedWidthLines(const std::vector<std::string>& lines, std::size_t& rows_cut);

// Runs `sql` (the language names already put in). `own` null: the group holds "S".
ReportResult RunReport(db::Connection& connection, const std::string& sql, const OwnRows* own);

}  // namespace pelko::reports
