// tests/mail/notify_sender_test.cpp: the sender end to end against a loopback SMTP server.
//
// Recipients after NoMailToActor, informed users in Bcc, host rows with fallback, expanded subject
// and body with a query section, deletion narrowing, the view notification once per session and as
// the rule tables stand (written by another program between views and beside views on threads), the
// update's change list, and the template blocks the sender writes.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "mail_fixture.h"
#include "platform/log/event_log.h"
#include "platform/mail/smtp_queue_worker.h"
#include "support/slow_query.h"

namespace mail_test {
namespace {

using testing_support::Block;
using testing_support::Blocks;

std::size_t QueueFiles(const std::filesystem::path& folder) {
  std::size_t count = 0;
  if (!std::filesystem::is_directory(folder)) return 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".mail") ++count;
  }
  return count;
}

class Sender : public MailSite {
 protected:
  // The server log's lines written while `step` runs.
  static std::vector<std::string> LoggedDuring(const std::function<void()>& step) {
    std::vector<std::string> log;
    platform::SetEventLogSink([&log](const std::string& line) { log.push_back(line); });
    step();
    platform::SetEventLogSink({});
    return log;
  }
  static bool Logged(const std::vector<std::string>& log, const std::string& piece) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(piece) != std::string::npos; });
  }
};

TEST_F(Sender, InsertMailsRecipientsWithoutActorAndInformedUsersInBcc) {
  site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Glider', '#FF0000', 'member')");
  const PageRun run = Run(Probe("insert"));
  ASSERT_FALSE(run.failed()) << run.error;
  ASSERT_TRUE(sink_.WaitForMessages(1));
  const auto mails = sink_.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, "to1@club.test");
  EXPECT_EQ(mails[0].rcpt_to, (std::vector<std::string>{"to1@club.test", "anna@club.test", "bert@club.test"}));
  EXPECT_FALSE(mails[0].HasHeader("Bcc"));
  EXPECT_EQ(mails[0].mail_from, "club@club.test");
  EXPECT_EQ(mails[0].reply_to, "office@club.test");
  EXPECT_EQ(mails[0].subject, "Event added");
  EXPECT_EQ(mails[0].body, "New event:Glider (#FF0000).");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "abandon");
  EXPECT_EQ(run.session.Get("DeleteRecord").ToText(), "abandon");
  EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");
  // Lookup 0-2, the point's block 3, the sender from 4: second lookup, actor, then host row 1
  // (one section in the body) and host row 2 (no templates); the CDONTS way's blocks each time.
  const std::string row_1 = Block(7) + Block(8) + Block(12) + Block(13) + Block(16) + Blocks(17, 20);
  const std::string row_2 = Block(7) + Block(8) + Block(12) + Block(16) + Blocks(17, 20);
  EXPECT_EQ(run.output, Blocks(0, 6) + row_1 + row_2);
}

TEST_F(Sender, NoMailWithoutTriggerLetterOrComponent) {
  struct Row {
    const char* triggers;
    const char* component;
  } const rows[] = {{"SUD", "MS CDONTS"}, {"i", "MS CDONTS"}, {"I", ""}, {"I", "ms cdonts"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.triggers) + "/" + row.component);
    SetTriggers(3, row.triggers);
    SetComponent(row.component);
    const PageRun run = Run(Probe("insert"));
    ASSERT_FALSE(run.failed()) << run.error;
  }
  // "ms cdonts" passes the condition (not empty) but chooses no way.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(Sender, InformedUsersOnlyWhenTheActorInformsOthers) {
  site_.Execute("UPDATE Users SET InformOthersAbout = '2' WHERE Login_Id = 'member'");
  ASSERT_FALSE(Run(Probe("insert")).failed());
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].rcpt_to, (std::vector<std::string>{"to1@club.test"}));
}

TEST_F(Sender, NoMailToActorOffKeepsTheActor) {
  SetHost(3, 1, " ;to1@club.test, MEMBER@club.test, ", "", "", "S", "B", /*no_mail_to_actor=*/false);
  ASSERT_FALSE(Run(Probe("insert")).failed());
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].to, "to1@club.test, MEMBER@club.test");
}

