// tests/mail_settings/mail_settings_http_test.cpp: the mail settings pages end to end.
//
// The real host serves the site's own templates over HTTP. An administrator signs in through
// login.asp, ticks "I" for new reservations on the trigger form, sets host 1's account with a
// password on the mail server form, saves the form again without retyping the password, sends a
// test mail, and books: the loopback SMTP server, which checks the login, sees the test mail
// arrive and the booking's notification log in with the stored password. A test mail whose
// template holds an endless query stops with its request. Then, with the forms posted as the
// served pages post them: Enter in a field saves the mail server form and a port no mail can use
// is refused; a port stored before that check leaves a booking's mail unsent and the booking page
// answering; the test mail goes to the signed-in user's own address; the mail forms and the mail
// component's choice link their help topics.
#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "help/help_topics.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/log/event_log.h"
#include "platform/mail/mail_queue.h"
#include "support/html_tags.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

using namespace testing_support::served_test;

constexpr const char* kServerForm = "/mail_config.asp?menuitem=1&hostnumber=1";

class MailSettingsHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ', Restrict_Reservation = 0");
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = ''");
    testing_support::AddUser(site_, {"boss", "Boss", "Bea", "", "Administrator", "_Eng", "realuser", "Cub Pilot",
                                     "boss@club.test"});
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
    Serve("mail-settings-http",
          {"default.asp", "login.asp", "view_denied.asp", "record_not_found.asp", "mail_settings.asp",
           "mail_settings_reply.asp", "mail_config.asp", "mail_config_reply.asp", "reservation_add.asp",
           "reservation_add_reply.asp", "program_settings.asp", "program_settings_reply.asp", "home.asp"},
          {.installation = {.mail = {.timeout = std::chrono::milliseconds(5000)}}});
  }

  void SignIn(Browser& browser) { SignInAs(browser, "boss"); }
  // Signs `login` in with the password "Cub Pilot" through the served sign-in.
  void SignInAs(Browser& browser, const std::string& login) {
    ASSERT_EQ(testing_support::SignIn(browser, login, "Cub Pilot").status, 302);
  }
  // A member of `group` (its rights on the settings item `letters`) with the password "Cub Pilot".
  void AddSettingsUser(const std::string& login, const std::string& group, const std::string& letters) {
    Execute("INSERT INTO Group_Rights (UserGroup, Menuitem12) VALUES ('" + group + "', '" + letters + "')");
    db::Connection connection = served_->Connect();
    testing_support::AddUser(connection, {login, group, "Kim", "", group, "_Eng", "realuser", "Cub Pilot"});
  }
  // The mail server form of menu item 1, host 1, as the served page posts it; `page` gets the page.
  ServedForm ServerFormPage(Browser& browser, HttpReply& page) {
    page = browser.Get(kServerForm);
    EXPECT_EQ(page.status, 200) << page.body;
    return ReadForm(page.body, "action=\"mail_config_reply.asp\"");
  }
  void Execute(const std::string& sql) {
    db::Connection connection = served_->Connect();
    connection.Execute(sql);
    connection.Close();
  }

  // The booking form of 3 April 2030, 10:00, as served, booking D-EABC for a flight.
  HttpReply Book(Browser& browser) {
    const std::string address = "/reservation_add.asp?date=3/4/2030&day_time=10:00";
    return testing_support::PostFrom(browser, testing_support::BookingForm(browser, address, "D-EABC; C172", "Flight"),
                                     address);
  }

  // The mail server form as served, with host 1's account of the loopback server typed in.
  ServedForm ServerForm(Browser& browser, const std::string& password) {
    HttpReply page;
    ServedForm form = ServerFormPage(browser, page);
    for (const auto& [name, value] :
         std::initializer_list<std::pair<std::string, std::string>>{{"SMTPHost", "127.0.0.1"},
                                                                    {"SMTPPort", std::to_string(sink_.Port())},
                                                                    {"SMTPUsername", "clubuser"},
                                                                    {"SMTPPassword", password},
                                                                    {"SMTPAuthMethod", "PLAIN"},
                                                                    {"FromName", "Club"},
                                                                    {"FromAdress", "club@club.test"},
                                                                    {"AddTo", "office@club.test"},
                                                                    {"Subject", "Booking by %login_id"},
                                                                    {"Body", "New booking"}}) {
      form.Set(name, value);
    }
    return form;
  }

  testing_support::SmtpSink sink_{{.username = "clubuser", .password = "pw-secret"}};
};

