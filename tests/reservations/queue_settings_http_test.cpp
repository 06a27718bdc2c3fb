// tests/reservations/queue_settings_http_test.cpp: the queue settings form as served and posted.
//
// The administrator opens the queue settings over HTTP: the page says where the promotion mail's
// sender comes from, and that it is missing while the reservation list's mail server has none; a
// save then is refused, naming the field, and stores nothing; once the sender is set, a save
// posted unchanged (the text area's line ends as CR LF, as a browser posts them) stores every
// cell as it was.
#include <memory>

#include <gtest/gtest.h>

#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

constexpr const char* kForm = "/reservation_queue_settings.asp";

TEST(QueueSettingsHttp, PromotionSenderIsNamedCheckedAndAnUnchangedSaveKeepsEveryCell) {
  testing_support::FixtureSite site;
  testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Bea", "Administrator");
  boss.user_type = "realuser";
  boss.password = "Chief Pilot";
  testing_support::AddUser(site, boss);
  site.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS'");
  site.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 1");
  site.Execute("UPDATE Reservation_Queue_Settings SET Email = 1, Sms = 0");
  const testing_support::ServedCopy served(site.DatabaseFile(), "queue-settings",
                                           {"default.asp", "login.asp", "home.asp", "reservation_queue_settings.asp",
                                            "reservation_queue_settings_reply.asp", "view_denied.asp"});
  testing_support::Browser browser(served.Port());
  ASSERT_EQ(testing_support::SignIn(browser, "boss", "Chief Pilot").status, 302);
  db::Connection connection = served.Connect();
  const auto cells = [&connection] {
    // Every cell the form shows or stores, each quoted as stored (the date of a save aside).
    return connection
        .Execute(
            "SELECT quote(AddTo) || quote(CCTo) || quote(BccTo) || quote(ReplyTo) || quote(Subject) || "
            "quote(Body) || quote(Email) || quote(Sms) || quote(Notes) || quote(POP3Host) || "
            "quote(POP3Username) || quote(POP3Password) || quote(Confir_Waiting_Time) "
            "FROM Reservation_Queue_Settings WHERE ID = 1")
        .Field(0)
        .ToText();
  };
  const std::string stored = cells();
  ASSERT_NE(stored.find('\n'), std::string::npos);  // the seed's body has lines

  // Sender only on "New reservation": the page says where the promotion mail's sender comes from
  // and that it is missing there, linking that form.
  testing_support::HttpReply page = browser.Get(kForm);
  ASSERT_EQ(page.status, 200) << page.body;
  ASSERT_TRUE(page.body.starts_with("<!DOCTYPE html>"));
  const std::size_t note = page.body.find(
      "The promotion mail goes out with the sender address and the mail server of "
      "the reservation list's mail server form");
  ASSERT_NE(note, std::string::npos) << page.body;
  EXPECT_NE(page.body.find("promotion mails are kept unsent: <a class=\"mail-row\" "
                           "href=\"mail_config.asp?menuitem=2&amp;hostnumber=1\">"
                           "Reservation list, mail server 1: Sender address</a>.",
                           note),
            std::string::npos)
      << page.body.substr(note, 600);
  EXPECT_NE(page.body.find("<a href=\"mail_config.asp?menuitem=2&amp;hostnumber=1\">", note), std::string::npos);

  testing_support::ServedForm form =
      testing_support::ReadForm(page.body, "action=\"reservation_queue_settings_reply.asp\"");
  std::string crlf;
  for (const char c : form.Value("Body")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  form.Set("Body", crlf);  // a browser posts a text area's line ends as CR LF
  testing_support::HttpReply refused =
      browser.Post("/reservation_queue_settings_reply.asp", form.Body("submit"), {{"Referer", browser.Address(kForm)}});
  ASSERT_EQ(refused.status, 200) << refused.body;
  ASSERT_TRUE(refused.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(refused.body.find("Nothing was stored: the promotion mail takes its sender address"), std::string::npos)
      << refused.body;
  EXPECT_NE(refused.body.find("Reservation list, mail server 1: Sender address"), std::string::npos);
  EXPECT_EQ(cells(), stored);

  connection.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 2");
  page = browser.Get(kForm);
  EXPECT_EQ(page.body.find("promotion mails are kept unsent"), std::string::npos);
  const testing_support::HttpReply saved =
      browser.Post("/reservation_queue_settings_reply.asp", form.Body("submit"), {{"Referer", browser.Address(kForm)}});
  EXPECT_NE(saved.body.find("The queue settings have been saved."), std::string::npos) << saved.body;
  EXPECT_EQ(cells(), stored);
}

}  // namespace