// Primary and secondary host rows through the queued component: each row has its own account.
TEST_F(Sender, HostRowsInOrderWithFallback) {
  SetComponent("ChilkatSmtpQ");
  site_.Execute("UPDATE Users SET InformOthersAbout = '' WHERE Login_Id = 'member'");
  struct Row {
    const char* name;
    bool primary_recipients;
    bool primary_reachable;
    bool secondary_fallback;
    std::size_t queued;
    const char* first_subject;
  } const rows[] = {
      {"primary sent, fallback skipped", true, true, true, 1, "primary"},
      {"primary sent, unmarked secondary sends too", true, true, false, 2, "primary"},
      {"primary login fails, fallback sends", true, false, true, 1, "secondary"},
      {"primary without recipients, fallback sends", false, true, true, 1, "secondary"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(queue_.Path() / "queue");
    // The table holds host 2 before host 1: the order comes from SMTPHostNumber.
    site_.Execute("UPDATE Mail_Configuration SET ID = ID + 100 WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1");
    SetHost(3, 1, row.primary_recipients ? "p@club.test" : "", "", "", "primary", "");
    if (!row.primary_reachable) {
      site_.Execute("UPDATE Mail_Configuration SET SMTPPort = ? WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1",
                    std::to_string(testing_support::UnusedPort()));
    }
    SetHost(3, 2, "s@club.test", "", "", "secondary", "", true, row.secondary_fallback);
    const PageRun run = Run(Probe("insert"));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(QueueFiles(queue_.Path() / "queue"), row.queued);
  }
}

TEST_F(Sender, QueuedMailIsDeliveredByTheWorker) {
  SetComponent("chilkatsmtpq");
  site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Tow', '#00FF00', 'member')");
  ASSERT_FALSE(Run(Probe("insert")).failed());
  ASSERT_EQ(QueueFiles(queue_.Path() / "queue"), 1u);
  platform::mail::SmtpQueueWorkerOptions options;
  options.queue_dir = queue_.Path() / "queue";
  options.secret_key = key_;
  options.timeout = std::chrono::milliseconds(3000);
  platform::mail::SmtpQueueWorker worker(options);
  EXPECT_EQ(worker.RunOnce().delivered, 1);
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].subject, "Event added");
  EXPECT_EQ(sink_.Messages()[0].body, "New event:Tow (#00FF00).");
  EXPECT_EQ(sink_.Messages()[0].rcpt_to,
            (std::vector<std::string>{"to1@club.test", "anna@club.test", "bert@club.test"}));
  EXPECT_EQ(QueueFiles(queue_.Path() / "queue"), 0u);
}

TEST_F(Sender, RefusedQueuedMailEndsInTheFailedFolder) {
  SetComponent("ChilkatSmtpQ");
  ASSERT_FALSE(Run(Probe("insert")).failed());
  ASSERT_EQ(QueueFiles(queue_.Path() / "queue"), 1u);
  sink_.SetMode(testing_support::SmtpSink::Mode::kDefer);
  platform::mail::SmtpQueueWorkerOptions options;
  options.queue_dir = queue_.Path() / "queue";
  options.secret_key = key_;
  options.timeout = std::chrono::milliseconds(3000);
  options.retry_delays = {std::chrono::milliseconds(1)};
  options.max_attempts = 2;
  platform::mail::SmtpQueueWorker worker(options);
  EXPECT_EQ(worker.RunOnce().deferred, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(worker.RunOnce().failed, 1);
  EXPECT_EQ(QueueFiles(queue_.Path() / "queue"), 0u);
  EXPECT_EQ(QueueFiles(queue_.Path() / "queue" / "failed"), 1u);
  bool reason = false;
  for (const auto& entry : std::filesystem::directory_iterator(queue_.Path() / "queue" / "failed")) {
    if (entry.path().extension() == ".reason") reason = std::filesystem::file_size(entry.path()) > 0;
  }
  EXPECT_TRUE(reason);
}

// Deletion: the templates' queries are narrowed to the record being deleted.
TEST_F(Sender, DeletionNarrowsTheSectionsToTheDeletedRecord) {
  site_.Execute(
      "INSERT INTO Events (ID, Event, Color, Login_Id) VALUES (16, 'Alpha', '#1', 'boss'), "
      "(17, 'Bravo', '#2', 'boss'), (18, 'Charlie', '#3', 'boss')");
  SetTriggers(4, "D");
  SetHost(4, 1, "to@club.test", "", "",
          "%typeofchange(seen,added,changed,removed): {SELECT Event AS Result1 FROM Events ORDER BY Event}",
          "Mine: {SELECT Event AS Result1 FROM Events WHERE login_id = '%login_id' ORDER BY Event}");
  PageRequest request = Probe("delete", "/event_delete_reply.asp");
  request.query.emplace_back("id", " 17 ");
  const PageRun run = Run(request);
  ASSERT_FALSE(run.failed()) << run.error;
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].subject, "removed: Bravo");
  EXPECT_EQ(sink_.Messages()[0].body, "Mine: Bravo");
  EXPECT_EQ(run.session.Get("DeleteRecord").ToText(), "abandon");
}