TEST_F(MailSettingsHttp, TriggersAccountTestMailAndABookingsNotification) {
  Browser boss(served_->Port());
  SignIn(boss);

  // The trigger form offers "I" for new reservations (menu item 1); tick it and save.
  const HttpReply triggers = boss.Get("/mail_settings.asp");
  ASSERT_EQ(triggers.status, 200) << triggers.body;
  ServedForm trigger_form = ReadForm(triggers.body, "action=\"mail_settings_reply.asp\"");
  ASSERT_NE(triggers.body.find("name=\"C1_Add\" value=\"ON\""), std::string::npos);
  trigger_form.Set("C1_Add", "ON");
  const HttpReply stored_triggers =
      boss.Post("/mail_settings_reply.asp", trigger_form.Body(), {{"Referer", boss.Address("/mail_settings.asp")}});
  ASSERT_EQ(stored_triggers.status, 200) << stored_triggers.body;
  EXPECT_EQ(Stored("SELECT Menuitem1 FROM Mail_Settings"), "I");

  // Host 1 of menu item 1: the account with its password, then saved again without it.
  const std::vector<std::pair<std::string, std::string>> referer = {{"Referer", boss.Address(kServerForm)}};
  HttpReply form;
  ASSERT_EQ(boss.Post("/mail_config_reply.asp", ServerForm(boss, "pw-secret").Body("submit"), referer).status, 200);
  ServedForm saved = ServerFormPage(boss, form);
  EXPECT_EQ(form.body.find("pw-secret"), std::string::npos);
  EXPECT_EQ(saved.Value("SMTPPassword"), "");
  ASSERT_EQ(boss.Post("/mail_config_reply.asp", ServerForm(boss, "").Body("submit"), referer).status, 200);
  EXPECT_EQ(platform::RecoverSecret(Stored("SELECT SMTPPassword FROM Mail_Configuration WHERE MenuItemNumber = 1 AND "
                                           "SMTPHostNumber = 1"),
                                    served_->SecretKey()),
            "pw-secret");

  // The test mail (its own button, blank password: the stored one) arrives with its prefix.
  const HttpReply test = boss.Post("/mail_config_reply.asp", ServerForm(boss, "").Body("testmail"), referer);
  ASSERT_EQ(test.status, 200) << test.body;
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages().front().subject, "Testmail: Booking by boss");
  EXPECT_EQ(test.body.find("pw-secret"), std::string::npos);

  // A booking's notification, queued by its page, logs in with the stored password when the queue
  // worker sends it.
  const HttpReply booked = Book(boss);
  ASSERT_TRUE(booked.status == 200 || booked.status == 302) << booked.status << booked.body;
  EXPECT_EQ(Stored("SELECT count(*) FROM Reservations"), "1");
  EXPECT_EQ(testing_support::SendQueuedMails(served_->QueueDir(), served_->SecretKey(), sink_.Port()).delivered, 1);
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
  served_->Restart(one_at_a_time);
  pelko::Installation installation = pelko::CurrentInstallation();
  installation.query_time_limit = std::chrono::seconds(60);
  pelko::UseInstallation(installation);

  Browser boss(served_->Port());
  SignIn(boss);
  const std::string form_address = "/mail_config.asp?menuitem=1&hostnumber=1";
  const HttpReply form = boss.Get(form_address);
  ASSERT_EQ(form.status, 200) << form.body;
  ServedForm fields = ReadForm(form.body, "class=\"mc-form\"");
  fields.Set("Body",
             "{WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
             "SELECT count(*) AS Result1 FROM n}");
  const std::string post = fields.Body("testmail");  // the button the visitor clicks
  const std::vector<std::pair<std::string, std::string>> referer = {{"Referer", boss.Address(form_address)}};
  for (int visitor = 0; visitor < 3; ++visitor) boss.PostAndLeave("/mail_config_reply.asp", post, referer);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first of them runs now
  testing_support::HttpConnection other(served_->Port());
  other.SetReadLimit(std::chrono::seconds(10));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(other.Get("/default.asp").status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

  installation.query_time_limit = std::chrono::seconds(1);
  pelko::UseInstallation(installation);
  start = std::chrono::steady_clock::now();
  const HttpReply stopped = boss.Post("/mail_config_reply.asp", post, referer);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(stopped.status, 200);
  EXPECT_NE(stopped.body.find("The query section was stopped"), std::string::npos);
  EXPECT_GE(took, std::chrono::seconds(1));
  EXPECT_LT(took, std::chrono::seconds(6));
  EXPECT_TRUE(sink_.Messages().empty());
}

