// tests/reports/reports_http_test.cpp: the report pages end to end over HTTP against the real host.
//
// A member without "S" on the reports item runs a stored report and sees only their own bookings,
// in the page and in the files of their private folder, which no other user may fetch. An
// administrator stores a new report, opens its report page, signs out, and reaches it again
// through the sign-in, which runs the report. Endless queries posted through the editor's form
// stop when their visitors leave, and tell a visitor who waits that they were stopped, while
// other visitors' pages are answered.
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "platform/db/connection.h"
#include "reports/report_files.h"
#include "session/credentials.h"
#include "support/served_form.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

std::string FormValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

class ReportsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* login : {"jane", "otto"}) {
      site_.Execute(
          "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
          "VALUES (?, 'Doe', ?, 'Member', '_Eng', ?)",
          login, login, pelko::PasswordStoredForm("Cub Pilot 12"));
    }
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
        "VALUES ('boss', 'Boss', 'Bea', 'Administrator', '_Eng', ?)",
        pelko::PasswordStoredForm("Cub Pilot 12"));
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    site_.Execute("DELETE FROM Reports");
    site_.Execute(
        "INSERT INTO Reports (ReportName_Eng, SQL) VALUES ('Mine', 'SELECT Login_Id, Sign FROM Reservations ORDER BY "
        "Sign')");
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Sign, Date_Start, Date_End) VALUES "
        "('jane', 'HB-ONE', '2024-05-01 08:00:00', '2024-05-01 10:00:00'), "
        "('otto', 'HB-TWO', '2024-05-02 08:00:00', '2024-05-02 10:00:00')");
    Serve(testing_support::QuietHostOptions());
  }
  void TearDown() override { served_.reset(); }

  // Serves a copy of the site on the host `options`, in place of the one served so far.
  void Serve(host::HostOptions options) {
    served_.reset();
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "reports-http",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "logout.asp", "home.asp", "view_denied.asp",
                                                "report_gen.asp", "report_gen_result.asp", "report_file.asp"},
        "", std::move(options));
  }
  // The time a query may run, from now on.
  void QueryTime(std::chrono::milliseconds time) const {
    pelko::UseInstallation({.settings_file = served_->SettingsFile(), .query_time_limit = time});
  }
  // The editor's form as `browser` gets it, with `sql` typed as the query of a new report.
  static std::string EditorPost(Browser& browser, const std::string& sql) {
    testing_support::ServedForm fields =
        testing_support::ReadForm(browser.Get("/report_gen.asp").body, "class=\"report-form\"");
    fields.Set("ReportSQL", sql);
    fields.Set("NewReportName", "Endless");
    return fields.Body();
  }

  std::string Referer(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(served_->Port()) + "/" + page;
  }

  HttpReply SignIn(Browser& browser, const std::string& login) {
    browser.Get("/default.asp");
    return browser.Post("/login.asp", "ID=" + login + "&Password=Cub+Pilot+12&http_referer=default.asp_x",
                        {{"Referer", Referer("default.asp")}});
  }

  HttpReply Run(Browser& browser, const std::string& name, const std::string& new_name, const std::string& sql) {
    return browser.Post("/report_gen_result.asp",
                        "ReportName=" + FormValue(name) + "&NewReportName=" + FormValue(new_name) +
                            "&ReportSQL=" + FormValue(sql) + "&ReportNotes=",
                        {{"Referer", Referer("report_gen.asp")}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
};

TEST_F(ReportsHttp, AMemberWithoutTheRightToSeeAllSeesOnlyOwnBookings) {
  Browser jane(served_->Port());
  ASSERT_EQ(SignIn(jane, "jane").status, 302);
  const HttpReply editor = jane.Get("/report_gen.asp");
  ASSERT_EQ(editor.status, 200);
  EXPECT_NE(editor.body.find("action=\"report_gen_result.asp\""), std::string::npos);
  const HttpReply result = Run(jane, "Mine", "Mine", "SELECT Login_Id, Sign FROM Reservations ORDER BY Sign");
  ASSERT_EQ(result.status, 200) << result.body;
  EXPECT_NE(result.body.find("janeHB-ONE"), std::string::npos);
  EXPECT_EQ(result.body.find("HB-TWO"), std::string::npos);
  const std::string folder = "/reports/" + pelko::reports::RunFolder("jane") + "/";
  const HttpReply csv = jane.Get(folder + "Mine_c.csv");
  ASSERT_EQ(csv.status, 200);
  EXPECT_EQ(csv.body, "janeHB-ONE\r\n");

  Browser otto(served_->Port());
  ASSERT_EQ(SignIn(otto, "otto").status, 302);
  EXPECT_EQ(otto.Get(folder + "Mine_c.csv").status, 404);
  Browser stranger(served_->Port());
  EXPECT_EQ(stranger.Get(folder + "Mine_c.csv").status, 302);
}

TEST_F(ReportsHttp, AnAdministratorStoresAReportAndReachesItsPageThroughTheSignIn) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const HttpReply stored = Run(boss, "Mine", "Club hours", "SELECT Sign FROM Reservations ORDER BY Sign");
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_NE(stored.body.find("The report has been stored."), std::string::npos);
  EXPECT_NE(stored.body.find("reports/Club_hours.asp"), std::string::npos);
  const HttpReply page = boss.Get("/reports/Club_hours.asp");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("HB-ONE"), std::string::npos);
  EXPECT_NE(page.body.find("HB-TWO"), std::string::npos);
  EXPECT_NE(page.body.find("report_gen_result.asp?RepId="), std::string::npos);

  boss.Get("/logout.asp");
  const HttpReply signed_out = boss.Get("/reports/Club_hours.asp");
  ASSERT_EQ(signed_out.status, 302);
  EXPECT_EQ(signed_out.Header("Location"), "/default.asp");
  const HttpReply again = SignIn(boss, "boss");
  ASSERT_EQ(again.status, 302);
  const std::string location = again.Header("Location");
  ASSERT_NE(location.find("report_gen_result.asp?RepId="), std::string::npos) << location;
  // Followed as a browser follows the sign-in's redirect: a request of this very origin.
  const HttpReply rerun =
      boss.Get("/" + location.substr(location.find("report_gen_result.asp")), {{"Sec-Fetch-Site", "same-origin"}});
  ASSERT_EQ(rerun.status, 200);
  EXPECT_NE(rerun.body.find("HB-TWO"), std::string::npos);
}

