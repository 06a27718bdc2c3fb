// tests/users/user_forms_http_test.cpp: the user forms end to end over HTTP against the real host.
//
// An administrator-group member signs in through login.asp and creates a member through the entry
// form (its token and the browser's Referer); the new member signs in, changes their record, login
// id and language through the edit form and keeps working under the new login id; a member who
// forgot the password answers the secret question, lands on their own record, sets a new password
// there and signs in with it. A form sent from another site is refused by the host.
#include <memory>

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
using testing_support::SignIn;

class UserFormsHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {.login_id = "boss",
                    .lastname = "Boss",
                    .firstname = "Max",
                    .group = "Administrator",
                    .user_type = "realuser",
                    .password = "Chief Pilot",
                    .email_1 = "boss@club.example"});
    AddUser(site_, {.login_id = "jane",
                    .user_type = "realuser",
                    .password = "Cub Pilot",
                    .email_1 = "jane@club.example",
                    .secret_question = "First aircraft",
                    .secret_answer = "Piper Cub"});
    const std::initializer_list<std::string_view> pages = {
        "default.asp",  "login.asp",    "home.asp",           "view_denied.asp", "record_not_found.asp",
        "pw_reset.asp", "user_add.asp", "user_add_reply.asp", "user_edit.asp",   "user_edit_reply.asp"};
    Serve("users-http", pages);
  }

  long long IdOf(const std::string& login_id) {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT ID FROM Users WHERE Login_Id = ?", login_id).Field(0).LongValue();
  }
};

TEST_F(UserFormsHttp, AnAdministratorCreatesAMemberWhoKeepsTheirRecord) {
  Browser admin(served_->Port());
  ASSERT_EQ(SignIn(admin, "boss", "Chief Pilot").status, 302);
  const HttpReply form = admin.Get("/user_add.asp");
  ASSERT_EQ(form.status, 200) << form.body;
  EXPECT_NE(form.body.find("action=\"user_add_reply.asp\""), std::string::npos);
  EXPECT_NE(form.body.find("name=\"http_referer\" value=\"user_add.asp_x\""), std::string::npos);
  EXPECT_EQ(form.body.find(" onsubmit="), std::string::npos);
  const std::string fields =
      "http_referer=user_add.asp_x&Login_Id=+tom+&Password=Glider+1&Firstname=Tom&Lastname=Tail"
      "&Secret_Question=Field&Secret_Answer=Grass&City=Bern&InformMeAbout=2&InformMeAbout=9";
  const HttpReply cross_site = admin.Post("/user_add_reply.asp", fields, {{"Origin", "http://evil.test"}});
  EXPECT_NE(cross_site.status, 200);
  const HttpReply added = admin.Post("/user_add_reply.asp", fields, {{"Referer", admin.Address("/user_add.asp")}});
  ASSERT_EQ(added.status, 200) << added.body;
  EXPECT_NE(added.body.find("The new member is stored."), std::string::npos);

  // The new member signs in, opens the own record and changes it.
  Browser tom(served_->Port());
  ASSERT_EQ(SignIn(tom, "tom", "glider 1").status, 302) << "passwords compare without regard to case";
  const std::string id = std::to_string(IdOf("tom"));
  const HttpReply record = tom.Get("/user_edit.asp?ID=" + id);
  ASSERT_EQ(record.status, 200) << record.body;
  EXPECT_NE(record.body.find("name=\"Login_Id\" value=\"tom\""), std::string::npos);
  EXPECT_NE(record.body.find("name=\"City\" value=\"Bern\""), std::string::npos);
  EXPECT_NE(record.body.find("name=\"InformMeAbout\" value=\"9\" checked"), std::string::npos);
  EXPECT_EQ(record.body.find("Glider"), std::string::npos);
  // The German flag stores the member's language: its link carries the session's link key.
  const std::string flag = testing_support::LinkStartingWith(record.body, "user_edit.asp?ID=" + id + "&language=_Ger&");
  ASSERT_NE(flag.find("&LinkKey="), std::string::npos) << record.body;

  const HttpReply german = tom.Get("/" + flag, {{"Referer", tom.Address("/user_edit.asp")}});
  ASSERT_EQ(german.status, 200);
  EXPECT_NE(german.body.find("Mitgliedsdaten"), std::string::npos);
  const HttpReply saved = tom.Post("/user_edit_reply.asp",
                                   "http_referer=user_edit.asp_x&ut=r&ID=" + id +
                                       "&Login_Id=thomas&Password=&Firstname=Tom&Lastname=Tailor&City=Basel",
                                   {{"Referer", tom.Address("/user_edit.asp?ID=" + id)}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_NE(saved.body.find("Die Änderungen sind gespeichert."), std::string::npos);
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT Login_Id || '|' || City || '|' || UserLanguage FROM Users WHERE ID = ?", id)
                .Field(0)
                .ToText(),
            "thomas|Basel|_Ger");
  // Still signed in under the new login id: the record opens again.
  EXPECT_EQ(tom.Get("/user_edit.asp?ID=" + id).status, 200);
  Browser again(served_->Port());
  EXPECT_EQ(SignIn(again, "thomas", "Glider 1").status, 302);
}

TEST_F(UserFormsHttp, AForgottenPasswordEndsOnTheOwnRecordWhereANewOneIsSet) {
  Browser browser(served_->Port());
  browser.Get("/default.asp");
  ASSERT_EQ(browser.Get("/pw_reset.asp?step=1", {{"Referer", browser.Address("/default.asp")}}).status, 200);
  ASSERT_EQ(browser.Post("/pw_reset.asp", "step=2&http_referer=pw_reset.asp_x&User_Info=jane%40club.example").status,
            200);
  const HttpReply answered =
      browser.Post("/pw_reset.asp", "step=3&http_referer=pw_reset.asp_x&Secret_Answer=piper+cub");
  ASSERT_EQ(answered.status, 302);
  const std::string id = std::to_string(IdOf("jane"));
  ASSERT_EQ(answered.Header("Location"), "user_edit.asp?ID=" + id);
  const HttpReply record = browser.Get("/user_edit.asp?ID=" + id);
  ASSERT_EQ(record.status, 200) << record.body;
  EXPECT_NE(record.body.find("name=\"Password\" value=\"\""), std::string::npos);
  const HttpReply saved = browser.Post("/user_edit_reply.asp",
                                       "http_referer=user_edit.asp_x&ut=r&ID=" + id +
                                           "&Login_Id=jane&Password=New+Wings&Firstname=Jane&Lastname=Doe",
                                       {{"Referer", browser.Address("/user_edit.asp?ID=" + id)}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  Browser later(served_->Port());
  EXPECT_EQ(SignIn(later, "jane", "Cub Pilot").Header("Location").find("home.asp"), std::string::npos);
  Browser fresh(served_->Port());
  EXPECT_NE(SignIn(fresh, "jane", "new wings").Header("Location").find("home.asp"), std::string::npos);
}

}  // namespace
