// tests/pages/stale_records_http_test.cpp: every editor that opens a record named in its address,
// opened for a record that is not there, saved as served, and posted after its record went.
//
// The whole site is served with an administrator signed in; every table is compared before and
// after. An editor opened by a stale address (a bookmark, a link to a record deleted or renamed
// meanwhile) answers with the not-found page and offers no form to save. A save stores onto the
// record the page showed, named by a field the page wrote, never by a chooser's entry a browser
// posts when none is marked. A form posted after its record went stores nothing.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::HttpReply;
using testing_support::ServedForm;

// The rows of the snapshot `after` that `before` lacks and those it lost, each marked; "" when the
// two hold the same. The change counters are left out: they move on every write statement, also
// on one that leaves its rows as they were.
std::string Changes(const std::string& before, const std::string& after) {
  const auto rows = [](const std::string& text) {
    std::multiset<std::string> set;
    std::string table;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      if (line.starts_with("main.\"")) table = line;
      if (table.ends_with("_Changes\"") || table.ends_with("Change_Counters\"")) continue;
      // The change counters' rows of sqlite_sequence ("<view>.<column>").
      if (table == "main.\"sqlite_sequence\"" &&
          (line.find("_Changes.") != std::string::npos || line.find("Change_Counters.") != std::string::npos))
        continue;
      set.insert(line);
    }
    return set;
  };
  const std::multiset<std::string> was = rows(before), is = rows(after);
  std::string changes;
  for (const std::string& line : is)
    if (was.count(line) < is.count(line)) changes += "+ " + line + "\n";
  for (const std::string& line : was)
    if (is.count(line) < was.count(line)) changes += "- " + line + "\n";
  return changes;
}

class StaleRecordsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, testing_support::Person("jane", "Doe", "Jane", "Member"));
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Training', '#00FF00', 'boss')");
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, QueueNr, QueueRefId) "
        "VALUES ('jane', 'Doe, Jane', '2030-04-03 10:00:00', '2030-04-03 12:00:00', 'D-EABC', 'Training', 1, 0)");
    site_.Execute(
        "INSERT INTO Comments (Login_Id, Date_Start, Date_End, Notes) "
        "VALUES ('boss', '2030-04-03 00:00:00', '2030-04-03 23:59:00', 'Runway works')");
    site_.Execute("INSERT INTO Reports (ReportName_Eng, SQL) VALUES ('Bookings', 'SELECT count(*) FROM Reservations')");
    served_ = std::make_unique<testing_support::AdministratorSite>(site_, "stale-records");
  }

  HttpReply Open(const std::string& address) {
    return Client().Get(address, {{"Sec-Fetch-Site", "same-origin"}, {"Referer", Client().Address("/home.asp")}});
  }
  // Posts `form` of the page at `address` as a browser does, with the button `button` pressed.
  HttpReply Send(const ServedForm& form, const std::string& address, const std::string& button) {
    const std::string body = form.Body(button);
    if (form.method == "get") return Open("/" + form.action + "?" + body);
    return Client().Post("/" + form.action, body,
                         {{"Sec-Fetch-Site", "same-origin"}, {"Referer", Client().Address(address)}});
  }
  std::string Id(const std::string& sql) {
    db::Connection connection = served_->Connect();
    return connection.Execute(sql).Field(0).ToText();
  }
  std::string Snapshot() {
    db::Connection connection = served_->Connect();
    return testing_support::DatabaseSnapshot(connection);
  }
  void Execute(const std::string& sql) {
    db::Connection connection = served_->Connect();
    connection.Execute(sql);
  }
  testing_support::Browser& Client() { return served_->Client(); }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::AdministratorSite> served_;
};

