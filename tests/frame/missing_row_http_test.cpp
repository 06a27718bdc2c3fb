// tests/frame/missing_row_http_test.cpp: pages whose required row is missing, over HTTP.
//
// A member of the group Administrator signs in; then one row the pages cannot run without is
// taken away (the settings row's mark, the calendar settings row, the queue settings row, the mail
// trigger row), and each page that needs it answers with the page that names the row, in the
// session's language, never with the host's bare server error; a store answers so before it
// stores anything. Opened by its own address, the page shows only itself.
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
      {"DELETE FROM Mail_Settings", "/reservation_view.asp", "_Eng", "en", "Mail_Settings",
       "a row it needs is missing from the database"},
      {"DELETE FROM Mail_Settings", "/mail_settings.asp", "_Esp", "es", "Mail_Settings",
       "falta en la base de datos una fila"},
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
                                              "reservation_view.asp", "mail_settings.asp", "view_denied.asp"});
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
      // Named by the record-not-found heading: a document without a title is nameless in a tab.
      EXPECT_NE(reply.body.find("<title>Record not found</title>"), std::string::npos) << reply.body;
      EXPECT_NE(reply.body.find("<code></code>"), std::string::npos) << reply.body;
      EXPECT_EQ(reply.body.find("Users"), std::string::npos) << reply.body;
    }
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
  }
}

// Each store that notifies, posted as its form posts it, answers the missing trigger row before it
// stores: no row is added, none is left half stored.
TEST(MissingRowHttp, StoresThatNotifyStoreNothingWithoutTheTriggerRow) {
  struct Row {
    const char* form;
    const char* reply;
    std::string post;
    const char* count;  // the rows the store would add
  } const rows[] = {
      {"/reservation_add.asp", "/reservation_add_reply.asp",
       "http_referer=reservation_add.asp_x&Reservation_Name=Boss%2C+Max&Date_Day_Start=3&Date_Month_Start=4"
       "&Date_Year_Start=2030&Time_Hour_Start=10&Time_Minute_Start=00&Date_Day_End=3&Date_Month_End=4"
       "&Date_Year_End=2030&Time_Hour_End=12&Time_Minute_End=00&Event=Training&Sign=D-EABC%3B+C172&Notes=",
       "SELECT count(*) FROM Reservations"},
      {"/event_add.asp", "/event_add_reply.asp", "http_referer=event_add.asp_x&Event=Glider+Camp&Event_Color=%231F5FAD",
       "SELECT count(*) FROM Events WHERE Event = 'Glider Camp'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    testing_support::FixtureSite site;
    testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Max", "Administrator");
    boss.user_type = "realuser";
    boss.password = "Chief Pilot";
    testing_support::AddUser(site, boss);
    site.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    site.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Training', '#00FF00', 'boss')");
    const testing_support::ServedCopy served(site.DatabaseFile(), "missing-trigger-row",
                                             {"default.asp", "login.asp", "home.asp", "reservation_add.asp",
                                              "reservation_add_reply.asp", "event_add.asp", "event_add_reply.asp",
                                              "view_denied.asp"});
    Browser browser(served.Port());
    ASSERT_EQ(testing_support::SignIn(browser, "boss", "Chief Pilot").status, 302);
    ASSERT_EQ(browser.Get(row.form).status, 200);
    db::Connection connection = served.Connect();
    connection.Execute("DELETE FROM Mail_Settings");
    const long long before = connection.Execute(row.count).Field(0).LongValue();
    const HttpReply reply = browser.Post(row.reply, row.post, {{"Referer", browser.Address(row.form)}});
    EXPECT_EQ(reply.status, 503) << reply.body;
    EXPECT_NE(reply.body.find("Mail_Settings"), std::string::npos) << reply.body;
    EXPECT_EQ(connection.Execute(row.count).Field(0).LongValue(), before);
  }
}

}  // namespace
