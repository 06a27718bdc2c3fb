// tests/items/items_http_test.cpp: the item pages end to end over HTTP against the real host.
//
// A member signs in through login.asp; the group may add, see, change and delete items. The member
// adds an aircraft through the entry form (its token and the browser's Referer), finds it in the
// list, renames its sign through the edit form (the future booking follows, the past one keeps the
// old sign), and deletes it from the list (with its future booking). A form that the browser
// sends from another site is refused by the host.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

using namespace testing_support::served_test;

class ItemsHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {.login_id = "jane", .password = "Cub Pilot"});
    testing_support::SetGroupRights(site_, "Member", {{8, "VI"}, {9, "VSUD"}});
    testing_support::Settings().Set("Referential_Integrity", 1).WriteTo(site_);
    const std::initializer_list<std::string_view> pages = {"default.asp",     "login.asp",
                                                           "view_denied.asp", "record_not_found.asp",
                                                           "item_add.asp",    "item_add_reply.asp",
                                                           "item_edit.asp",   "item_edit_reply.asp",
                                                           "item_view.asp",   "item_delete_reply.asp"};
    Serve("items-http", pages);
  }

  void SignIn(Browser& browser) { SignInHome(browser, "jane", "Cub Pilot"); }
};

TEST_F(ItemsHttp, AddRenameAndDeleteAnAircraft) {
  Browser browser(served_->Port());
  SignIn(browser);

  const HttpReply form = browser.Get("/item_add.asp");
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("action=\"item_add_reply.asp\""), std::string::npos);
  EXPECT_NE(form.body.find("name=\"http_referer\" value=\"item_add.asp_x\""), std::string::npos);
  EXPECT_NE(form.body.find("</html>"), std::string::npos);
  const HttpReply added = browser.Post("/item_add_reply.asp",
                                       "http_referer=item_add.asp_x&Sign=HB-ONE&Type=Robin&Seats=2&Disable_Item=Member",
                                       {{"Referer", browser.Address("/item_add.asp")}});
  ASSERT_EQ(added.status, 200) << added.body;
  EXPECT_NE(added.body.find("The aircraft has been added"), std::string::npos);

  db::Connection connection = Connect();
  const long long id = connection.Execute("SELECT ID FROM Aircrafts WHERE Sign = 'HB-ONE'").Field(0).LongValue();
  connection.Execute(
      "INSERT INTO Reservations (Sign, Date_Start, Date_End) VALUES "
      "('HB-ONE', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+1 day', '+2 hours')), "
      "('HB-ONE', datetime('now', 'localtime', '-1 day'), datetime('now', 'localtime', '-1 day', '+2 hours'))");

  const HttpReply list = browser.Get("/item_view.asp?orderby=Type_Up");
  ASSERT_EQ(list.status, 200);
  EXPECT_NE(list.body.find(">HB-ONE<"), std::string::npos);
  EXPECT_NE(list.body.find("href=\"item_edit.asp?ID=" + std::to_string(id) + "\""), std::string::npos);

  const HttpReply edit = browser.Get("/item_edit.asp?ID=" + std::to_string(id));
  ASSERT_EQ(edit.status, 200);
  EXPECT_NE(edit.body.find("name=\"Sign\" value=\"HB-ONE\""), std::string::npos);
  EXPECT_NE(edit.body.find("value=\"Member\" checked"), std::string::npos);
  const HttpReply saved = browser.Post("/item_edit_reply.asp",
                                       "http_referer=item_edit.asp_x&ID=" + std::to_string(id) +
                                           "&Sign=HB-TWO&Type=Robin&Disable_Item_Shown=1",
                                       {{"Referer", browser.Address("/item_edit.asp?ID=" + std::to_string(id))}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_NE(saved.body.find("The aircraft has been saved"), std::string::npos);
  EXPECT_EQ(connection.Execute("SELECT group_concat(Sign, ' ') FROM (SELECT Sign FROM Reservations ORDER BY ID)")
                .Field(0)
                .ToText(),
            "HB-TWO HB-ONE");
  EXPECT_EQ(connection.Execute("SELECT Disabled FROM Aircrafts WHERE ID = ?", id).Field(0).ToText(), "");

  // The same delete link followed from anywhere but this site is refused; from the list it deletes.
  const std::string link =
      "/" + testing_support::LinkStartingWith(browser.Get("/item_view.asp?orderby=Type_Up").body,
                                              "item_delete_reply.asp?ID=" + std::to_string(id) +
                                                  "&orderby=Type%5FUp&intPage=1&SearchFor=&SearchWhere=&");
  ASSERT_NE(link, "/");
  const std::vector<std::pair<std::string, std::string>> foreign[] = {
      {{"Sec-Fetch-Site", "cross-site"}},
      {{"Sec-Fetch-Site", "same-site"}},
      {{"Referer", "http://evil.example/x.asp"}},
      {{"Origin", "http://evil.example"}},
      {{"Origin", "null"}},
      {},
  };
  for (const auto& headers : foreign) {
    const HttpReply refused = browser.Get(link, headers);
    EXPECT_EQ(refused.Header("Location"), "view_denied.asp") << (headers.empty() ? "none" : headers.front().second);
    EXPECT_EQ(connection.Execute("SELECT count(*) FROM Aircrafts").Field(0).LongValue(), 1);
  }
  const HttpReply deleted = browser.Get(link, {{"Referer", browser.Address("/item_view.asp")}});
  ASSERT_EQ(deleted.status, 200);
  EXPECT_NE(deleted.body.find("href=\"item_view.asp?orderby=Type%5FUp&amp;page=1&amp;SearchFor=&amp;SearchWhere=\""),
            std::string::npos);
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Aircrafts").Field(0).LongValue(), 0);
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reservations").Field(0).LongValue(), 1);
}

// A refused input comes back on the form with its message and the values as entered.
TEST_F(ItemsHttp, RefusedInputShowsTheFormAgain) {
  Browser browser(served_->Port());
  SignIn(browser);
  ASSERT_EQ(browser.Get("/item_add.asp").status, 200);
  const HttpReply refused = browser.Post("/item_add_reply.asp", "http_referer=item_add.asp_x&Sign=+&Type=Ro%3Cbin",
                                         {{"Referer", browser.Address("/item_add.asp")}});
  ASSERT_EQ(refused.status, 302);
  EXPECT_EQ(refused.Header("Location"), "item_add.asp");
  const HttpReply again = browser.Get("/item_add.asp");
  EXPECT_NE(again.body.find("role=\"alert\">Please enter a sign.</p>"), std::string::npos);
  EXPECT_NE(again.body.find("name=\"Type\" value=\"Ro&lt;bin\""), std::string::npos);
  db::Connection connection = Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Aircrafts").Field(0).LongValue(), 0);
}

}  // namespace
