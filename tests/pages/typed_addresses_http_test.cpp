// tests/pages/typed_addresses_http_test.cpp: every page of the page table opened by a typed address.
//
// An administrator types, or opens from a favourite or a mail, the address of each page of the
// page table (Sec-Fetch-Site "none", no referer), with the values its links would carry. A page
// whose GET changes data changes nothing so: its row's mark turns the request away before the
// page runs. A page whose GET changes nothing is not turned away by its mark: it answers as it
// answers any visitor. The database is compared before and after each request.
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

// Whether the row's mark holds a GET with `query`: a page whose GETs change data, for a request
// that carries the mark's value where it names one.
bool MarkHolds(const pelko::PageEntry& entry, const std::string& query) {
  const host::CrossSiteMark mark = entry.row.cross_site;
  if (mark.rule != pelko::CrossSiteRule::kChangesOnGet) return false;
  if (mark.only_with.empty()) return true;
  const std::string name = std::string(mark.only_with) + "=";
  return query.starts_with(name) || query.find("&" + name) != std::string::npos;
}

class TypedAddressesHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, testing_support::Person("rick", "Roe", "Rick"));
    site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('HB-ONE', 'C172'), ('HB-TWO', 'C152')");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Checkride', '#FF0000')");
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) VALUES "
        "('Boss, Bea', 'boss', 'HB-ONE', '2099-05-14 10:00:00', '2099-05-14 12:00:00', 1), "
        "('Boss, Bea', 'boss', 'HB-ONE', '2001-05-14 10:00:00', '2001-05-14 12:00:00', 1)");
    served_ = std::make_unique<testing_support::AdministratorSite>(site_, "typed-addresses");
  }

  Browser& Client() { return served_->Client(); }
  std::string Value(const std::string& sql) { return served_->Connect().Execute(sql).Field(0).ToText(); }
  std::string Snapshot() {
    db::Connection connection = served_->Connect();
    return testing_support::DatabaseSnapshot(connection);
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::AdministratorSite> served_;
};

TEST_F(TypedAddressesHttp, OnlyPagesWhoseGetChangesDataAreTurnedAway) {
  const std::string future = Value("SELECT ID FROM Reservations WHERE Date_Start LIKE '2099%'");
  const std::string item = Value("SELECT ID FROM Aircrafts WHERE Sign = 'HB-TWO'");
  const std::string event = Value("SELECT ID FROM Events");
  const std::string member = Value("SELECT ID FROM Users WHERE Login_Id = 'rick'");
  // Each page's typed address with the values its own links carry (the sign-out last: it ends
  // the session). Every page of the page table has a row.
  const std::vector<std::pair<std::string, std::string>> addresses = {
      {"delete_denied", ""},
      {"event_add", ""},
      {"event_edit", "ID=" + event},
      {"event_edit_reply", "ID=" + event},
      {"event_delete_reply", "ID=" + event},
      {"event_view", ""},
      {"event_add_reply", ""},
      {"mail_settings_select", ""},
      {"missing_row", ""},
      {"record_not_found", ""},
      {"view_denied", ""},
      {"home", ""},
      {"help", "ID=Ask_For_Language"},
      {"language_selection", "ID=Ask_For_Language"},
      {"language_selection", "language=_Esp"},
      {"date_selection", ""},
      {"default", ""},
      {"login", ""},
      {"loggedout", ""},
      {"loggedin", ""},
      {"pw_reset", ""},
      {"calendar", ""},
      {"item_add", ""},
      {"item_add_reply", ""},
      {"item_edit", "ID=" + item},
      {"item_edit_reply", "ID=" + item},
      {"item_delete_reply", "ID=" + item},
      {"item_view", ""},
      {"reservation_edit", "type=1&ID=" + future},
      {"reservation_delete_reply", "type=1&RecurrRefId=0&ID=" + future},
      {"reservation_edit_reply", "type=1&ID=" + future},
      {"reservation_add", ""},
      {"reservation_add_reply", ""},
      {"user_delete_reply", "ID=" + member},
      {"user_main", "ID=" + member + "&format=details"},
      {"group_settings", ""},
      {"group_settings", "UserGroup=Member"},
      {"group_settings_reply", "UserGroup=Member"},
      {"reservation_check_date", ""},
      {"reservation_delete_old", ""},
      {"reservation_delete_old", "days=1"},
      {"reservation_view", ""},
      {"reservation_queue_settings", ""},
      {"reservation_queue_settings_reply", ""},
      {"reservation_queue_settings_reply", "submit=Save&ConfirmationWaitingTime=5"},
      {"dropdownboxes_add_or_edit", ""},
      {"dropdownboxes_add_or_edit_reply", ""},
      {"calendar_settings", ""},
      {"calendar_settings_reply", ""},
      {"layout_settings", ""},
      {"layout_settings_reply", ""},
      {"program_settings", ""},
      {"program_settings_reply", ""},
      {"report_gen", ""},
      {"report_gen_result", "RepId=" + Value("SELECT min(ID) FROM Reports") + "&lng=_Eng"},
      {"report_file", ""},
      {"mail_settings", ""},
      {"mail_settings_reply", ""},
      {"mail_config", ""},
      {"mail_config_reply", ""},
      {"user_edit", "ID=" + member},
      {"user_edit", "ID=" + member + "&language=_Ger"},
      {"user_add", ""},
      {"user_edit_reply", "ID=" + member},
      {"user_add_reply", ""},
      {"text_edit", ""},
      {"text_edit_reply", ""},
      {"logout", ""},
  };
  std::set<std::string> named;
  for (const auto& [page, query] : addresses) named.insert(page);
  for (const pelko::PageEntry& entry : pelko::Pages().Entries()) {
    EXPECT_TRUE(named.contains(std::string(entry.Name()))) << entry.Name() << " has no typed address here";
  }

  for (const auto& [page, query] : addresses) {
    const std::string address = "/" + page + ".asp" + (query.empty() ? "" : "?" + query);
    SCOPED_TRACE(address);
    const pelko::PageEntry* entry = pelko::Pages().Find("Pelko.c" + page);
    ASSERT_NE(entry, nullptr);
    const std::string before = Snapshot();
    const HttpReply reply = Client().Get(address, {{"Sec-Fetch-Site", "none"}});
    EXPECT_EQ(Snapshot(), before);
    if (MarkHolds(*entry, query)) {
      EXPECT_EQ(reply.status, 302);
      EXPECT_EQ(reply.Header("Location"), "view_denied.asp");
    } else if (entry->row.post_only) {
      EXPECT_EQ(reply.status, 405);
    } else {
      EXPECT_NE(reply.status, 500) << reply.body.substr(0, 400);
    }
  }
}

// The pages that change nothing by their GET open as a typed address for the administrator: the
// group editor and the purge offer (the purge page without days).
TEST_F(TypedAddressesHttp, TheGroupEditorAndThePurgeOfferOpenTyped) {
  for (const std::string address :
       {"/group_settings.asp", "/group_settings.asp?UserGroup=Member", "/reservation_delete_old.asp"}) {
    SCOPED_TRACE(address);
    const HttpReply reply = Client().Get(address, {{"Sec-Fetch-Site", "none"}});
    EXPECT_NE(reply.Header("Location"), "view_denied.asp");
  }
}

}  // namespace
