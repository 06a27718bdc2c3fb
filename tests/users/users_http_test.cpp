// tests/users/users_http_test.cpp: the directory, the user deletion and the group rights editor end to end over HTTP.
//
// A member whose group may manage users and groups signs in through login.asp, finds a member in
// the directory, deletes the member from the list (with the future booking; the same link from
// another site is refused), then saves the group's rights in the editor: the confirmation names
// the group and the menu no longer offers the item the group lost.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

class UsersHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {"jane", "Doe", "Jane", "", "Member", "_Eng", "realuser", "Cub Pilot"});
    AddUser(site_, {"rick", "Roe", "Rick", "", "Member", "_Eng", "realuser"});
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) "
        "VALUES ('Roe, Rick', 'rick', 'HB-ONE', '2099-05-14 10:00:00', '2099-05-14 12:00:00', 1)");
    site_.Execute(
        "UPDATE Group_Rights SET Menuitem6 = 'VSUD', Menuitem7 = 'VSU', Menuitem9 = 'VS' "
        "WHERE UserGroup = 'Member'");
    site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1 WHERE Skin_Selected = 1");
    const std::initializer_list<std::string_view> pages = {"default.asp",        "login.asp",
                                                           "view_denied.asp",    "record_not_found.asp",
                                                           "user_main.asp",      "user_delete_reply.asp",
                                                           "group_settings.asp", "group_settings_reply.asp"};
    Serve("users-http", pages);
  }

  void SignIn(Browser& browser) { ASSERT_EQ(testing_support::SignIn(browser, "jane", "Cub Pilot").status, 302); }

  long long Count(const std::string& sql) {
    db::Connection connection = served_->Connect();
    return connection.Execute(sql).Field(0).LongValue();
  }
};

TEST_F(UsersHttp, DirectoryDeletionAndGroupRights) {
  Browser browser(served_->Port());
  SignIn(browser);
  const std::string rick = std::to_string(Count("SELECT ID FROM Users WHERE Login_Id = 'rick'"));

  const HttpReply list = browser.Get("/user_main.asp?format=list");
  ASSERT_EQ(list.status, 200);
  const std::string link = "user_delete_reply.asp?ID=" + rick + "&amp;format=list&amp;orderby=Name%5FDown";
  EXPECT_NE(list.body.find(link), std::string::npos);
  EXPECT_NE(list.body.find("Roe"), std::string::npos);
  EXPECT_EQ(list.body.find("<script>var"), std::string::npos);

  // The list's delete link, as the list writes it (with the session's link key).
  const std::string target =
      "/" +
      testing_support::LinkStartingWith(browser.Get("/user_main.asp?format=list&orderby=Name_Down&view=ALLE").body,
                                        "user_delete_reply.asp?ID=" + rick +
                                            "&format=list&orderby=Name%5FDown&SearchFor=&GroupBox=&");
  ASSERT_NE(target, "/");
  // Followed from anywhere but this very origin, the link is refused and nothing is deleted.
  const std::vector<std::pair<std::string, std::string>> foreign[] = {
      {{"Sec-Fetch-Site", "cross-site"}},
      {{"Sec-Fetch-Site", "same-site"}},
      {{"Referer", "http://evil.example/x.asp"}},
      {{"Referer", "http://127.0.0.1/user_main.asp"}},  // another port
      {{"Origin", "null"}},
      {},
  };
  for (const auto& headers : foreign) {
    const HttpReply refused = browser.Get(target, headers);
    EXPECT_EQ(refused.Header("Location"), "view_denied.asp") << (headers.empty() ? "none" : headers.front().second);
    EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = 'rick'"), 1);
  }
  const HttpReply deleted = browser.Get(target, {{"Referer", browser.Address("/user_main.asp")}});
  ASSERT_EQ(deleted.status, 200);
  EXPECT_NE(deleted.body.find("href=\"user_main.asp?format=list&amp;orderby=Name%5FDown&amp;SearchFor=&amp;SearchWhere="
                              "&amp;view=ALLE\""),
            std::string::npos);
  EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = 'rick'"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations"), 0);

  const HttpReply editor = browser.Get("/group_settings.asp", {{"Referer", browser.Address("/user_main.asp")}});
  ASSERT_EQ(editor.status, 200);
  EXPECT_NE(editor.body.find("name=\"C9_Visible\" value=\"ON\" aria-labelledby=\"rights-row-9 rights-col-1\" checked>"),
            std::string::npos);
  EXPECT_NE(editor.body.find("href=\"item_view.asp\""), std::string::npos);
  const std::string save =
      "BenutzergruppeAnpassen=1&GroupBox=Member&RightsGroup=Member&StandardGroupBox=Member&GroupRightNotes=Pilots&"
      "C6_Visible=ON&"
      "C6_View=ON&C6_Edit=ON&C6_Delete=ON&C7_Visible=ON&C7_View=ON&C7_Edit=ON";
  const HttpReply refused = browser.Post("/group_settings.asp", save, {{"Sec-Fetch-Site", "cross-site"}});
  EXPECT_EQ(refused.Header("Location"), "view_denied.asp");
  EXPECT_EQ(Count("SELECT count(*) FROM Group_Rights WHERE Menuitem9 = 'VS'"), 1);
  const HttpReply saved =
      browser.Post("/group_settings.asp", save, {{"Referer", browser.Address("/group_settings.asp")}});
  ASSERT_EQ(saved.status, 302);
  EXPECT_EQ(saved.Header("Location"), "group_settings_reply.asp?UserGroup=Member");
  const HttpReply confirmation =
      browser.Get("/group_settings_reply.asp?UserGroup=Member", {{"Referer", browser.Address("/group_settings.asp")}});
  ASSERT_EQ(confirmation.status, 200);
  EXPECT_NE(confirmation.body.find("<strong class=\"group-name\">Member</strong>"), std::string::npos);
  EXPECT_EQ(confirmation.body.find("href=\"item_view.asp\""), std::string::npos);
}

}  // namespace