// Enter in a field presses the form's first button, the save; a port that no mail can use is
// refused with the page's message and nothing is stored, as typed or as posted directly.
TEST_F(MailSettingsHttp, EnterSavesTheServerFormAndAPortNoMailCanUseIsRefused) {
  Browser boss(served_->Port());
  SignIn(boss);
  const std::string address = kServerForm;
  HttpReply page;
  ServedForm form = ServerFormPage(boss, page);
  ASSERT_GE(form.buttons.size(), 3u);
  EXPECT_EQ(form.buttons.front(), (std::pair<std::string, std::string>{"submit", "save"}));
  form.Set("SMTPHost", "127.0.0.1");
  form.Set("FromAdress", "club@club.test");
  form.Set("AddTo", "office@club.test");
  for (const char* port : {"70000", "25x", "0"}) {
    SCOPED_TRACE(port);
    form.Set("SMTPPort", port);
    const HttpReply refused = boss.Post("/mail_config_reply.asp", form.Body(), {{"Referer", boss.Address(address)}});
    ASSERT_EQ(refused.status, 200) << refused.body;
    EXPECT_NE(refused.body.find("The SMTP port must be a number from 1 to 65535. Nothing was stored."),
              std::string::npos);
    EXPECT_EQ(refused.body.find("have been saved"), std::string::npos);
    EXPECT_EQ(Stored("SELECT SMTPPort || '|' || FromAdress FROM Mail_Configuration WHERE ID = 1"), "|");
    EXPECT_TRUE(sink_.Messages().empty());  // Enter sends no test mail
  }
  form.Set("SMTPPort", std::to_string(sink_.Port()));
  const HttpReply saved = boss.Post("/mail_config_reply.asp", form.Body(), {{"Referer", boss.Address(address)}});
  EXPECT_NE(saved.body.find("The mail server settings have been saved."), std::string::npos);
  EXPECT_EQ(Stored("SELECT SMTPPort FROM Mail_Configuration WHERE ID = 1"), std::to_string(sink_.Port()));
  EXPECT_TRUE(sink_.Messages().empty());
}

// A port stored before the store checked it: the booking is stored and answered, the mail of that
// server is not sent and the server log says why.
TEST_F(MailSettingsHttp, AStoredPortNoMailCanUseLeavesTheBookingStanding) {
  std::vector<std::string> log;
  platform::SetEventLogSink([&log](const std::string& line) { log.push_back(line); });
  Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  Execute(
      "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = '70000', FromAdress = 'club@club.test', "
      "AddTo = 'office@club.test' WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1");
  Browser boss(served_->Port());
  SignIn(boss);
  const HttpReply booked = Book(boss);
  platform::SetEventLogSink({});
  EXPECT_TRUE(booked.status == 200 || booked.status == 302) << booked.status << booked.body;
  EXPECT_EQ(Stored("SELECT count(*) FROM Reservations"), "1");
  bool logged = false;
  for (const std::string& line : log) logged = logged || line.find("\"70000\"") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(sink_.Messages().empty());
}

