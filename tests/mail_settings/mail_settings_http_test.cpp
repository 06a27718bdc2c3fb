// tests/mail_settings/mail_settings_http_test.cpp: the mail settings pages end to end.
//
// The real host serves the site's own templates over HTTP. An administrator signs in through
// login.asp, ticks "I" for new reservations on the trigger form, sets host 1's account with a
// password on the mail server form, saves the form again without retyping the password, sends a
// test mail, and books: the loopback SMTP server, which checks the login, sees the test mail
// arrive and the booking's notification log in with the stored password. A test mail whose
// template holds an endless query stops with its request.
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "pages/page_table.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/encoding.h"
#include "session/credentials.h"
#include "support/form_fields.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string Body(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + vb::URLEncode(value);
  return body;
}

class MailSettingsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ', Restrict_Reservation = 0");
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = ''");
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, Password, "
        "usertype, Email_1) VALUES ('boss', 'Boss', 'Bea', '', 'Administrator', '_Eng', ?, 'realuser', "
        "'boss@club.test')",
        pelko::PasswordStoredForm("Cub Pilot"));
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
    db::CloseIdleHandles(site_.DatabaseFile());
    root_ = parent_.Path() / "club";
    fs::create_directories(root_ / "database");
    for (const auto& entry : fs::directory_iterator(site_.DatabaseFile().parent_path())) {
      fs::copy_file(entry.path(), root_ / "database" / entry.path().filename());
    }
    testing_support::CopySiteFiles(root_,
                                   {"default.asp", "login.asp", "view_denied.asp", "record_not_found.asp",
                                    "mail_settings.asp", "mail_settings_reply.asp", "mail_config.asp",
                                    "mail_config_reply.asp", "reservation_add.asp", "reservation_add_reply.asp"});
    const fs::path settings_file = parent_.Path() / "pelko.conf";
    key_ = platform::NewSecretKey();
    std::ofstream(settings_file) << "secret_key = " << key_ << "\n";
    platform::mail::MailSettings mail;
    mail.secret_key = key_;
    mail.queue_dir = parent_.Path() / "mailqueue";
    mail.timeout = std::chrono::milliseconds(5000);
    pelko::UseInstallation({.settings_file = settings_file, .mail = mail});
    server_ = std::make_unique<testing_support::SiteServer>(root_, pelko::Pages());
  }
  void TearDown() override {
    server_.reset();
    pelko::UseInstallation({});
  }

  std::string Stored(const std::string& sql) {
    db::Connection connection;
    connection.OpenFile(root_ / "database" / "Reservation.mdb");
    db::Recordset row = connection.Execute(sql);
    const std::string value = row.Eof() ? "missing" : row.Field(0).ToText();
    row.Close();
    connection.Close();
    return value;
  }

  // Signs `boss` in through the sign-in form.
  static void SignIn(testing_support::Browser& boss) {
    ASSERT_EQ(boss.Get("/default.asp").status, 200);
    ASSERT_EQ(boss.Post("/login.asp", "ID=boss&Password=Cub+Pilot&http_referer=default.asp_x",
                        {{"Referer", boss.Address("/default.asp")}})
                  .status,
              302);
  }

  Fields ServerForm(const std::string& password) const {
    return {{"http_referer", "mail_config.asp_x"},
            {"hostnumber", "1"},
            {"menuitem", "1"},
            {"SMTPHost", "127.0.0.1"},
            {"SMTPPort", std::to_string(sink_.Port())},
            {"SMTPUsername", "clubuser"},
            {"SMTPPassword", password},
            {"SMTPLoginDomain", ""},
            {"SMTPAuthMethod", "PLAIN"},
            {"FromName", "Club"},
            {"FromAdress", "club@club.test"},
            {"ReplyTo", ""},
            {"AddTo", "office@club.test"},
            {"CCTo", ""},
            {"BccTo", ""},
            {"Subject", "Booking by %login_id"},
            {"Body", "New booking"},
            {"Notes", ""}};
  }

  testing_support::FixtureSite site_;
  testing_support::TempDir parent_{"mail-settings-http"};
  testing_support::SmtpSink sink_{{.username = "clubuser", .password = "pw-secret"}};
  fs::path root_;
  std::string key_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