// A notification's sections read as a report does (no secret column) and within the
// installation's time for a query: an endless one is stopped soon, as a faulty one fails; its
// mail is not sent but kept with its reason, the log says why, and the page goes on.
TEST_F(Sender, SectionsReadNoSecretsAndStopInTime) {
  site_.Execute("UPDATE Users SET Password = 'imported clear', Secret_Answer = 'blue' WHERE Login_Id = 'anna'");
  SetHost(3, 1, "to1@club.test", "", "", "S",
          "{SELECT Login_Id || ':' || ifnull(Password, '-') || ':' || ifnull(Secret_Answer, '-') AS Result1 FROM Users "
          "WHERE Login_Id = 'anna'}");
  ASSERT_FALSE(Run(Probe("insert")).failed());
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].body, "anna:-:-");

  pelko::UseInstallation({.query_time_limit = std::chrono::milliseconds(300), .mail = settings_});
  SetHost(3, 1, "to1@club.test", "", "", "S",
          "{WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS Result1 FROM c}");
  const std::vector<std::string> log = LoggedDuring([&] {
    const auto start = std::chrono::steady_clock::now();
    const PageRun run = Run(Probe("insert"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(run.failed()) << run.error;
  });
  EXPECT_TRUE(Logged(log, "mail server 1: the template was not expanded: The query section was stopped"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(sink_.Messages().size(), 1u);
}

// The sections of one mail, its subject's and its body's, share the time for a query: a slow
// section alone is well within it, so a mail of one is sent, but a mail of eighteen (as many as
// the subject's and the body's text take) is stopped, and promptly, once their time together
// passes it. The section is sized just before each mail to a fifth of the time, from a run of a
// thirtieth, so that the machine's load may change up to fivefold (threefold the other way) between
// a measurement and its mail without changing an outcome.
TEST_F(Sender, TheSectionsOfOneMailShareTheTimeForAQuery) {
  constexpr auto kLimit = std::chrono::milliseconds(900);
  constexpr int kSectionsInEach = 9;
  // A query section that takes about `time` on this machine now, and the number it counts to.
  const auto slow_section = [this](std::chrono::milliseconds time) {
    const long long count = testing_support::CountTaking(site_, time);
    return std::pair{"{" + testing_support::CountingQuery(count) + "}", count};
  };
  pelko::UseInstallation({.query_time_limit = kLimit, .mail = settings_});
  const auto [one, count] = slow_section(kLimit / 5);
  SetHost(3, 1, "to1@club.test", "", "", "S", "one " + one);
  const auto one_started = std::chrono::steady_clock::now();
  ASSERT_FALSE(Run(Probe("insert")).failed());
  const auto one_took = std::chrono::steady_clock::now() - one_started;
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].body, "one " + std::to_string(count));

  std::string sections;
  const std::string section = slow_section(kLimit / 5).first;
  for (int n = 0; n < kSectionsInEach; ++n) sections += section;
  SetHost(3, 1, "to1@club.test", "", "", sections, sections);
  const std::vector<std::string> log = LoggedDuring([&] {
    const auto start = std::chrono::steady_clock::now();
    const PageRun run = Run(Probe("insert"));
    EXPECT_FALSE(run.failed()) << run.error;
    // Stopped at the time for a query, or soon after it: past it by less than twice the page of
    // one section took just before (under the same load), and by no more than the time itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::max<std::chrono::steady_clock::duration>(kLimit * 2, kLimit + 2 * one_took));
  });
  EXPECT_TRUE(Logged(
      log, "mail server 1: the template was not expanded: The query section was stopped: the mail's sections ran"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(sink_.Messages().size(), 1u);
}

TEST_F(Sender, SeriesDeletionNarrowsByRecurrRefId) {
  site_.Execute(
      "INSERT INTO Reservations (Reservation_Name, Sign, Login_Id, RecurrRefId) VALUES "
      "('one', 'D-1', 'boss', 40), ('two', 'D-1', 'boss', 40), ('other', 'D-1', 'boss', 41)");
  SetTriggers(2, "D");
  SetHost(2, 1, "to@club.test", "", "", "Series",
          "{SELECT Reservation_Name || ';' AS Result1 FROM Reservations ORDER BY ID}");
  PageRequest request = Probe("series", "/reservation_delete_reply.asp");
  request.query.emplace_back("id", "40");
  ASSERT_FALSE(Run(request).failed());
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].body, "one;two;");
}

TEST_F(Sender, ViewNotificationOncePerSession) {
  SetHost(4, 1, "to@club.test", "", "", "Viewed by %username", "{SELECT 'x' AS Result1}");
  // Without "S" no mail and no flag.
  const PageRun quiet = Run(Probe("view", "/event_view.asp"));
  ASSERT_FALSE(quiet.failed()) << quiet.error;
  EXPECT_EQ(quiet.session.Get("event_view_s").ToText(), "");

  SetTriggers(4, "S");
  PageRequest request = Probe("view", "/event_view.asp");
  const PageRun first = Run(request);
  ASSERT_FALSE(first.failed()) << first.error;
  EXPECT_EQ(first.session.Get("event_view_s").ToText(), "mailsent");
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].subject, "Viewed by Doe, Jane");
  EXPECT_EQ(sink_.Messages()[0].body, "");

  request.session.emplace_back("event_view_s", vb::Variant("mailsent"));
  const PageRun second = Run(request);
  ASSERT_FALSE(second.failed()) << second.error;
  EXPECT_EQ(second.output, "");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(sink_.Messages().size(), 1u);
}

