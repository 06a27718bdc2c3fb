// tests/mail/mail_dispatch_test.cpp: the "Chilkat" queue row and the failures that must not lose the change.
//
// One Mailqueue row per host row with recipients, the password in its protected form, the Bcc
// merge; then a failing section query, a relay that refuses or does not answer, junk addresses and
// an unwritable queue folder, each after the page stored its row; a relay that does not greet holds
// a page for a short bound once for all its mails; a stored port that is no port number sends
// nothing of its row and ends no page.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "mail/mailqueue_row.h"
#include "mail_fixture.h"
#include "platform/crypto/crypto.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"
#include "platform/mail/mail_queue.h"

namespace mail_test {
namespace {

class Dispatch : public MailSite {
 protected:
  // A post of the new-event form by the member (who holds V and I on menu item 3).
  PageRequest EventPost(const std::string& name) {
    PageRequest request = PageRequest::SignedIn("event_add_reply", "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    request.form = {{"Event", name}, {"Event_Color", "#FF0000"}, {"Disable_Event", ""}};
    request.headers = {{"Referer", "http://club.test/event_add.asp"}};
    return request;
  }
  long long EventCount(const std::string& name) {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT count(*) AS n FROM Events WHERE Event = ?", name);
    return rows.Field("n").LongValue();
  }
};

TEST_F(Dispatch, ChilkatStoresOneRowPerHostRowWithProtectedPassword) {
  SetComponent("CHILKAT");
  SetHost(3, 1, "to1@club.test", "cc@club.test", "", "Subject %typeofchange(a,b,c,d)", "Body");
  SetHost(3, 2, "", "", "x@club.test;y@club.test", "Second", "", true, true);
  site_.Execute(
      "UPDATE Mail_Configuration SET SMTPPassword = ' secret ', SMTPUsername = ' user ', FromName = NULL "
      "WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1");
  site_.Execute("UPDATE Mail_Configuration SET SMTPPassword = ? WHERE MenuItemNumber = 3 AND SMTPHostNumber = 2",
                platform::ProtectSecret("other", key_));
  const PageRun run = Run(Probe("insert"));
  ASSERT_FALSE(run.failed()) << run.error;

  db::Connection connection = site_.Connect();
  db::Recordset rows = connection.Execute("SELECT * FROM Mailqueue ORDER BY rowid");
  ASSERT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.Field("SMTPUsername").ToText(), "user");
  const std::string stored = rows.Field("SMTPPassword").ToText();
  EXPECT_TRUE(platform::IsProtectedSecret(stored)) << stored;
  EXPECT_EQ(platform::RecoverSecret(stored, key_), "secret");
  EXPECT_TRUE(rows.Field("FromName").IsNull());
  EXPECT_EQ(rows.Field("Subject").ToText(), "Subject b");
  EXPECT_EQ(rows.Field("Body").ToText(), "Body");
  EXPECT_EQ(rows.Field("AddTo").ToText(), "to1@club.test");
  EXPECT_EQ(rows.Field("CCTo").ToText(), "cc@club.test");
  EXPECT_EQ(rows.Field("BccTo").ToText(), "anna@club.test, bert@club.test");
  EXPECT_FALSE(rows.Field("ApplyIfPrimaryHostDown").BoolValue());
  rows.MoveNext();
  EXPECT_EQ(platform::RecoverSecret(rows.Field("SMTPPassword").ToText(), key_), "other");
  EXPECT_EQ(rows.Field("BccTo").ToText(), "x@club.test;y@club.test, anna@club.test, bert@club.test,");
  EXPECT_TRUE(rows.Field("ApplyIfPrimaryHostDown").BoolValue());
  EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(Dispatch, BccMerge) {
  EXPECT_EQ(pelko::mail::MergedBcc(vb::Variant(""), "a@x, b@y, "), "a@x, b@y");
  EXPECT_EQ(pelko::mail::MergedBcc(vb::Variant("l@x"), "a@x, "), "l@x, a@x,");
  EXPECT_EQ(pelko::mail::MergedBcc(vb::Variant(" l@x "), ""), "l@x");
  EXPECT_EQ(pelko::mail::MergedBcc(vb::Variant::Null(), ""), "");
}

TEST_F(Dispatch, NoRowWithoutRecipients) {
  SetComponent("Chilkat");
  site_.Execute("UPDATE Users SET InformOthersAbout = '' WHERE Login_Id = 'member'");
  SetHost(3, 1, "a@b", "", "", "S", "B");  // 3 characters: no recipients
  ASSERT_FALSE(Run(Probe("insert")).failed());
  db::Connection connection = site_.Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) AS n FROM Mailqueue").Field("n").LongValue(), 0);
}

TEST_F(Dispatch, EventAddReplyStoresAndNotifies) {
  const PageRun run = RunPage(site_, EventPost("  Glider  tow "));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(EventCount("Glider  tow"), 1);
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].body, "New event:Glider  tow (#FF0000).");
  EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");
}

