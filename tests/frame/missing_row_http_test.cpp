// tests/frame/missing_row_http_test.cpp: pages whose required row is missing, over HTTP.
//
// A member of the group Administrator signs in; then one row the pages cannot run without is
// taken away (the settings row's mark, the calendar settings row, the queue settings row), and
// each page that needs it answers with the page that names the row, in the session's language,
// never with the host's bare server error. Opened by its own address, the page shows only itself.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/database_snapshot.h"
#include "support/page_kit.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

// Text `n` of record_not_found in `language` ("_Ger") as the database is seeded with it.
std::string SeededText(const std::string& language, int n) {
  std::ifstream in(std::filesystem::path(SOURCE_DIR) / "seed" / "texts" / language.substr(1) / "record_not_found.txt");
  std::string line;
  for (int i = 0; i < n; ++i) std::getline(in, line);
  return line;
}

TEST(MissingRowHttp, APageWhoseRowIsMissingNamesIt) {
  struct Row {
    const char* taken_away;
    const char* page;
    const char* language;
    const char* code;  // the page's document language
    const char* row;
    const char* text;
  } const rows[] = {
      {"UPDATE Program_Settings SET Skin_Selected = 0", "/home.asp", "_Eng", "en",
       "Program_Settings (Skin_Selected = 1)", "a row it needs is missing from the database"},
      {"DELETE FROM Calendar_Settings", "/calendar.asp", "_Eng", "en", "Calendar_Settings (ID = 1)",
       "a row it needs is missing from the database"},
      {"DELETE FROM Calendar_Settings", "/calendar.asp", "_Ger", "de", "Calendar_Settings (ID = 1)",
       "in der Datenbank fehlt eine Zeile"},
      {"DELETE FROM Calendar_Settings", "/calendar_settings.asp", "_Fra", "fr", "Calendar_Settings (ID = 1)",
       "il manque dans la base de donn\xC3\xA9"
       "es une ligne"},
      {"DELETE FROM Reservation_Queue_Settings", "/reservation_queue_settings.asp", "_Ita", "it",
       "Reservation_Queue_Settings (ID = 1)", "nel database manca una riga"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.page) + " " + row.language + " without " + row.row);
    testing_support::FixtureSite site;
    testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Max", "Administrator");
    boss.language = row.language;
    boss.user_type = "realuser";
    boss.password = "Chief Pilot";
    testing_support::AddUser(site, boss);
    const testing_support::ServedCopy served(site.DatabaseFile(), "missing-row",
                                             {"default.asp", "login.asp", "home.asp", "calendar.asp",
                                              "calendar_settings.asp", "reservation_queue_settings.asp",
                                              "view_denied.asp"});
    Browser browser(served.Port());
    ASSERT_EQ(testing_support::SignIn(browser, "boss", "Chief Pilot").status, 302);
    ASSERT_EQ(browser.Get("/home.asp?origin=login", {{"Referer", browser.Address("/default.asp")}}).status, 200);
    ASSERT_EQ(browser.Get(row.page, {{"Referer", browser.Address("/home.asp")}}).status, 200);

    served.Connect().Execute(row.taken_away);
    const HttpReply reply = browser.Get(row.page, {{"Referer", browser.Address("/home.asp")}});
    EXPECT_EQ(reply.status, 503) << reply.body;
    // The whole page: a document in the session's language, the row named without English words.
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>\n<html lang=\"" + std::string(row.code) + "\">")) << reply.body;
    EXPECT_NE(reply.body.find("<code>" + std::string(row.row)), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find(row.row), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find(row.text), std::string::npos) << reply.body;
    EXPECT_EQ(reply.body.find("Server error"), std::string::npos);
    EXPECT_EQ(reply.body, "<!DOCTYPE html>\n<html lang=\"" + std::string(row.code) +
                              "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
                              "<link rel=\"stylesheet\" href=\"css/site.css\">"
                              "<link rel=\"icon\" type=\"image/svg+xml\" href=\"images/favicon.svg\"><title>" +
                              row.row + "</title></head>\n<body><main class=\"panel\"><p>" +
                              SeededText(row.language, 8) + " <code>" + row.row + "</code></p>\n<p>" +
                              SeededText(row.language, 9) + "</p></main></body></html>\n");
  }
}

// Opened by its own address the missing-row page knows of no missing row: "not found", with its
// page naming none, and nothing in the database changes.
TEST(MissingRowHttp, ThePageOpenedByItsAddressOnlyShowsItself) {
  testing_support::FixtureSite site;
  testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Max", "Administrator");
  boss.password = "Chief Pilot";
  testing_support::AddUser(site, boss);
  const testing_support::ServedCopy served(site.DatabaseFile(), "missing-row-typed", {"default.asp", "login.asp"});
  db::Connection connection = served.Connect();
  for (const bool signed_in : {false, true}) {
    SCOPED_TRACE(signed_in ? "signed in" : "anonymous");
    Browser browser(served.Port());
    if (signed_in) {
      ASSERT_EQ(testing_support::SignIn(browser, "boss", "Chief Pilot").status, 302);
    }
    const std::string before = testing_support::DatabaseSnapshot(connection);
    for (const char* method : {"GET", "POST"}) {
      const HttpReply reply = std::string(method) == "GET" ? browser.Get("/missing_row.asp?row=Users")
                                                           : browser.Post("/missing_row.asp", "row=Users");
      EXPECT_EQ(reply.status, 404) << method;
      EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>\n<html lang=\"en\">")) << reply.body;
      EXPECT_NE(reply.body.find("<title></title>"), std::string::npos) << reply.body;
      EXPECT_NE(reply.body.find("<code></code>"), std::string::npos) << reply.body;
      EXPECT_EQ(reply.body.find("Users"), std::string::npos) << reply.body;
    }
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
}

}  // namespace
