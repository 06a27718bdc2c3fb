// src/mail/mail_rule.cpp: the Menuitems walk and the trigger query of the rule lookup.
#include "mail/mail_rule.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/strings.h"

namespace pelko::mail {
namespace {

// The pieces of a ", " list, each trimmed of blanks.
bool ListHolds(std::string_view list, std::string_view trimmed_name) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(", ", start);
    const std::string_view piece =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (TrimBlanks(piece) == trimmed_name) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 2;
  }
}

// Whether a Menuitems row (ReplyProgramPages first) lists the trimmed page name.
bool RowListsPage(const db::RowView& row, std::string_view trimmed_name) {
  const vb::Variant pages = row.Value(0);
  return !pages.IsNull() && !pages.ToText().empty() && ListHolds(pages.ToText(), trimmed_name);
}

// The menu items in table order, each beside the first Mail_Settings row (Present is Null when
// the table has none; its columns follow from the fourth on).
constexpr std::string_view kItemsBesideTriggers =
    "SELECT m.ReplyProgramPages, m.MenuitemNumber, s.* FROM Menuitems m "
    "LEFT JOIN (SELECT 1 AS Present, * FROM Mail_Settings LIMIT 1) s ORDER BY m.rowid";

}  // namespace

std::string MenuItemOfPage(db::Connection& connection, std::string_view page_name, bool trim_number) {
  const std::string name = TrimBlanks(page_name);
  std::string number;
  // The menu items in the table's own order, read with one statement (every page asks this).
  connection.ForEachRow("SELECT ReplyProgramPages, MenuitemNumber FROM Menuitems ORDER BY rowid", {},
                        [&](const db::RowView& row) {
                          if (!number.empty() || !RowListsPage(row, name)) return;
                          number = row.Value(1).ToText();
                          if (trim_number) number = TrimBlanks(number);
                        });
  return number;
}

PageTrigger MenuItemAndTrigger(db::Connection& connection, std::string_view page_name) {
  const std::string name = TrimBlanks(page_name);
  PageTrigger found;
  bool listed = false;
  try {
    connection.ForEachRow(kItemsBesideTriggers, {}, [&](const db::RowView& row) {
      if (listed || !RowListsPage(row, name)) return;
      listed = true;
      found.menu_item = row.Value(1).ToText();
      const std::string number = TrimBlanks(found.menu_item);
      if (number.empty() || !OnlyDigits(number) || row.IsNull(2)) return;
      const std::string column = "Menuitem" + number;
      for (int c = 3; c < row.ColumnCount(); ++c) {
        if (vb::StrComp(row.Name(c), column, vb::CompareMode::kText) == 0) {
          found.letters = row.Value(c);
          return;
        }
      }
    });
  } catch (const vb::RuntimeError&) {
    // A table the statement needs is missing or unlike the usual: the lookup's own two reads
    // raise where they always have.
    return {MenuItemOfPage(connection, page_name, false), std::nullopt};
  }
  return found;
}

vb::Variant TriggerLettersOf(db::Connection& connection, std::string_view menu_item) {
  // The column's number comes from the Menuitems table, never from the request; a number that is
  // not plain digits is refused rather than placed into the statement.
  const std::string number = TrimBlanks(menu_item);
  if (!OnlyDigits(number)) {
    throw vb::RuntimeError(vb::kErrDatabase, "the menu item number \"" + number + "\" is no number");
  }
  db::Recordset result = connection.Execute("Select Menuitem" + number + " as MailTrigger from Mail_Settings");
  return result.Field("MailTrigger");
}

MailRule mail_settings_select(Frame& frame) {
  MailRule rule;
  frame.Blocks.Next();
  rule.page_name = PageNameFromScript(Frame::ServerVariable("script_name").ToText());
  frame.Blocks.Next();
  PageTrigger found = MenuItemAndTrigger(frame.Connection(), rule.page_name);
  rule.menu_item = std::move(found.menu_item);
  frame.Blocks.Next();
  rule.MailTrigger = found.letters ? std::move(*found.letters) : TriggerLettersOf(frame.Connection(), rule.menu_item);
  return rule;
}

}  // namespace pelko::mail