TEST_F(MailSettingsHttp, TriggersAccountTestMailAndABookingsNotification) {
  testing_support::Browser boss(server_->Port());
  SignIn(boss);

  // The trigger form offers "I" for new reservations (menu item 1); tick it and save.
  const testing_support::HttpReply triggers = boss.Get("/mail_settings.asp");
  ASSERT_EQ(triggers.status, 200) << triggers.body;
  ASSERT_NE(triggers.body.find("name=\"C1_Add\" value=\"ON\""), std::string::npos);
  ASSERT_NE(triggers.body.find("name=\"http_referer\" value=\"mail_settings.asp_x\""), std::string::npos);
  const testing_support::HttpReply stored_triggers =
      boss.Post("/mail_settings_reply.asp",
                Body({{"http_referer", "mail_settings.asp_x"}, {"C1_Add", "ON"}, {"MailSettingsNotes", ""}}),
                {{"Referer", boss.Address("/mail_settings.asp")}});
  ASSERT_EQ(stored_triggers.status, 200) << stored_triggers.body;
  EXPECT_EQ(Stored("SELECT Menuitem1 FROM Mail_Settings"), "I");

  // Host 1 of menu item 1: the account with its password, then saved again without it.
  const std::string form_address = "/mail_config.asp?menuitem=1&hostnumber=1";
  const std::vector<std::pair<std::string, std::string>> referer = {{"Referer", boss.Address(form_address)}};
  testing_support::HttpReply form = boss.Get(form_address);
  ASSERT_EQ(form.status, 200) << form.body;
  ASSERT_NE(form.body.find("name=\"http_referer\" value=\"mail_config.asp_x\""), std::string::npos);
  Fields save = ServerForm("pw-secret");
  save.push_back({"submit", "save"});
  ASSERT_EQ(boss.Post("/mail_config_reply.asp", Body(save), referer).status, 200);
  form = boss.Get(form_address);
  EXPECT_EQ(form.body.find("pw-secret"), std::string::npos);
  EXPECT_NE(form.body.find("name=\"SMTPPassword\" autocomplete=\"new-password\" value=\"\""), std::string::npos);
  save = ServerForm("");
  save.push_back({"submit", "save"});
  ASSERT_EQ(boss.Post("/mail_config_reply.asp", Body(save), referer).status, 200);
  EXPECT_EQ(platform::RecoverSecret(Stored("SELECT SMTPPassword FROM Mail_Configuration WHERE MenuItemNumber = 1 AND "
                                           "SMTPHostNumber = 1"),
                                    key_),
            "pw-secret");

  // The test mail (no submit, blank password: the stored one) arrives with its prefix.
  const testing_support::HttpReply test = boss.Post("/mail_config_reply.asp", Body(ServerForm("")), referer);
  ASSERT_EQ(test.status, 200) << test.body;
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages().front().subject, "Testmail: Booking by boss");
  EXPECT_EQ(test.body.find("pw-secret"), std::string::npos);

  // A booking's notification logs in with the stored password.
  ASSERT_EQ(boss.Get("/reservation_add.asp?date=3/4/2030&day_time=10:00").status, 200);
  const Fields booking = {{"http_referer", "reservation_add.asp_x"},
                          {"Reservation_Name", "Boss, Bea"},
                          {"Date_Day_Start", "3"},
                          {"Date_Month_Start", "4"},
                          {"Date_Year_Start", "2030"},
                          {"Time_Hour_Start", "10"},
                          {"Time_Minute_Start", "00"},
                          {"Date_Day_End", "Tag"},
                          {"Date_Month_End", "Monat"},
                          {"Date_Year_End", "Jahr"},
                          {"Time_Hour_End", "12"},
                          {"Time_Minute_End", "00"},
                          {"Event", "Flight"},
                          {"Sign", "D-EABC; C172"},
                          {"Notes", ""}};
  const testing_support::HttpReply booked =
      boss.Post("/reservation_add_reply.asp", Body(booking),
                {{"Referer", boss.Address("/reservation_add.asp?date=3/4/2030")}});
  ASSERT_TRUE(booked.status == 200 || booked.status == 302) << booked.status << booked.body;
  EXPECT_EQ(Stored("SELECT count(*) FROM Reservations"), "1");
  const std::vector<std::string> logins = sink_.AuthLog();
  ASSERT_GE(logins.size(), 2u);
  EXPECT_NE(logins.back().find("clubuser ok"), std::string::npos) << logins.back();
}

// Visitors who send a test mail whose body holds an endless query and leave: each query stops
// with its request, although a query may run a minute, so that with one page running at a time
// another visitor's page is answered at once. A visitor who waits is told, once the query's time
// has passed, that the section was stopped.
TEST_F(MailSettingsHttp, EndlessTemplateSectionsStopWithTheirRequest) {
  host::HostOptions one_at_a_time = testing_support::QuietHostOptions();
  one_at_a_time.page_run_limit = 1;
  server_.reset();
  server_ = std::make_unique<testing_support::SiteServer>(root_, pelko::Pages(), one_at_a_time);
  pelko::Installation installation = pelko::CurrentInstallation();
  installation.query_time_limit = std::chrono::seconds(60);
  pelko::UseInstallation(installation);

  testing_support::Browser boss(server_->Port());
  SignIn(boss);
  const std::string form_address = "/mail_config.asp?menuitem=1&hostnumber=1";
  const testing_support::HttpReply form = boss.Get(form_address);
  ASSERT_EQ(form.status, 200) << form.body;
  testing_support::FormFieldList fields = testing_support::FormFields(form.body, "mc-form");
  testing_support::SetField(fields, "Body",
                            "{WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                            "SELECT count(*) AS Result1 FROM n}");
  fields.emplace_back("testmail", "1");  // the button the visitor clicks
  const std::string post = testing_support::FormBody(fields);
  const std::vector<std::pair<std::string, std::string>> referer = {{"Referer", boss.Address(form_address)}};
  for (int visitor = 0; visitor < 3; ++visitor) boss.PostAndLeave("/mail_config_reply.asp", post, referer);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first of them runs now
  testing_support::HttpConnection other(server_->Port());
  other.SetReadLimit(std::chrono::seconds(10));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(other.Get("/default.asp").status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

  installation.query_time_limit = std::chrono::seconds(1);
  pelko::UseInstallation(installation);
  start = std::chrono::steady_clock::now();
  const testing_support::HttpReply stopped = boss.Post("/mail_config_reply.asp", post, referer);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(stopped.status, 200);
  EXPECT_NE(stopped.body.find("The query section was stopped"), std::string::npos);
  EXPECT_GE(took, std::chrono::seconds(1));
  EXPECT_LT(took, std::chrono::seconds(6));
  EXPECT_TRUE(sink_.Messages().empty());
}

}  // namespace