// The page's rule as the previous view found it never outlives a write to either of its tables by
// another program: the page listed under another menu item, that item's letters changed.
TEST_F(Sender, ViewNotificationFollowsTheRuleTablesWrittenBetweenViews) {
  SetHost(3, 1, "to@club.test", "", "", "Viewed under 3", "");
  SetTriggers(3, "S");
  const PageRun quiet = Run(Probe("view", "/event_view.asp"));
  ASSERT_FALSE(quiet.failed()) << quiet.error;
  EXPECT_EQ(quiet.session.Get("event_view_s").ToText(), "");
  ASSERT_FALSE(Run(Probe("view", "/event_view.asp")).failed());

  site_.Execute("UPDATE Menuitems SET ReplyProgramPages = 'event_view' WHERE MenuitemNumber = 3");
  const PageRun moved = Run(Probe("view", "/event_view.asp"));
  ASSERT_FALSE(moved.failed()) << moved.error;
  EXPECT_EQ(moved.session.Get("event_view_s").ToText(), "mailsent");
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].subject, "Viewed under 3");

  SetTriggers(3, "");
  const PageRun cleared = Run(Probe("view", "/event_view.asp"));
  ASSERT_FALSE(cleared.failed()) << cleared.error;
  EXPECT_EQ(cleared.session.Get("event_view_s").ToText(), "");
}

// Views on threads while another program turns the rule off and on: once its last write (on) is
// done, every view starting after it finds the rule on.
TEST_F(Sender, ViewsOnThreadsSeeTheRuleTheOtherProgramLeft) {
  SetHost(4, 1, "to@club.test", "", "", "Viewed", "");
  std::atomic<bool> written = false;
  std::atomic<int> views = 0, failed = 0, off_after = 0;
  std::vector<std::thread> readers;
  for (int thread = 0; thread < 3; ++thread) {
    readers.emplace_back([&] {
      for (int after = 0; after < 3;) {
        const bool last_written = written;
        const PageRun run = Run(Probe("view", "/event_view.asp"));
        failed += run.failed() ? 1 : 0;
        if (last_written) {
          off_after += run.session.Get("event_view_s").ToText() == "mailsent" ? 0 : 1;
          ++after;
        }
        ++views;
      }
    });
  }
  for (int turn = 0; turn < 6; ++turn) {
    while (views < 3 * (turn + 1)) std::this_thread::yield();
    SetTriggers(4, turn % 2 == 0 ? "" : "S");
  }
  written = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(off_after, 0);
}

TEST_F(Sender, UpdateAppendsTheChangeListAndSkipsAnEmptyOne) {
  SetTriggers(4, "U");
  SetHost(4, 1, "to@club.test", "", "", "Changed", "Changes:\n");
  PageRequest request = Probe("update", "/event_edit_reply.asp");
  request.query.emplace_back("change", "");
  const PageRun nothing = Run(request);
  ASSERT_FALSE(nothing.failed()) << nothing.error;
  EXPECT_EQ(nothing.session.Get("TypeOfChange").ToText(), "$3");

  request.query.back().second = "Color: #1 -> #2\n";
  ASSERT_FALSE(Run(request).failed());
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].body, "Changes:\nColor: #1 -> #2");
  EXPECT_EQ(sink_.Messages().size(), 1u);
}

TEST_F(Sender, ListsOfANullColumnCarryToTheNextHostRowAndNotification) {
  SetHost(3, 2, "", "", "", "second", "");
  site_.Execute("UPDATE Mail_Configuration SET AddTo = NULL WHERE MenuItemNumber = 3 AND SMTPHostNumber = 2");
  ASSERT_FALSE(Run(Probe("insert")).failed());
  ASSERT_TRUE(sink_.WaitForMessages(2));
  EXPECT_EQ(sink_.Messages()[1].subject, "second");
  EXPECT_EQ(sink_.Messages()[1].to, "to1@club.test");
}

}  // namespace
}  // namespace mail_test
