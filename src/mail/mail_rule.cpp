// src/mail/mail_rule.cpp: the Menuitems walk and the trigger query of the rule lookup.
#include "mail/mail_rule.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/runtime_error.h"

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

}  // namespace

std::string MenuItemOfPage(db::Connection& connection, std::string_view page_name, bool trim_number) {
  const std::string name = TrimBlanks(page_name);
  std::string number;
  // The menu items in the table's own order, read with one statement (every page asks this).
  connection.ForEachRow("SELECT ReplyProgramPages, MenuitemNumber FROM Menuitems ORDER BY rowid", {},
                        [&](const db::RowView& row) {
                          if (!number.empty()) return;
                          const vb::Variant pages = row.Value(0);
                          if (!pages.IsNull() && !pages.ToText().empty() && ListHolds(pages.ToText(), name)) {
                            number = row.Value(1).ToText();
                            if (trim_number) number = TrimBlanks(number);
                          }
                        });
  return number;
}

vb::Variant TriggerLettersOf(db::Connection& connection, std::string_view menu_item) {
  // The column's number comes from the Menuitems table, never from the request; a number that is
  // not plain digits is refused rather than placed into the statement.
  const std::string number = TrimBlanks(menu_item);
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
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
  rule.menu_item = MenuItemOfPage(frame.Connection(), rule.page_name, false);
  frame.Blocks.Next();
  rule.MailTrigger = TriggerLettersOf(frame.Connection(), rule.menu_item);
  return rule;
}

}  // namespace pelko::mail