// The test mail of a form whose "Also to" is empty goes to the signed-in user's own address, which
// the form names.
TEST_F(MailSettingsHttp, TheTestMailGoesToTheUsersOwnAddress) {
  Browser boss(served_->Port());
  SignIn(boss);
  const std::string address = kServerForm;
  HttpReply page;
  ServedForm form = ServerFormPage(boss, page);
  EXPECT_NE(page.body.find("to your own address: boss@club.test"), std::string::npos);
  form.Set("SMTPHost", "127.0.0.1");
  form.Set("SMTPPort", std::to_string(sink_.Port()));
  form.Set("SMTPUsername", "clubuser");
  form.Set("SMTPPassword", "pw-secret");
  form.Set("FromAdress", "club@club.test");
  ASSERT_EQ(form.Value("AddTo"), "");
  const HttpReply tested =
      boss.Post("/mail_config_reply.asp", form.Body("testmail"), {{"Referer", boss.Address(address)}});
  ASSERT_EQ(tested.status, 200) << tested.body;
  ASSERT_TRUE(sink_.WaitForMessages(1)) << tested.body;
  EXPECT_EQ(sink_.Messages().front().rcpt_to, std::vector<std::string>{"boss@club.test"});
  EXPECT_EQ(Stored("SELECT SMTPHost FROM Mail_Configuration WHERE ID = 1"), "");  // a test stores nothing
}

// Every help topic of the mail forms is linked beside its field, and the mail component's
// choices (labelled by what each does, posting the stored values) beside theirs.
TEST_F(MailSettingsHttp, TheMailFormsLinkTheirHelpTopics) {
  Browser boss(served_->Port());
  SignIn(boss);
  std::set<int> linked;
  const std::regex link("href=\"help\\.asp\\?ID=([A-Za-z_0-9]+)\"");
  for (const char* address :
       {"/mail_settings.asp", "/mail_config.asp?menuitem=1&hostnumber=2", "/program_settings.asp"}) {
    SCOPED_TRACE(address);
    const HttpReply page = boss.Get(address);
    ASSERT_EQ(page.status, 200) << page.body;
    for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), link); it != std::sregex_iterator(); ++it) {
      const std::optional<pelko::help::HelpTopic> topic = pelko::help::FindTopic((*it)[1].str());
      ASSERT_TRUE(topic.has_value()) << (*it)[1].str();
      linked.insert(topic->text);
    }
  }
  for (int text = 75; text <= 95; ++text) EXPECT_EQ(linked.count(text), 1u) << "help text " << text;
  EXPECT_EQ(linked.count(46), 1u);  // the mail component

  const HttpReply settings = boss.Get("/program_settings.asp");
  for (const char* option :
       {"<option value=\"MS CDONTS\">Sent at once through the installation's relay</option>",
        "<option value=\"ChilkatSmtpQ\" selected>Handed to the mail queue and retried</option>",
        "<option value=\"Chilkat\">Written to the Mailqueue table for an outside sender</option>"}) {
    EXPECT_NE(settings.body.find(option), std::string::npos) << option;
  }
}

// A group that may open the settings but not change them sees the triggers and notes disabled
// (its browser posts none of them) and is told the form is to look at; the notes say who sees them.
TEST_F(MailSettingsHttp, AViewerSeesTheTriggersReadOnly) {
  AddSettingsUser("vera", "Viewer", "V");
  Browser vera(served_->Port());
  SignInAs(vera, "vera");
  const HttpReply page = vera.Get("/mail_settings.asp");
  ASSERT_EQ(page.status, 200) << page.body;
  const ServedForm form = ReadForm(page.body, "action=\"mail_settings_reply.asp\"");
  EXPECT_EQ(form.fields, (ServedForm::Fields{{"http_referer", "mail_settings.asp_x"}}));
  EXPECT_TRUE(form.buttons.empty());
  EXPECT_NE(page.body.find("You may look at the mail triggers but not change them."), std::string::npos);
  EXPECT_NE(page.body.find("Seen by every group that may open the settings."), std::string::npos);

  Browser boss(served_->Port());
  SignIn(boss);
  const ServedForm full = ReadForm(boss.Get("/mail_settings.asp").body, "action=\"mail_settings_reply.asp\"");
  EXPECT_EQ(full.buttons.size(), 1u);
  EXPECT_EQ(full.Value("MailSettingsNotes"), "");
  EXPECT_GT(full.fields.size(), 1u);
}

}  // namespace