// Each editor opened for a record that is not there answers with the not-found page, whole, which
// offers no form, and nothing changes.
TEST_F(StaleRecordsHttp, AnEditorOpenedForNoRecordSaysSoAndOffersNothingToSave) {
  struct Row {
    const char* address;
    const char* kind;  // the not-found page's `what`
  } const rows[] = {
      {"/group_settings.asp?GroupBox=Nobody", "group"},
      {"/item_edit.asp?ID=999", "aircraft"},
      {"/event_edit.asp?ID=999", "event"},
      {"/user_edit.asp?ID=999", "user"},
      {"/reservation_edit.asp?ID=999&type=1", "reservation"},
      {"/reservation_edit.asp?ID=999&type=0", "comment"},
      {"/dropdownboxes_add_or_edit.asp?DropDownBoxName=Nobody", "valuelist"},
      {"/mail_config.asp?menuitem=2&hostnumber=7", "mailconfig"},
      {"/mail_config.asp?menuitem=77&hostnumber=1", "mailconfig"},
      {"/text_edit.asp?ProgramPage=no_such_page", "text"},
      {"/report_gen.asp?ReportName=Nobody", "report"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    const std::string before = Snapshot();
    const HttpReply editor = Open(row.address);
    EXPECT_EQ(editor.status, 302) << editor.body;
    EXPECT_EQ(editor.Header("Location"), "record_not_found.asp?what=" + std::string(row.kind));
    const HttpReply page = Open("/" + editor.Header("Location"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.starts_with("<!DOCTYPE html>")) << page.body.substr(0, 80);
    EXPECT_EQ(page.body.find("<form"), std::string::npos) << page.body;
    EXPECT_EQ(Changes(before, Snapshot()), "");
  }
}

// A page whose chooser marks no entry (the group named in another letter case; the shown skin
// without a name, which the skin chooser does not list), saved as served: the browser posts the
// chooser's first entry, yet the save stores onto the record the page showed and no other; the
// program settings' texts of one language go into the language the page showed them in.
TEST_F(StaleRecordsHttp, ASaveStoresOntoTheRecordThePageShowed) {
  // The group editor for "member": Member's rights posted back unchanged, Administrator's kept.
  {
    db::Connection connection = served_->Connect();
    const std::string rights = testing_support::RightsAndGroups(connection);
    const HttpReply editor = Open("/group_settings.asp?GroupBox=member");
    ASSERT_EQ(editor.status, 200);
    const ServedForm form = testing_support::ReadForm(editor.body, "class=\"group-form\"");
    EXPECT_EQ(form.Value("GroupBox"), "Member");
    const HttpReply saved = Send(form, "/group_settings.asp?GroupBox=member", "BenutzergruppeAnpassen");
    EXPECT_EQ(saved.Header("Location"), "group_settings_reply.asp?UserGroup=Member");
    EXPECT_EQ(testing_support::RightsAndGroups(connection), rights);
  }
  // The program settings in German, the session switched to English in another tab meanwhile: the
  // German texts go into the German columns, the English ones stay.
  {
    const std::string english = Id("SELECT Notifications_Eng FROM Program_Settings WHERE Skin_Selected = 1");
    const HttpReply german = Open("/program_settings.asp?language=_Ger");
    ASSERT_EQ(german.status, 200);
    ServedForm form = testing_support::ReadForm(german.body, "action=\"program_settings_reply.asp\"");
    form.Set("Notifications", "Willkommen, neu");
    ASSERT_EQ(Open("/program_settings.asp?language=_Eng").status, 200);
    const HttpReply saved = Send(form, "/program_settings.asp", "");
    EXPECT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(Id("SELECT Notifications_Ger FROM Program_Settings WHERE Skin_Selected = 1"), "Willkommen, neu");
    EXPECT_EQ(Id("SELECT Notifications_Eng FROM Program_Settings WHERE Skin_Selected = 1"), english);
  }
  // The skin editor showing the marked skin without a name, two named skins beside it: a save of
  // the served form (its name field empty, which asks for a deletion) deletes neither.
  {
    Execute(
        "INSERT INTO Program_Settings (ID, Skin_Name, Skin_Selected, Program_Title) "
        "SELECT 7, 'Amber', 0, Program_Title FROM Program_Settings WHERE Skin_Selected = 1");
    Execute(
        "INSERT INTO Program_Settings (ID, Skin_Name, Skin_Selected, Program_Title) "
        "SELECT 8, 'Bravo', 0, Program_Title FROM Program_Settings WHERE Skin_Selected = 1");
    Execute("UPDATE Program_Settings SET Skin_Name = '' WHERE Skin_Selected = 1");
    const HttpReply editor = Open("/layout_settings.asp");
    ASSERT_EQ(editor.status, 200);
    const ServedForm form = testing_support::ReadForm(editor.body, "action=\"layout_settings_reply.asp\"");
    EXPECT_EQ(form.Value("Skin_Name"), "Amber");  // the chooser's first entry, as a browser posts it
    const std::string before = Snapshot();
    const HttpReply saved = Send(form, "/layout_settings.asp", "SaveAs");
    EXPECT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(Changes(before, Snapshot()), "");
    EXPECT_EQ(Id("SELECT group_concat(Skin_Name) FROM (SELECT Skin_Name FROM Program_Settings WHERE Skin_Name <> '' "
                 "ORDER BY Skin_Name)"),
              "Amber,Bravo");
  }
}

// Each editor opened for a record that is there, its record then taken away (deleted, or the group
// renamed), its form posted as served: nothing is stored, no row comes back.
TEST_F(StaleRecordsHttp, APostNamingARecordThatIsGoneStoresNothing) {
  const std::string aircraft = Id("SELECT ID FROM Aircrafts WHERE Sign = 'D-EABC'");
  const std::string event = Id("SELECT ID FROM Events WHERE Event = 'Training'");
  const std::string member = Id("SELECT ID FROM Users WHERE Login_Id = 'jane'");
  const std::string reservation = Id("SELECT ID FROM Reservations WHERE Login_Id = 'jane'");
  const std::string comment = Id("SELECT ID FROM Comments WHERE Notes = 'Runway works'");
  Execute(
      "INSERT INTO Program_Settings (ID, Skin_Name, Skin_Selected, Program_Title) "
      "SELECT 7, 'Amber', 0, Program_Title FROM Program_Settings WHERE Skin_Selected = 1");
  struct Row {
    std::string address;
    std::string marker;  // the start tag of the form posted
    std::string button;  // the button pressed ("" for Enter in a field)
    std::vector<std::string> taken_away;
  } const rows[] = {
      {"/item_edit.asp?ID=" + aircraft,
       "action=\"item_edit_reply.asp\"",
       "",
       {"DELETE FROM Aircrafts WHERE ID = " + aircraft}},
      {"/event_edit.asp?ID=" + event,
       "action=\"event_edit_reply.asp\"",
       "",
       {"DELETE FROM Events WHERE ID = " + event}},
      {"/user_edit.asp?ID=" + member, "action=\"user_edit_reply.asp\"", "", {"DELETE FROM Users WHERE ID = " + member}},
      {"/reservation_edit.asp?ID=" + reservation + "&type=1",
       "action=\"reservation_edit_reply.asp\"",
       "",
       {"DELETE FROM Reservations WHERE ID = " + reservation}},
      {"/reservation_edit.asp?ID=" + comment + "&type=0",
       "action=\"reservation_edit_reply.asp\"",
       "",
       {"DELETE FROM Comments WHERE ID = " + comment}},
      {"/group_settings.asp?GroupBox=Member",
       "class=\"group-form\"",
       "BenutzergruppeAnpassen",
       {"UPDATE Group_Rights SET UserGroup = 'Members' WHERE UserGroup = 'Member'"}},
      {"/mail_config.asp?menuitem=2&hostnumber=1",
       "action=\"mail_config_reply.asp\"",
       "submit",
       {"DELETE FROM Mail_Configuration WHERE MenuItemNumber = 2 AND SMTPHostNumber = 1"}},
      {"/report_gen.asp?ReportName=Bookings",
       "action=\"report_gen_result.asp\"",
       "",
       {"DELETE FROM Reports WHERE ReportName_Eng = 'Bookings'"}},
      // The skin shown deleted meanwhile, another one marked in its place.
      {"/layout_settings.asp",
       "action=\"layout_settings_reply.asp\"",
       "SaveAs",
       {"DELETE FROM Program_Settings WHERE Skin_Selected = 1",
        "UPDATE Program_Settings SET Skin_Selected = 1 WHERE Skin_Name = 'Amber'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    const HttpReply editor = Open(row.address);
    ASSERT_EQ(editor.status, 200) << editor.body;
    const ServedForm form = testing_support::ReadForm(editor.body, row.marker);
    for (const std::string& sql : row.taken_away) Execute(sql);
    const std::string before = Snapshot();
    const HttpReply reply = Send(form, row.address, row.button);
    EXPECT_NE(reply.status, 500) << reply.body;
    EXPECT_EQ(Changes(before, Snapshot()), "");
  }
}

}  // namespace
