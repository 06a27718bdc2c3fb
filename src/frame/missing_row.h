// src/frame/missing_row.h: a row that a page cannot run without, missing from the database.
//
// The settings row, the calendar settings row, the queue settings row and the mail trigger row
// are each one row that the pages read and never create (the trigger store alone makes its row
// again); the menu items' rows and the rows of the session's text table are others. A page that
// notifies needs the trigger row and the menu items before it stores anything: its notifier
// states them to the frame (Frame::RequireAtConnect), which checks them as the connection opens;
// the frame's texts name an empty text table as they load. A step that finds its row missing throws `MissingRow` naming
// it; the frame's page runner (page_rows.cpp) answers it with `AnswerMissingRow`: the page so far
// is dropped, the page of the template `missing_row.asp` says which row is missing (in the
// session's language where the database gives the texts), and the event log says it too.
// Layer: frame (Pelko).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "frame/menu_items.h"

namespace db {
class Recordset;
}

namespace pelko {

class Frame;

// The rows by the name the page and the log give them: the database's own names of table, column
// and value, which read the same in every language.
inline constexpr std::string_view kSettingsRow = "Program_Settings (Skin_Selected = 1)";
inline constexpr std::string_view kCalendarSettingsRow = "Calendar_Settings (ID = 1)";
inline constexpr std::string_view kQueueSettingsRow = "Reservation_Queue_Settings (ID = 1)";
inline constexpr std::string_view kMailTriggerRow = "Mail_Settings";
inline constexpr std::string_view kMenuItemRows = "Menuitems";

// A table whose rows a page needs before it stores anything, and their name: its first row, or
// (with a key column) every row numbered 1..count by that key. Made only from constants
// (consteval), so the table and column names that reach the SQL text are never data.
// Each names the change counter of its table (counted_read.h CounterSnapshot::kColumns): rows found
// present are not looked for again while the request's counter snapshot confirms that counter.
class RequiredRow {
 public:
  consteval RequiredRow(std::string_view table, std::string_view row, std::string_view counter)
      : table_(table), row_(row), counter_(counter) {}
  consteval RequiredRow(std::string_view table, std::string_view row, std::string_view counter, std::string_view key,
                        int count)
      : table_(table), row_(row), counter_(counter), key_(key), count_(count) {}
  std::string_view Table() const { return table_; }
  std::string_view Row() const { return row_; }
  std::string_view Counter() const { return counter_; }
  std::string_view Key() const { return key_; }  // empty: the first row is needed
  int Count() const { return count_; }

 private:
  std::string_view table_;
  std::string_view row_;
  std::string_view counter_;
  std::string_view key_;
  int count_ = 1;
};
inline constexpr RequiredRow kMailTriggerTable{"Mail_Settings", kMailTriggerRow, "MailSettings"};
// The menu items, one row per item number: the pages that notify find their item among them and
// the group editor shows and stores a right string per item.
inline constexpr RequiredRow kMenuItemsTable{"Menuitems", kMenuItemRows, "Menuitems", "MenuitemNumber",
                                             menu_items::kCount};

class MissingRow : public std::runtime_error {
 public:
  explicit MissingRow(std::string_view row);
  const std::string& Row() const { return row_; }

 private:
  std::string row_;
};

// Throws MissingRow naming `row` when `rows` stands at its end (holds no row).
void RequireRow(const db::Recordset& rows, std::string_view row);

// The calendar settings are the row with ID 1: every page that reads them (the calendar and its
// link rules, the booking form, the date selection, the calendar settings form) and their store
// find it by this condition, so that a database without it shows the page naming the row on each
// of them, and none shows a row that the form cannot edit.
inline constexpr std::string_view kCalendarSettingsWhere = " WHERE ID = 1";

// The template of the missing-row page, in the page folder (a row of the page table, so that its
// blocks are checked at start-up).
inline constexpr std::string_view kMissingRowTemplate = "missing_row.asp";

// The answer to a MissingRow, for the page runner: status 503, the page's output so far thrown
// away, the page of kMissingRowTemplate naming the row (WriteMissingRowPage), one line in the
// event log; ends the response.
[[noreturn]] void AnswerMissingRow(const MissingRow& missing);

// Writes the missing-row page naming `row` through `frame`, whose response writes the blocks of
// kMissingRowTemplate: the language list's code of the session's language, texts 8 and 9 of
// record_not_found in that language around the row's name (the template's English texts when
// the database gives none).
void WriteMissingRowPage(Frame& frame, std::string_view row);

}  // namespace pelko