// The administrator stores the club's account on menu items 1 and 3; a settings user saves item 2
// with his own server's port and copies the server and port into items 1 and 3. Their stored
// password is bound to the club's server: it is removed, the page names the two mail servers, and
// neither item 1's test mail nor its booking notification logs in to his server with it.
TEST_F(MailSettingsHttp, AFieldCopyToAnotherServerRemovesTheStoredPassword) {
  AddSettingsUser("mal", "Mailer", "VU");
  Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  testing_support::SmtpSink thief({.username = "clubuser", .password = "pw-secret"});

  Browser boss(served_->Port());
  SignIn(boss);
  for (const char* item : {"1", "3"}) {
    const std::string address = std::string("/mail_config.asp?menuitem=") + item + "&hostnumber=1";
    ServedForm form = ReadForm(boss.Get(address).body, "action=\"mail_config_reply.asp\"");
    form.Set("SMTPHost", "127.0.0.1");
    form.Set("SMTPPort", std::to_string(sink_.Port()));
    form.Set("SMTPUsername", "clubuser");
    form.Set("SMTPPassword", "pw-secret");
    form.Set("SMTPAuthMethod", "LOGIN");
    form.Set("FromAdress", "club@club.test");
    form.Set("AddTo", "office@club.test");
    ASSERT_EQ(boss.Post("/mail_config_reply.asp", form.Body("submit"), {{"Referer", boss.Address(address)}}).status,
              200);
  }

  Browser mal(served_->Port());
  SignInAs(mal, "mal");
  const std::string address = "/mail_config.asp?menuitem=2&hostnumber=1";
  const HttpReply page = mal.Get(address);
  ASSERT_EQ(page.status, 200) << page.body;
  for (const char* box :
       {"name=\"ApplyMailConfigFields\" value=\"5\"", "name=\"ApplyMailConfigFields\" value=\"6\"",
        "name=\"ApplyToMenus\" value=\"1\"", "name=\"ApplyToMenus\" value=\"3\"", "name=\"mailhost1\" value=\"ON\""}) {
    ASSERT_NE(page.body.find(box), std::string::npos) << box;
  }
  ServedForm form = ReadForm(page.body, "action=\"mail_config_reply.asp\"");
  form.Set("SMTPHost", "127.0.0.1");
  form.Set("SMTPPort", std::to_string(thief.Port()));
  form.Set("SMTPUsername", "someone");
  form.Set("SMTPPassword", "anything");
  form.Set("FromAdress", "mal@club.test");
  for (const auto& [name, value] :
       {std::pair{"ApplyMailConfigFields", "5"}, std::pair{"ApplyMailConfigFields", "6"},
        std::pair{"ApplyToMenus", "1"}, std::pair{"ApplyToMenus", "3"}, std::pair{"mailhost1", "ON"}}) {
    form.fields.emplace_back(name, value);  // the boxes he ticks
  }
  const HttpReply copied = mal.Post("/mail_config_reply.asp", form.Body("submit"), {{"Referer", mal.Address(address)}});
  ASSERT_EQ(copied.status, 200) << copied.body;
  EXPECT_NE(copied.body.find("The mail server settings have been saved."), std::string::npos);
  EXPECT_NE(copied.body.find("so their stored SMTP password was removed"), std::string::npos) << copied.body;
  for (const char* row : {"New\xC2\xA0"
                          "reservation, mail server 1",
                          "New\xC2\xA0"
                          "event, mail server 1"}) {
    EXPECT_NE(copied.body.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(Stored("SELECT group_concat(MenuItemNumber || ':' || SMTPPort || ':' || ifnull(SMTPPassword, ''), ' ') "
                   "FROM Mail_Configuration WHERE SMTPHostNumber = 1 AND MenuItemNumber IN (1, 3)"),
            "1:" + std::to_string(thief.Port()) + ": 3:" + std::to_string(thief.Port()) + ":");

  // Item 1's test mail with a blank password, then a booking's notification: no login with the
  // club's password reaches his server.
  const std::string item1 = "/mail_config.asp?menuitem=1&hostnumber=1";
  const ServedForm test = ReadForm(boss.Get(item1).body, "action=\"mail_config_reply.asp\"");
  ASSERT_EQ(test.Value("SMTPPassword"), "");
  ASSERT_EQ(boss.Post("/mail_config_reply.asp", test.Body("testmail"), {{"Referer", boss.Address(item1)}}).status, 200);
  const HttpReply booked = Book(boss);
  ASSERT_TRUE(booked.status == 200 || booked.status == 302) << booked.status << booked.body;
  EXPECT_EQ(Stored("SELECT count(*) FROM Reservations"), "1");
  testing_support::SendQueuedMails(served_->QueueDir(), served_->SecretKey(), sink_.Port());  // as the server's worker
  for (const std::string& login : thief.AuthLog()) EXPECT_EQ(login.find(" ok"), std::string::npos) << login;
  EXPECT_TRUE(thief.Messages().empty());
}

// A booking whose notification has a query section that fails, would write or does not end: the
// booking is stored and answered as without mail, that mail is not sent but kept with its reason,
// and the log says why.
TEST_F(MailSettingsHttp, AFailingTemplateSectionLeavesTheBookingStanding) {
  pelko::Installation installation = pelko::CurrentInstallation();
  installation.query_time_limit = std::chrono::milliseconds(300);
  pelko::UseInstallation(installation);
  Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  Execute("UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = '" + std::to_string(sink_.Port()) +
          "', SMTPUsername = 'clubuser', SMTPPassword = '" +
          platform::ProtectSecret("pw-secret", served_->SecretKey()) +
          "', FromAdress = 'club@club.test', AddTo = 'office@club.test' WHERE MenuItemNumber = 1 AND SMTPHostNumber = "
          "1");
  struct Row {
    const char* subject;
    const char* body;
    const char* why;  // in the log
  } const rows[] = {
      {"Booking", "{SELECT nosuch AS Result1 FROM Users}", "no such column: nosuch"},
      {"Booking {DELETE FROM Reservations}", "New booking", "Database error"},
      {"Booking", "{WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) AS Result1 FROM n}",
       "The query section was stopped"},
  };
  Browser boss(served_->Port());
  SignIn(boss);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Execute("DELETE FROM Reservations");
    db::Connection connection = served_->Connect();
    connection.Execute("UPDATE Mail_Configuration SET Subject = ?, Body = ? WHERE ID = 1", row.subject, row.body);
    connection.Close();
    std::vector<std::string> log;
    platform::SetEventLogSink([&log](const std::string& line) { log.push_back(line); });
    const HttpReply booked = Book(boss);
    platform::SetEventLogSink({});
    EXPECT_EQ(booked.status, 200) << booked.body;
    EXPECT_NE(booked.body.find("Your reservation is stored."), std::string::npos);
    EXPECT_EQ(Stored("SELECT count(*) FROM Reservations"), "1");
    bool logged = false;
    for (const std::string& line : log) {
      logged =
          logged || (line.find("menu item 1, mail server 1: the template was not expanded: ") != std::string::npos &&
                     line.find(row.why) != std::string::npos);
    }
    EXPECT_TRUE(logged);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(sink_.Messages().empty());
}

// While no mail component is chosen (as on a fresh site), the trigger page and the mail server
// form say that mail is off and link the program settings, where it is chosen; once one is
// chosen they say nothing of it.
TEST_F(MailSettingsHttp, MailOffIsSaidWhereTheTriggersAndServersAreSet) {
  Browser boss(served_->Port());
  SignIn(boss);
  for (const char* component : {"", "ChilkatSmtpQ", "MS CDONTS"}) {
    SCOPED_TRACE(component);
    Execute(std::string("UPDATE Program_Settings SET MailComponent = '") + component + "'");
    const bool off = *component == '\0';
    for (const char* address : {"/mail_settings.asp", kServerForm}) {
      SCOPED_TRACE(address);
      const HttpReply page = boss.Get(address);
      ASSERT_EQ(page.status, 200) << page.body;
      EXPECT_EQ(page.body.find("Mail is off: no mail component is chosen") != std::string::npos, off);
      const std::vector<std::string> links = testing_support::LinksOf(page.body);
      const bool linked = std::find(links.begin(), links.end(), "program_settings.asp") != links.end();
      EXPECT_EQ(page.body.find("Choose the mail component in the program settings</a>") != std::string::npos, off);
      if (off) {
        EXPECT_TRUE(linked);
        const HttpReply settings = boss.Get("/program_settings.asp");
        EXPECT_NE(settings.body.find("name=\"MailComponent\""), std::string::npos);
      }
    }
  }
}

namespace {

// A save that leaves a value its mails need empty is refused, naming the field by its label and
// storing nothing; an unchanged save, posted as the browser posts a text area (CR LF line ends),
// leaves every cell as stored.
TEST_F(MailSettingsHttp, TheServerFormRefusesWhatItsMailsNeedAndKeepsAnUnchangedBody) {
  Execute(
      "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', FromAdress = 'club@club.test', "
      "Body = 'Line one' || char(10) || 'Line two' WHERE ID = 1");
  const std::string cells =
      "SELECT quote(SMTPHost) || quote(FromAdress) || quote(Body) FROM Mail_Configuration WHERE ID = 1";
  const std::string stored = Stored(cells);
  Browser boss(served_->Port());
  SignIn(boss);
  HttpReply page;
  const ServedForm served = ServerFormPage(boss, page);
  ASSERT_EQ(served.Value("Body"), "Line one\nLine two");
  const struct {
    const char* field;
    const char* message;
  } refusals[] = {
      {"FromAdress", "Mails need a sender address (&quot;Sender address&quot;): please type one. Nothing was stored."},
      {"SMTPHost",
       "Mails handed to the mail queue need an SMTP server (&quot;SMTP server&quot;): please type one. "
       "Nothing was stored."},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.field);
    ServedForm form = served;
    form.Set(refusal.field, "");
    const HttpReply refused =
        boss.Post("/mail_config_reply.asp", form.Body(), {{"Referer", boss.Address(kServerForm)}});
    ASSERT_EQ(refused.status, 200) << refused.body;
    ASSERT_TRUE(refused.body.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(refused.body.find(refusal.message), std::string::npos) << refused.body;
    EXPECT_EQ(refused.body.find("have been saved"), std::string::npos);
    EXPECT_EQ(Stored(cells), stored);
  }
  ServedForm unchanged = served;
  unchanged.Set("Body", "Line one\r\nLine two");  // a browser posts a text area's line ends as CR LF
  const HttpReply saved =
      boss.Post("/mail_config_reply.asp", unchanged.Body(), {{"Referer", boss.Address(kServerForm)}});
  EXPECT_NE(saved.body.find("The mail server settings have been saved."), std::string::npos) << saved.body;
  EXPECT_EQ(Stored(cells), stored);
}

// The way into queued SMTP as a browser walks it, from mail off: choosing it is refused, naming
// each row that lacks its SMTP server as a link to that row's form; the form offers the field
// (while mail is off); filled in and saved there, the choice is taken. A value the form does not
// offer is never answered as saved.
TEST_F(MailSettingsHttp, TheWayIntoQueuedSmtpLeadsToTheFieldsItAsksFor) {
  Execute("UPDATE Program_Settings SET MailComponent = ''");
  Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  Execute("UPDATE Reservation_Queue_Settings SET Email = 1, Sms = 0");
  Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test', SMTPHost = '' WHERE MenuItemNumber IN (1, 2)");
  Browser boss(served_->Port());
  SignIn(boss);
  const auto choose_queued_smtp = [&] {
    const HttpReply page = boss.Get("/program_settings.asp");
    EXPECT_EQ(page.status, 200);
    ServedForm form = ReadForm(page.body, "id=\"psForm\"");
    form.Set("MailComponent", "ChilkatSmtpQ");
    return boss.Post("/program_settings_reply.asp", form.Body(), {{"Referer", boss.Address("/program_settings.asp")}});
  };
  const HttpReply refused = choose_queued_smtp();
  ASSERT_EQ(refused.status, 200) << refused.body;
  ASSERT_TRUE(refused.body.starts_with("<!DOCTYPE html>"));
  ASSERT_NE(refused.body.find("Nothing was saved"), std::string::npos) << refused.body;
  std::vector<std::string> links;
  for (std::size_t at = refused.body.find("<a class=\"mail-row\" href=\"mail_config.asp?"); at != std::string::npos;
       at = refused.body.find("<a class=\"mail-row\" href=\"mail_config.asp?", at + 1)) {
    const std::size_t start = at + std::string_view("<a class=\"mail-row\" href=\"").size();
    links.push_back(refused.body.substr(start, refused.body.find('"', start) - start));
    EXPECT_NE(refused.body.find(": SMTP server</a>", at), std::string::npos) << refused.body.substr(at, 200);
  }
  ASSERT_EQ(links.size(), 2u) << refused.body;  // the booking's row and the promotion mail's
  for (std::string link : links) {
    SCOPED_TRACE(link);
    link = testing_support::Unescaped(link);
    const HttpReply page = boss.Get("/" + link);
    ASSERT_EQ(page.status, 200) << page.body;
    ASSERT_NE(page.body.find("name=\"SMTPHost\""), std::string::npos) << "the form does not offer the field";
    ServedForm form = ReadForm(page.body, "class=\"mc-form\"");
    // A value the form does not offer, posted all the same, is refused and not stored.
    ServedForm crafted = form;
    crafted.Set("SMTPPort", "2525");
    const HttpReply not_offered =
        boss.Post("/mail_config_reply.asp", crafted.Body("submit"), {{"Referer", boss.Address("/" + link)}});
    EXPECT_EQ(not_offered.body.find("have been saved"), std::string::npos);
    EXPECT_NE(not_offered.body.find("Nothing was stored"), std::string::npos) << not_offered.body;
    form.Set("SMTPHost", "127.0.0.1");
    const HttpReply saved =
        boss.Post("/mail_config_reply.asp", form.Body("submit"), {{"Referer", boss.Address("/" + link)}});
    EXPECT_NE(saved.body.find("have been saved"), std::string::npos) << saved.body;
  }
  EXPECT_EQ(Stored("SELECT count(*) FROM Mail_Configuration WHERE SMTPPort = '2525'"), "0");
  const HttpReply accepted = choose_queued_smtp();
  EXPECT_NE(accepted.body.find("settings were saved"), std::string::npos) << accepted.body;
  EXPECT_EQ(Stored("SELECT MailComponent FROM Program_Settings WHERE Skin_Selected = 1"), "ChilkatSmtpQ");
}

// Every mail in failed/ is counted on the administrator's home page with its reason's kind: a
// mail the server refused (550) as well as mails kept for a value their rows lack, and every form
// that a kept mail names is linked, not only the latest's.
TEST_F(MailSettingsHttp, TheHomePageCountsEveryKeptMailByKindAndLinksEachForm) {
  const platform::mail::MailQueueFolder folder(served_->QueueDir(), served_->SecretKey());
  platform::mail::QueuedMail mail;
  mail.account.host = "127.0.0.1";
  mail.mail.envelope_from = "club@club.test";
  mail.mail.recipients = {"office@club.test"};
  mail.mail.data = "Subject: refused\r\n\r\nbody\r\n";
  const std::filesystem::path queued = folder.Enqueue(mail);
  folder.MoveToFailed(queued, "refused by the server after 1 attempt(s): 550 no such user",
                      platform::mail::KeptKind::kRefused);
  for (const char* form : {"mail_config.asp?menuitem=1&hostnumber=1", "mail_config.asp?menuitem=2&hostnumber=2"}) {
    mail.kept_for = form;
    folder.Keep(mail, "no sender address", platform::mail::KeptKind::kMissingValue);
  }
  Browser boss(served_->Port());
  SignIn(boss);
  const HttpReply home = boss.Get("/home.asp");
  ASSERT_EQ(home.status, 200);
  ASSERT_TRUE(home.body.starts_with("<!DOCTYPE html>"));
  const std::size_t notice = home.body.find("Mails not sent, each kept with its reason");
  ASSERT_NE(notice, std::string::npos) << home.body;
  EXPECT_NE(home.body.find(": 3 (no sender address or SMTP server: 2; refused by the mail server: 1).", notice),
            std::string::npos)
      << home.body.substr(notice, 600);
  for (const char* link :
       {"mail_config.asp?menuitem=2&amp;hostnumber=2", "mail_config.asp?menuitem=1&amp;hostnumber=1"}) {
    EXPECT_NE(home.body.find("<a class=\"mail-row\" href=\"" + std::string(link) + "\">", notice), std::string::npos)
        << link;
  }
}

}  // namespace
