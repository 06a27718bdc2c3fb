// src/reports/report_run.h: one run of a report query and the result it leaves.
//
// The query runs through db::GuardedQuery: it only reads, secret columns read as Null, and for a
// group without "S" on menu item 10 it reads private copies of Users, Aircrafts, Reservations,
// Events and Group_Rights holding the user's own rows and, besides them, only the tables that hold
// nobody's own data (kSharedTables). It runs within the caller's time and request, and within
// kTableRows rows and kResultBytes bytes: the query stops at the first row past them, and the page
// says the result was cut. Each row becomes one line as it comes, written at once into the result
// files: its values trimmed and joined, blanks and commas tidied. The comma-separated parts of the
// lines make the padded lines of the fixed-width file and the page (at most 99 parts a row, at most
// kResultBytes of padded text; what lies beyond is left out of them). Layer: reports subsystem
// (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/guarded_query.h"
#include "reports/report_files.h"

namespace pelko::reports {

inline constexpr std::size_t kTableRows = 10000;
inline constexpr std::size_t kTableParts = 99;
inline constexpr std::size_t kResultBytes = 16 * 1024 * 1024;

// The tables that a run without "S" may read besides its private copies: settings, texts, menus,
// value lists and the stored reports, which hold nothing of any member.
inline constexpr std::string_view kSharedTables[] = {
    "Program_Settings", "Calendar_Settings", "Mail_Settings", "Menuitems", "Pages",     "DropDownValues",
    "Reports",          "Texts_Eng",         "Texts_Ger",     "Texts_Fra", "Texts_Ita", "Texts_Esp"};

// Whose rows a run without "S" sees.
struct OwnRows {
  std::string login;         // User_ID, else Admin_ID
  std::string display_name;  // UserName: reservations booked under it count as own
  std::string group;         // the request's group: its Group_Rights row
};

struct ReportResult {
  std::vector<std::string> fixed_lines;  // the padded parts of the rows in the table
  bool rows_left_out = false;            // the query was stopped at its row or byte bound, or the
                                         // table holds fewer rows than the files
  std::size_t rows_cut = 0;              // rows with parts beyond the table
  bool stopped = false;                  // the time ran out or the request ended: nothing is written
  bool busy = false;                     // it never began: too many queries of the login, or of
                                         // everyone, ran and waited already; nothing is written
  bool gave_rows = true;                 // false: the statement returned no result columns
  std::string failure;                   // the database's message when the query failed
};

// A row's values joined and tidied as the result files hold it.
std::string RowText(const std::vector<std::string>& values);

// Runs `sql` (the language names already put in) within `bounds` (its time and request; rows and
// bytes are the run's own) and writes its rows into `files` as they come. `own` null: the group
// holds "S".
ReportResult RunReport(db::Connection& connection, const std::string& sql, const OwnRows* own, db::QueryBounds bounds,
                       ResultFiles& files);

}  // namespace pelko::reports
