// tests/mail/mail_rule_test.cpp: the rule lookup: which menu item lists a page, and its trigger letters.
#include "mail/mail_rule.h"

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"
#include "support/page_runner.h"

namespace mail_test {
namespace {

using pelko::mail::MenuItemAndTrigger;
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

// The lookup in one statement gives what its two reads give, and where the tables are not as
// usual it leaves the answer (or the error) to the trigger query.
TEST(MailRule, OneStatementLookupAgreesWithTheTwoReads) {
  testing_support::FixtureSite site;
  site.Execute("UPDATE Mail_Settings SET Menuitem4 = 'SUD', Menuitem3 = NULL, Menuitem2 = 7");
  site.Execute(
      "INSERT INTO Menuitems (MenuitemNumber, RightType, MailType, ReplyProgramPages) "
      "VALUES (17, 'V', '', 'beyond_the_columns')");
  db::Connection connection = site.Connect();
  const auto shown = [](const auto& read) -> std::string {
    try {
      const vb::Variant letters = read();
      return std::to_string(static_cast<int>(letters.Type())) + ":" + letters.ToText();
    } catch (const vb::RuntimeError&) {
      return "raises";
    }
  };
  const auto two_reads = [&](const char* page) {
    return shown([&] { return TriggerLettersOf(connection, MenuItemOfPage(connection, page, false)); });
  };
  const auto one_statement = [&](const char* page) {
    const pelko::mail::PageTrigger found = MenuItemAndTrigger(connection, page);
    EXPECT_EQ(found.menu_item, MenuItemOfPage(connection, page, false));
    return shown([&] { return found.letters ? *found.letters : TriggerLettersOf(connection, found.menu_item); });
  };
  struct Case {
    const char* page;
    bool in_one_statement;
  } const cases[] = {
      {"event_view", true},           // text letters
      {"event_add_reply", true},      // Null
      {"reservation_view", true},     // a number stored in the column
      {" calendar ", true},           // names are trimmed
      {"nowhere", false},             // no row lists it: the query raises
      {"beyond_the_columns", false},  // no column Menuitem17: raises
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const long long before = db::StatementsStarted(site.DatabaseFile());
    EXPECT_EQ(MenuItemAndTrigger(connection, c.page).letters.has_value(), c.in_one_statement);
    EXPECT_EQ(db::StatementsStarted(site.DatabaseFile()) - before, 1);
    EXPECT_EQ(one_statement(c.page), two_reads(c.page));
  }
  site.Execute("DELETE FROM Mail_Settings");  // no row: the trigger query raises
  EXPECT_FALSE(MenuItemAndTrigger(connection, "event_view").letters.has_value());
  EXPECT_EQ(one_statement("event_view"), "raises");
  EXPECT_EQ(two_reads("event_view"), "raises");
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
