// tests/pages/escalation_chain_http_test.cpp: a member's way to the administrators' rights, refused at every step.
//
// Over HTTP against the real host, as browsers do it: a member plants an address of the group
// editor, carrying a save of new rights for their group, in their own profile; the administrator
// looks at the member in the directory and opens the address anyway; the member then posts
// reports that would move them into the group Administrator. Each step changes nothing: the
// address is shown as text, the editor saves nothing from a link, and a report only reads, even
// for a group that may run reports on the whole tables. The member ends as they began.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::ReadForm;
using testing_support::ServedForm;

// The editor's save of the group Member with "V" and "S" on the reports (item 10) and the group
// editor (item 7), and the standard group moved to Member.
constexpr const char* kPlanted =
    "group_settings.asp?BenutzergruppeAnpassen=1&GroupBox=Member&RightsGroup=Member&StandardGroupBox=Member&"
    "C10_Visible=ON&C10_View=ON&C7_Visible=ON&C7_View=ON&C7_Edit=ON";

class EscalationChain : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [login, last, group] :
         {std::tuple{"mallory", "Mallet", "Member"}, std::tuple{"bea", "Boss", "Administrator"}}) {
      AddUser(site_, {login, last, "Jo", "", group, "_Eng", "realuser", "Cub Pilot 12"});
    }
    // A member may run reports on their own rows and edit their own record.
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'V', Menuitem6 = 'V' WHERE UserGroup = 'Member'");
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "escalation",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "view_denied.asp",
                                                "record_not_found.asp", "user_main.asp", "user_edit.asp",
                                                "user_edit_reply.asp", "group_settings.asp", "group_settings_reply.asp",
                                                "report_gen.asp", "report_gen_result.asp"});
  }
  void TearDown() override { served_.reset(); }

  void SignIn(Browser& browser, const std::string& login) {
    ASSERT_EQ(testing_support::SignIn(browser, login, "Cub Pilot 12").status, 302);
  }

  std::string RightsAndGroups() {
    db::Connection connection = served_->Connect();
    return testing_support::RightsAndGroups(connection);
  }

  long long UserId(const std::string& login) {
    return served_->Connect().Execute("SELECT ID FROM Users WHERE Login_Id = ?", login).Field(0).LongValue();
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
};

TEST_F(EscalationChain, EveryStepIsRefused) {
  Browser mallory(served_->Port());
  SignIn(mallory, "mallory");
  const std::string before = RightsAndGroups();

  // The plant: the member's own record, its form as served, with the editor's address as URL_1.
  const std::string edit = "user_edit.asp?ID=" + std::to_string(UserId("mallory"));
  const HttpReply record = mallory.Get("/" + edit, {{"Referer", mallory.Address("/home.asp")}});
  ASSERT_EQ(record.status, 200);
  ServedForm form = ReadForm(record.body, "action=\"user_edit_reply.asp\"");
  ASSERT_TRUE(form.Has("URL_1"));
  form.Set("URL_1", kPlanted);
  ASSERT_EQ(mallory.Post("/" + form.action, form.Body(), {{"Referer", mallory.Address("/" + edit)}}).status, 200);
  ASSERT_EQ(served_->Connect().Execute("SELECT URL_1 FROM Users WHERE Login_Id = 'mallory'").Field(0).ToText(),
            kPlanted);

  // The click: the administrator's directory shows the address as text, not as a link; opened
  // anyway, from the directory or typed, it saves nothing.
  Browser bea(served_->Port());
  SignIn(bea, "bea");
  const std::string details = "details&ID=" + std::to_string(UserId("mallory"));
  for (const std::string& format : {std::string("list"), std::string("card"), details}) {
    SCOPED_TRACE(format);
    const HttpReply directory = bea.Get("/user_main.asp?format=" + format, {{"Referer", bea.Address("/home.asp")}});
    ASSERT_EQ(directory.status, 200);
    EXPECT_NE(directory.body.find("Mallet"), std::string::npos);
    if (format != "list") {
      EXPECT_NE(directory.body.find("BenutzergruppeAnpassen=1&amp;GroupBox"), std::string::npos);
    }
    for (const std::string& link : testing_support::LinksOf(directory.body)) {
      EXPECT_EQ(link.find("BenutzergruppeAnpassen"), std::string::npos) << link;
    }
  }
  using Headers = std::vector<std::pair<std::string, std::string>>;
  for (const Headers& headers : {Headers{{"Sec-Fetch-Site", "same-origin"}, {"Referer", bea.Address("/user_main.asp")}},
                                 Headers{{"Sec-Fetch-Site", "none"}}}) {
    bea.Get("/" + std::string(kPlanted), headers);
    EXPECT_EQ(RightsAndGroups(), before);
  }

  // The escalation: reports that would write, posted through the editor's form, even by a group
  // that may run them on the whole tables, change nothing.
  const std::string writes[] = {
      "UPDATE Users SET UserGroup = 'Administrator' WHERE Login_Id = 'mallory'",
      "UPDATE Group_Rights SET Menuitem7 = 'VSIUD' WHERE UserGroup = 'Member'",
      "WITH x AS (SELECT 1) UPDATE Users SET UserGroup = 'Administrator' WHERE Login_Id = 'mallory'",
  };
  for (const char* reports_right : {"V", "VS"}) {
    served_->Connect().Execute("UPDATE Group_Rights SET Menuitem10 = ? WHERE UserGroup = 'Member'", reports_right);
    const std::string now = RightsAndGroups();
    for (const std::string& sql : writes) {
      SCOPED_TRACE(std::string(reports_right) + ": " + sql);
      const HttpReply editor = mallory.Get("/report_gen.asp", {{"Referer", mallory.Address("/home.asp")}});
      ASSERT_EQ(editor.status, 200);
      ServedForm report = ReadForm(editor.body, "class=\"report-form\"");
      report.Set("NewReportName", "Mine");
      report.Set("ReportSQL", sql);
      mallory.Post("/" + report.action, report.Body(), {{"Referer", mallory.Address("/report_gen.asp")}});
      EXPECT_EQ(RightsAndGroups(), now);
    }
  }
  EXPECT_EQ(served_->Connect().Execute("SELECT UserGroup FROM Users WHERE Login_Id = 'mallory'").Field(0).ToText(),
            "Member");
  EXPECT_EQ(mallory.Get("/group_settings.asp", {{"Referer", mallory.Address("/home.asp")}}).Header("Location"),
            "view_denied.asp");
}

}  // namespace