// None of these loses the stored event; none holds the page past the SMTP time-out.
TEST_F(Dispatch, FailuresKeepTheStoredChange) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    bool page_fails;
    std::size_t queued = 0;  // mails kept in the queue folder for the worker (never lost)
  };
  testing_support::SilentServer silent;
  const Row rows[] = {
      {"section query fails",
       [&] { SetHost(3, 1, "to1@club.test", "", "", "S", "{SELECT x AS Result1 FROM Nowhere}"); }, false},
      {"relay refuses", [&] { sink_.SetMode(testing_support::SmtpSink::Mode::kRefuse); }, false, 1},
      {"relay does not answer",
       [&] {
         pelko::Installation installation = pelko::CurrentInstallation();
         installation.mail.local_relay_port = silent.Port();
         installation.mail.timeout = std::chrono::milliseconds(1000);
         pelko::UseInstallation(installation);
       },
       false, 1},
      {"junk addresses", [&] { SetHost(3, 1, "junk, ;;, no-at-sign", "", "", "S", "B"); }, false},
      {"queue folder not writable",
       [&] {
         SetComponent("ChilkatSmtpQ");
         std::ofstream(queue_.Path() / "file") << "x";
         pelko::Installation installation = pelko::CurrentInstallation();
         installation.mail.queue_dir = queue_.Path() / "file" / "queue";
         pelko::UseInstallation(installation);
       },
       false},
      {"SMTP server does not answer",
       [&] {
         SetComponent("ChilkatSmtpQ");
         site_.Execute("UPDATE Mail_Configuration SET SMTPPort = ? WHERE MenuItemNumber = 3",
                       std::to_string(silent.Port()));
         pelko::Installation installation = pelko::CurrentInstallation();
         installation.mail.timeout = std::chrono::milliseconds(1000);
         pelko::UseInstallation(installation);
       },
       false, 1},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pelko::UseInstallation({.mail = settings_});
    SetComponent("MS CDONTS");
    SetStandardHostRow();
    row.arrange();
    const std::string name = "event " + std::to_string(++n);
    const auto start = std::chrono::steady_clock::now();
    const PageRun run = RunPage(site_, EventPost(name));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.failed(), row.page_fails) << run.error;
    EXPECT_EQ(EventCount(name), 1);
    EXPECT_LT(took, std::chrono::seconds(6));
    const platform::mail::MailQueueFolder queue(settings_.queue_dir, settings_.secret_key);
    EXPECT_EQ(queue.List().size(), row.queued);
    for (const auto& file : queue.List()) queue.Remove(file);
    sink_.SetMode(testing_support::SmtpSink::Mode::kAccept);
  }
}

// A relay that accepts connections and never greets: a page that hands its mail to the local
// relay waits for its greeting only the page's short bound, once, and then hands every mail to the
// queue folder at once (two notification points with two host rows each: four mails), whatever
// the page's whole wait on mail would allow; under the SMTP queue way the page calls no server at
// all (the queue worker logs in when it sends), so it does not wait even that.
TEST_F(Dispatch, AStalledRelayHoldsThePageOnlyForItsGreetingOnce) {
  testing_support::SilentServer silent;
  for (const auto& [component, waits] : {std::pair{"MS CDONTS", true}, std::pair{"ChilkatSmtpQ", false}}) {
    SCOPED_TRACE(component);
    platform::mail::MailSettings settings = settings_;
    settings.local_relay_port = silent.Port();
    settings.timeout = std::chrono::seconds(30);
    settings.page_wait = std::chrono::seconds(20);
    settings.page_greeting = std::chrono::milliseconds(300);
    pelko::UseInstallation({.mail = settings});
    SetComponent(component);
    SetHost(3, 1, "to1@club.test", "", "", "First", "");
    SetHost(3, 2, "to2@club.test", "", "", "Second", "");
    site_.Execute("UPDATE Mail_Configuration SET SMTPPort = ? WHERE MenuItemNumber = 3", std::to_string(silent.Port()));

    const auto start = std::chrono::steady_clock::now();
    const PageRun run = Run(Probe("twice"));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(run.failed()) << run.error;
    if (waits) {
      EXPECT_GE(took, settings.page_greeting);
      EXPECT_LT(took, std::chrono::seconds(5)) << "the page waited past the greeting's bound";
    } else {
      EXPECT_LT(took, settings.page_greeting) << "the page waited for a server";
    }
    const platform::mail::MailQueueFolder queue(settings.queue_dir, settings.secret_key);
    EXPECT_EQ(queue.List().size(), 4u);
    for (const auto& file : queue.List()) queue.Remove(file);
  }
}

// A stored port that is no port number (a row saved before the store checked it) leaves that host
// row's mail unsent, logged; the page and its change stand, and the fallback host row sends.
TEST_F(Dispatch, AStoredPortThatIsNoPortNumberLeavesItsMailUnsent) {
  std::vector<std::string> log;
  platform::SetEventLogSink([&log](const std::string& line) { log.push_back(line); });
  SetComponent("ChilkatSmtpQ");
  for (const char* port : {"70000", "25x", "0", "-1"}) {
    SCOPED_TRACE(port);
    log.clear();
    SetHost(3, 1, "to1@club.test", "", "", "First", "");
    SetHost(3, 2, "to2@club.test", "", "", "Fallback", "", true, true);
    site_.Execute("UPDATE Mail_Configuration SET SMTPPort = ? WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1", port);
    const std::string name = std::string("event on port ") + port;
    const PageRun run = RunPage(site_, EventPost(name));
    EXPECT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(EventCount(name), 1);
    const platform::mail::MailQueueFolder queue(settings_.queue_dir, settings_.secret_key);
    ASSERT_EQ(queue.List().size(), 1u);  // the fallback's mail alone
    EXPECT_NE(queue.Read(queue.List().front()).mail.data.find("Subject: Fallback"), std::string::npos);
    for (const auto& file : queue.List()) queue.Remove(file);
    bool logged = false;
    for (const std::string& line : log)
      logged = logged || line.find('"' + std::string(port) + '"') != std::string::npos;
    EXPECT_TRUE(logged);
  }
  platform::SetEventLogSink({});
}

}  // namespace
}  // namespace mail_test