constexpr const char* kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";

// Visitors who post an endless report and leave: each query stops with its request, although a
// query may run a minute, so that with one page running at a time another visitor's page is
// answered at once. With or without "S" (a run on the whole tables, and one on private copies).
TEST_F(ReportsHttp, EndlessReportsStopWhenTheirVisitorsLeave) {
  host::HostOptions one_at_a_time = testing_support::QuietHostOptions();
  one_at_a_time.page_run_limit = 1;
  Serve(one_at_a_time);
  QueryTime(std::chrono::seconds(60));
  Browser boss(served_->Port());
  Browser jane(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  ASSERT_EQ(SignIn(jane, "jane").status, 302);
  const std::string boss_post = EditorPost(boss, kEndless);
  const std::string jane_post = EditorPost(jane, kEndless);
  for (Browser* visitor : {&boss, &jane, &boss}) {
    visitor->PostAndLeave("/report_gen_result.asp", visitor == &jane ? jane_post : boss_post,
                          {{"Referer", Referer("report_gen.asp")}});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first of them runs now
  testing_support::HttpConnection other(served_->Port());
  other.SetReadLimit(std::chrono::seconds(10));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(other.Get("/default.asp").status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// A visitor who waits for an endless report is told, once the query's time has passed, that the
// query was stopped; the report is not stored.
TEST_F(ReportsHttp, AVisitorWhoWaitsIsToldTheQueryWasStopped) {
  QueryTime(std::chrono::seconds(1));
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const std::string post = EditorPost(boss, kEndless);
  const auto start = std::chrono::steady_clock::now();
  const HttpReply stopped = boss.Post("/report_gen_result.asp", post, {{"Referer", Referer("report_gen.asp")}});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(stopped.status, 200);
  EXPECT_NE(stopped.body.find("The query was stopped"), std::string::npos);
  EXPECT_GE(took, std::chrono::seconds(1));
  EXPECT_LT(took, std::chrono::seconds(6));
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reports WHERE ReportName_Eng = 'Endless'").Field(0).LongValue(),
            0);
}

}  // namespace
