// src/mail/mail_rule.cpp: the Menuitems walk and the trigger query of the rule lookup.
#include "mail/mail_rule.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "frame/counted_read.h"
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

// The pages' lookups as read, kept with the file behind the counters of the two tables they read
// (Notice_Changes): a notification point that finds its page's lookup current runs no statement
// for it. Keyed by the page name (a page of the page table); a request whose counters were not
// read (none, or the schema changed under its handle) drops them all.
class KeptPageTriggers {
 public:
  std::optional<PageTrigger> Find(const std::string& page, const CounterSnapshot& counters,
                                  const db::Connection& connection) {
    const std::lock_guard lock(mutex_);
    const auto found = by_page_.find(page);
    if (found == by_page_.end() || !Current(found->second, counters, connection)) return std::nullopt;
    return found->second.trigger;
  }

  void Keep(const std::string& page, const PageTrigger& trigger, const CounterSnapshot& counters,
            const db::Connection& connection) {
    const Entry entry{counters.Value(kMailCounter), counters.Value(kMenuCounter), trigger};
    if (!Current(entry, counters, connection)) return;  // a counter unread, or the connection wrote
    const std::lock_guard lock(mutex_);
    if (by_page_.size() >= kMostPages) by_page_.clear();
    by_page_.insert_or_assign(page, entry);
  }

  void Clear() {
    const std::lock_guard lock(mutex_);
    by_page_.clear();
  }

 private:
  static constexpr std::string_view kMailCounter = "MailSettings";
  static constexpr std::string_view kMenuCounter = "Menuitems";
  static constexpr std::size_t kMostPages = 256;
  struct Entry {
    std::optional<long long> mail_settings;
    std::optional<long long> menu_items;
    PageTrigger trigger;
  };

  static bool Current(const Entry& entry, const CounterSnapshot& counters, const db::Connection& connection) {
    return entry.mail_settings && entry.menu_items &&
           counters.Confirms(connection, kMailCounter, entry.mail_settings) &&
           counters.Confirms(connection, kMenuCounter, entry.menu_items);
  }

  std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> by_page_;
};

// MenuItemAndTrigger of the page, as kept while the request's counters confirm it.
PageTrigger KeptMenuItemAndTrigger(Frame& frame, std::string_view page_name) {
  db::Connection& connection = frame.Connection();
  KeptPageTriggers& kept = db::SharedWithFile<KeptPageTriggers>(connection);
  const CounterSnapshot* counters = frame.Counters();
  if (counters == nullptr) {
    kept.Clear();
    return MenuItemAndTrigger(connection, page_name);
  }
  const std::string page(page_name);
  if (std::optional<PageTrigger> found = kept.Find(page, *counters, connection)) return std::move(*found);
  PageTrigger read = MenuItemAndTrigger(connection, page_name);
  kept.Keep(page, read, *counters, connection);
  return read;
}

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
  PageTrigger found = KeptMenuItemAndTrigger(frame, rule.page_name);
  rule.menu_item = std::move(found.menu_item);
  frame.Blocks.Next();
  rule.MailTrigger = found.letters ? std::move(*found.letters) : TriggerLettersOf(frame.Connection(), rule.menu_item);
  return rule;
}

}  // namespace pelko::mail
