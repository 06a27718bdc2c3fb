// tests/mail/mail_rule_test.cpp: the rule lookup: which menu item lists a page, and its trigger letters.
#include "mail/mail_rule.h"

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"
#include "support/page_runner.h"

namespace mail_test {
namespace {

using pelko::mail::MenuItemOfPage;
using pelko::mail::TriggerLettersOf;
using testing_support::Blocks;

TEST(MailRule, MenuItemOfPage) {
  testing_support::FixtureSite site;
  site.Execute("UPDATE Menuitems SET ReplyProgramPages = 'Alpha_page, beta,gamma' WHERE MenuitemNumber = 15");
  site.Execute("UPDATE Menuitems SET ReplyProgramPages = NULL WHERE MenuitemNumber = 13");
  site.Execute("UPDATE Menuitems SET ReplyProgramPages = 'x,  spaced  , alpha_page' WHERE MenuitemNumber = 16");
  db::Connection connection = site.Connect();
  struct Row {
    const char* page;
    const char* expected;
  } const rows[] = {
      {"event_add_reply", "3"},
      {"Alpha_page", "15"},   // the first row in table order that lists it
      {"alpha_page", "16"},   // case-sensitive
      {"beta", ""},           // "beta,gamma" is one piece
      {"spaced", "16"},       // pieces are trimmed
      {" event_view ", "4"},  // and so is the page name
      {"EVENT_VIEW", ""},
      {"nowhere", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    EXPECT_EQ(MenuItemOfPage(connection, row.page, true), row.expected);
  }
}

TEST(MailRule, TriggerLetters) {
  testing_support::FixtureSite site;
  site.Execute("UPDATE Mail_Settings SET Menuitem4 = 'SUD', Menuitem5 = NULL");
  db::Connection connection = site.Connect();
  EXPECT_EQ(TriggerLettersOf(connection, " 4 ").ToText(), "SUD");
  EXPECT_TRUE(TriggerLettersOf(connection, "5").IsNull());
  EXPECT_THROW(TriggerLettersOf(connection, ""), vb::RuntimeError);  // no column "Menuitem"
  EXPECT_THROW(TriggerLettersOf(connection, "1; DROP TABLE Users"), vb::RuntimeError);
  site.Execute("DELETE FROM Mail_Settings");
  EXPECT_THROW(TriggerLettersOf(connection, "4"), vb::RuntimeError);
}

TEST(MailRule, PageRequestedDirectlyWritesItsBlocksWithoutFailing) {
  testing_support::FixtureSite site;
  testing_support::PageRequest request;
  request.page = "mail_settings_select";
  const testing_support::PageRun run = testing_support::RunPage(site, request);
  EXPECT_FALSE(run.failed());
  EXPECT_EQ(run.output, Blocks(0, 2));
}

}  // namespace
}  // namespace mail_test
