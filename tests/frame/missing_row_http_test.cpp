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
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/database_snapshot.h"
#include "support/page_kit.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/served_form.h"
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

// The missing-row page's text `n` as it is served: the seeded text, or, when the language's text
// table is the missing one, the template's English text marked as English.
std::string ServedText(const std::string& language, int n, bool texts_gone) {
  const std::string text = SeededText(texts_gone ? "_Eng" : language, n);
  return texts_gone ? "<span lang=\"en\">" + text + "</span>" : text;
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
      // The menu items: every page that notifies finds its own item among them.
      {"DELETE FROM Menuitems", "/calendar.asp", "_Eng", "en", "Menuitems",
       "a row it needs is missing from the database"},
      {"DELETE FROM Menuitems", "/reservation_view.asp", "_Ger", "de", "Menuitems",
       "in der Datenbank fehlt eine Zeile"},
      {"DELETE FROM Menuitems", "/user_main.asp", "_Eng", "en", "Menuitems",
       "a row it needs is missing from the database"},
      {"DELETE FROM Menuitems WHERE MenuitemNumber = 9", "/item_view.asp", "_Eng", "en", "Menuitems",
       "a row it needs is missing from the database"},
      {"DELETE FROM Menuitems WHERE MenuitemNumber = 4", "/event_view.asp", "_Eng", "en", "Menuitems",
       "a row it needs is missing from the database"},
      {"DELETE FROM Menuitems WHERE MenuitemNumber = 16", "/group_settings.asp", "_Eng", "en", "Menuitems",
       "a row it needs is missing from the database"},
      {"DELETE FROM Menuitems", "/program_settings.asp", "_Eng", "en", "Menuitems",
       "a row it needs is missing from the database"},
      // The session's text table: every page reads its texts from it.
      {"DELETE FROM Texts_Eng", "/home.asp", "_Eng", "en", "Texts_Eng", "a row it needs is missing from the database"},
      {"DELETE FROM Texts_Ger", "/calendar.asp", "_Ger", "de", "Texts_Ger",
       "a row it needs is missing from the database"},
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
                                              "reservation_view.asp", "mail_settings.asp", "view_denied.asp",
                                              "item_view.asp", "event_view.asp", "user_main.asp", "group_settings.asp",
                                              "program_settings.asp"});
    Browser browser(served.Port());
    ASSERT_EQ(testing_support::SignIn(browser, "boss", "Chief Pilot").status, 302);
    ASSERT_EQ(browser.Get("/home.asp?origin=login", {{"Referer", browser.Address("/default.asp")}}).status, 200);
    ASSERT_EQ(browser.Get(row.page, {{"Referer", browser.Address("/home.asp")}}).status, 200);

    const bool texts_gone = std::string_view(row.taken_away).starts_with("DELETE FROM Texts_");
    db::Connection connection = served.Connect();
    connection.Execute(row.taken_away);
    const std::string before = testing_support::DatabaseSnapshot(connection);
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
                              ServedText(row.language, 8, texts_gone) + " <code>" + row.row + "</code></p>\n<p>" +
                              ServedText(row.language, 9, texts_gone) + "</p></main></body></html>\n");
    EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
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

// Each store that notifies, its form read from the served page and posted as a browser posts it
// (with the fields a member fills in), answers a missing row that it needs (the mail trigger row,
// the menu items, one of them) before it stores: the database stays as it was, no row is added,
// none is left half stored.
TEST(MissingRowHttp, StoresThatNotifyStoreNothingWithoutARowTheyNeed) {
  struct Store {
    const char* form;
    const char* reply;
    std::vector<std::pair<std::string, std::string>> filled;
  } const stores[] = {
      {"/reservation_add.asp",
       "/reservation_add_reply.asp",
       {{"Date_Day_Start", "3"},
        {"Date_Month_Start", "4"},
        {"Date_Year_Start", "2030"},
        {"Time_Hour_Start", "10"},
        {"Time_Minute_Start", "00"},
        {"Date_Day_End", "3"},
        {"Date_Month_End", "4"},
        {"Date_Year_End", "2030"},
        {"Time_Hour_End", "12"},
        {"Time_Minute_End", "00"},
        {"Event", "Training"},
        {"Sign", "D-EABC; C172"}}},
      {"/event_add.asp", "/event_add_reply.asp", {{"Event", "Glider Camp"}, {"Event_Color", "#1F5FAD"}}},
      {"/item_add.asp", "/item_add_reply.asp", {{"Sign", "HB-ONE"}, {"Type", "Robin"}, {"Seats", "2"}}},
  };
  struct Missing {
    const char* taken_away;
    const char* row;
  } const missing[] = {
      {"DELETE FROM Mail_Settings", "Mail_Settings"},
      {"DELETE FROM Menuitems", "Menuitems"},
      {"DELETE FROM Menuitems WHERE MenuitemNumber = 1", "Menuitems"},
  };
  for (const Store& store : stores) {
    for (const Missing& gone : missing) {
      SCOPED_TRACE(std::string(store.reply) + " after " + gone.taken_away);
      testing_support::FixtureSite site;
      testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Max", "Administrator");
      boss.user_type = "realuser";
      boss.password = "Chief Pilot";
      testing_support::AddUser(site, boss);
      site.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
      site.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Training', '#00FF00', 'boss')");
      const testing_support::ServedCopy served(site.DatabaseFile(), "missing-store-row",
                                               {"default.asp", "login.asp", "home.asp", "reservation_add.asp",
                                                "reservation_add_reply.asp", "event_add.asp", "event_add_reply.asp",
                                                "item_add.asp", "item_add_reply.asp", "view_denied.asp"});
      Browser browser(served.Port());
      ASSERT_EQ(testing_support::SignIn(browser, "boss", "Chief Pilot").status, 302);
      const HttpReply page = browser.Get(store.form, {{"Referer", browser.Address("/home.asp")}});
      ASSERT_EQ(page.status, 200);
      testing_support::ServedForm form =
          testing_support::ReadForm(page.body, "action=\"" + std::string(store.reply).substr(1) + "\"");
      for (const auto& [name, value] : store.filled) form.Set(name, value);
      db::Connection connection = served.Connect();
      connection.Execute(gone.taken_away);
      const std::string before = testing_support::DatabaseSnapshot(connection);
      const HttpReply reply = browser.Post(store.reply, form.Body(), {{"Referer", browser.Address(store.form)}});
      EXPECT_EQ(reply.status, 503) << reply.body;
      EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>\n<html lang=\"en\">")) << reply.body;
      EXPECT_NE(reply.body.find("<code>" + std::string(gone.row) + "</code>"), std::string::npos) << reply.body;
      EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);
    }
  }
}

}  // namespace
