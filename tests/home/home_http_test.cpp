// tests/home/home_http_test.cpp: the home page and the day overview end to end over HTTP against
// the real host: a member signs in through the sign-in form and login.asp (the form's token and
// the browser's Referer), lands on the home page, whose reminder run hands a due reminder to the
// local relay (a loopback SMTP server), and opens the day overview of a day with reservations.
#include <memory>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace home_test {
namespace {

using namespace testing_support::served_test;

class HomeHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {.login_id = "jane", .middlename = "", .password = "Cub Pilot", .email_1 = "jane@club.test"});
    site_.Execute(
        "UPDATE Users SET ReminderDate = datetime('now', 'localtime', '+10 days'), ReminderMessage = 'Medical check' "
        "WHERE Login_Id = 'jane'");
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 1");
    site_.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', AddTo = 'office@club.test', FromName = 'Flying club', "
        "FromAdress = 'club@club.test' WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1");
    site_.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('HB-ABC', 'jane')");
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Date_Start, Date_End, Sign, Event, Notes, QueueNr) "
        "VALUES ('Doe, Jane', 'jane', '2026-03-10 08:00:00', '2026-03-10 12:00:00', 'HB-ABC', 'Training', "
        "'Back by noon <sharp>', 1)");
    Serve("home-http", {"default.asp", "login.asp", "home.asp", "date_selection.asp"}, {.mail_to = &sink_});
  }

  testing_support::SmtpSink sink_;
};

TEST_F(HomeHttp, SignInLeadsHomeWhereTheDueReminderIsMailed) {
  Browser browser(served_->Port());
  const HttpReply login = testing_support::SignIn(browser, "jane", "Cub Pilot");
  ASSERT_EQ(login.Header("Location"), "home.asp?origin=login");

  const HttpReply home = browser.Get("/home.asp?origin=login", {{"Referer", browser.Address("/default.asp")}});
  ASSERT_EQ(home.status, 200) << home.body;
  EXPECT_NE(home.body.find("<title>At a glance \u2013 Aeroclub</title>"), std::string::npos);
  EXPECT_NE(home.body.find(">At a glance</h1>"), std::string::npos);
  EXPECT_NE(home.body.find("<span class=\"count-label\">Reservations</span><span class=\"count-value\">1</span>"),
            std::string::npos);
  EXPECT_NE(home.body.find("Welcome to the reservation system of the club."), std::string::npos);
  EXPECT_NE(home.body.find("class=\"panel home-month\""), std::string::npos);
  EXPECT_EQ(home.body.find("id=\"purgeQuestion\""), std::string::npos);

  ASSERT_TRUE(sink_.WaitForMessages(1));
  const testing_support::ReceivedMail mail = sink_.Messages()[0];
  EXPECT_EQ(mail.rcpt_to, std::vector<std::string>{"jane@club.test"});
  EXPECT_EQ(mail.subject, "Aeroclub");
  EXPECT_TRUE(mail.body.starts_with("Medical check ")) << mail.body;
  EXPECT_EQ(Stored("SELECT remindersent FROM Users WHERE Login_Id = 'jane'"), "14");

  // A later visit of the home page mails nothing more.
  EXPECT_EQ(browser.Get("/home.asp").status, 200);
  EXPECT_EQ(sink_.Messages().size(), 1u);

  const HttpReply day = browser.Get("/date_selection.asp?date=2026-03-10");
  ASSERT_EQ(day.status, 200) << day.body;
  EXPECT_NE(day.body.find("<span class=\"day-number\">10</span> <span class=\"day-month\">March</span>"),
            std::string::npos);
  EXPECT_NE(day.body.find("'>Doe, Jane</a>"), std::string::npos);
  EXPECT_NE(day.body.find(">08:00-12:00<"), std::string::npos);
  EXPECT_NE(day.body.find("Back by noon &lt;sharp&gt;"), std::string::npos);
}

}  // namespace
}  // namespace home_test
