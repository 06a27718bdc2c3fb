// tests/platform/mail/smtp_queue_worker_test.cpp: the queue worker delivers, retries, fails and restarts.
//
// Mails are queued with WebMailMan::SendQ and delivered to the aiosmtpd sink of tests/support.
// Retry delays are milliseconds here so that the tests run quickly.
#include "platform/mail/smtp_queue_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/crypto/crypto.h"
#include "platform/mail/cdonts_mail.h"
#include "platform/mail/web_mail.h"
#include "platform/mail/mail_kit.h"
#include "support/smtp_sink.h"

namespace platform::mail {
namespace {

using namespace std::chrono_literals;
using testing_support::SmtpSink;
using testing_support::TempDir;

class SmtpQueueWorkerTest : public ::testing::Test {
 protected:
  SmtpQueueWorkerTest() : dir_("smtpq") {
    settings_.queue_dir = dir_.Path() / "queue";
    settings_.secret_key = NewSecretKey();
    settings_.timeout = 3s;
  }

  // Queues a mail for `port` through SendQ; gives the subject it used.
  std::string Queue(int port, const std::string& subject, const std::string& user = "",
                    const std::string& password = "") {
    WebMailMan man = LoopbackMan(settings_, port, user, password);
    WebEmail email;
    email.FromAddress = "office@club.example";
    email.Subject = subject;
    email.Body = "Body of " + subject;
    email.AddMultipleTo("pilot@club.example");
    email.AddMultipleBcc("informed@club.example");
    EXPECT_EQ(man.SendQ(email), 1) << man.GetInstanceLog();
    return subject;
  }

  SmtpQueueWorkerOptions Options(std::vector<std::chrono::milliseconds> delays = {20ms, 40ms}, int max_attempts = 3) {
    SmtpQueueWorkerOptions options;
    options.queue_dir = settings_.queue_dir;
    options.secret_key = settings_.secret_key;
    options.timeout = 2s;
    options.retry_delays = std::move(delays);
    options.max_attempts = max_attempts;
    options.poll_interval = 20ms;
    return options;
  }

  MailQueueFolder Folder() const { return MailQueueFolder(settings_.queue_dir, settings_.secret_key); }

  std::vector<std::filesystem::path> FailedFiles(const std::string& extension) const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder().FailedDir(), ec)) {
      if (entry.path().extension() == extension) files.push_back(entry.path());
    }
    return files;
  }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs passes until `done` holds or two seconds pass.
  template <typename Done>
  static bool PassUntil(SmtpQueueWorker& worker, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      worker.RunOnce();
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  TempDir dir_;
  MailSettings settings_;
};

TEST_F(SmtpQueueWorkerTest, ThreadDeliversQueuedMailsOldestFirst) {
  SmtpSink sink(SmtpSink::Options{"pilot", "pw-123"});
  for (const char* subject : {"first", "second", "third"}) Queue(sink.Port(), subject, "pilot", "pw-123");
  SmtpQueueWorker worker(Options());
  worker.Start();
  ASSERT_TRUE(sink.WaitForMessages(3, 5s));
  // The server has the third mail before the worker hears its answer and removes the file; a
  // stop in between would keep the mail queued (sent at least once), so wait for the folder.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!Folder().List().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  worker.Stop();
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[0].subject, "first");
  EXPECT_EQ(mails[1].subject, "second");
  EXPECT_EQ(mails[2].subject, "third");
  EXPECT_EQ(mails[0].rcpt_to, (std::vector<std::string>{"pilot@club.example", "informed@club.example"}));
  EXPECT_FALSE(mails[0].HasHeader("Bcc"));
  EXPECT_EQ(mails[0].body, "Body of first");
  EXPECT_EQ(sink.AuthLog().size(), 3u);
  EXPECT_TRUE(Folder().List().empty());
}

TEST_F(SmtpQueueWorkerTest, TemporaryFailureIsRetriedAfterTheDelay) {
  SmtpSink sink;
  sink.SetMode(SmtpSink::Mode::kDefer);
  Queue(sink.Port(), "deferred");
  SmtpQueueWorker worker(Options({300ms}, 5));
  EXPECT_EQ(worker.RunOnce().deferred, 1);
  const auto files = Folder().List();
  ASSERT_EQ(files.size(), 1u);
  const QueuedMail state = Folder().Read(files[0]);
  EXPECT_EQ(state.attempts, 1);
  EXPECT_NE(state.last_error.find("451"), std::string::npos);

  sink.SetMode(SmtpSink::Mode::kAccept);
  const QueuePassResult early = worker.RunOnce();  // not due yet
  EXPECT_EQ(early.delivered + early.deferred + early.failed, 0);
  std::this_thread::sleep_for(350ms);
  EXPECT_EQ(worker.RunOnce().delivered, 1);
  EXPECT_EQ(sink.Messages().size(), 1u);
  EXPECT_TRUE(Folder().List().empty());
}

TEST_F(SmtpQueueWorkerTest, RefusedMailEndsInTheFailedFolderWithItsReason) {
  struct Row {
    SmtpSink::Mode mode;
    int attempts;            // attempts made before the mail fails
    const char* reason_has;  // text in the reason file
  };
  for (const Row& row : {Row{SmtpSink::Mode::kDefer, 3, "gave up after 3 attempt(s)"},
                         Row{SmtpSink::Mode::kRefuse, 1, "refused by the server after 1 attempt(s)"}}) {
    SmtpSink sink;
    sink.SetMode(row.mode);
    const std::string subject = Queue(sink.Port(), std::string("doomed ") + row.reason_has);
    SmtpQueueWorker worker(Options({10ms, 20ms}, 3));
    ASSERT_TRUE(PassUntil(worker, [&] { return !FailedFiles(".reason").empty(); }));
    EXPECT_TRUE(Folder().List().empty());
    const auto mails = FailedFiles(".mail");
    const auto reasons = FailedFiles(".reason");
    ASSERT_EQ(mails.size(), 1u);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].filename().string(), mails[0].filename().string() + ".reason");
    const std::string reason = ReadFile(reasons[0]);
    EXPECT_NE(reason.find(row.reason_has), std::string::npos) << reason;
    EXPECT_NE(reason.find(row.mode == SmtpSink::Mode::kRefuse ? "550" : "451"), std::string::npos) << reason;
    const QueuedMail kept = Folder().Read(mails[0]);  // the whole mail is kept
    EXPECT_EQ(kept.attempts, row.attempts);
    EXPECT_NE(kept.mail.data.find(subject), std::string::npos);
    EXPECT_TRUE(sink.Messages().empty());
    std::filesystem::remove_all(Folder().FailedDir());
  }
}

TEST_F(SmtpQueueWorkerTest, SilentServerTimesOutAndTheMailStaysQueued) {
  testing_support::SilentServer silent;
  Queue(silent.Port(), "waiting");
  SmtpQueueWorkerOptions options = Options({1h});
  options.timeout = 700ms;
  SmtpQueueWorker worker(options);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(worker.RunOnce().deferred, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  ASSERT_EQ(Folder().List().size(), 1u);
  EXPECT_EQ(Folder().Read(Folder().List()[0]).attempts, 1);
}

TEST_F(SmtpQueueWorkerTest, StopCutsShortADeliveryAndKeepsTheMail) {
  testing_support::SilentServer silent;
  Queue(silent.Port(), "cut short");
  SmtpQueueWorkerOptions options = Options();
  options.timeout = 30s;
  SmtpQueueWorker worker(options);
  worker.Start();
  std::this_thread::sleep_for(300ms);  // the delivery is waiting for the greeting
  const auto start = std::chrono::steady_clock::now();
  worker.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  ASSERT_EQ(Folder().List().size(), 1u);
  EXPECT_EQ(Folder().Read(Folder().List()[0]).attempts, 0);  // a cut-short try does not count
}

TEST_F(SmtpQueueWorkerTest, RestartPicksUpQueuedFilesButNeverWorkFiles) {
  SmtpSink sink;
  sink.SetMode(SmtpSink::Mode::kDefer);
  Queue(sink.Port(), "before restart");
  {
    SmtpQueueWorker first(Options({10ms}, 10));
    first.Start();
    // Stop once the first delivery attempt has been recorded (a busy machine may take a while).
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto files = Folder().List();
      if (files.size() == 1 && Folder().Read(files[0]).attempts >= 1) break;
      std::this_thread::sleep_for(10ms);
    }
    first.Stop();
  }
  ASSERT_EQ(Folder().List().size(), 1u);
  EXPECT_GE(Folder().Read(Folder().List()[0]).attempts, 1);
  Queue(sink.Port(), "queued while stopped");
  // A half-written file as a stopped SendQ leaves it: never sent, never listed.
  std::ofstream(settings_.queue_dir / ".tmp-00000000000000000001-1-000001-deadbeef") << "X-Queue-Format: 1\nHost";

  sink.SetMode(SmtpSink::Mode::kAccept);
  SmtpQueueWorker second(Options({10ms}, 10));
  second.Start();
  ASSERT_TRUE(sink.WaitForMessages(2, 5s));
  const auto emptied = std::chrono::steady_clock::now() + 5s;
  while (!Folder().List().empty() && std::chrono::steady_clock::now() < emptied) std::this_thread::sleep_for(10ms);
  second.Stop();
  // Both mails go out; their order is not fixed, since the deferred one waits out its retry delay.
  std::vector<std::string> subjects;
  for (const auto& mail : sink.Messages()) subjects.push_back(mail.subject);
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::string>{"before restart", "queued while stopped"}));
  EXPECT_TRUE(Folder().List().empty());
  EXPECT_TRUE(std::filesystem::exists(settings_.queue_dir / ".tmp-00000000000000000001-1-000001-deadbeef"));
}

// A mail the local relay could not take waits for the relay as it is set when the worker sends it:
// the relay moved to another port in the settings, the worker started again takes the new one. A
// mail queued with an account of its own keeps that account.
TEST_F(SmtpQueueWorkerTest, RelayMailGoesToTheRelayInForceWhenSent) {
  SmtpSink relay;
  SmtpSink own_account;
  settings_.local_relay_port = testing_support::UnusedPort();  // where the relay was at queue time
  NewMail mail(settings_);
  mail.From = "office@club.example";
  mail.To = "pilot@club.example";
  mail.Subject = "via the relay";
  mail.Body = "Body";
  mail.Queue();
  Queue(own_account.Port(), "own account");

  SmtpQueueWorkerOptions options = Options();
  options.local_relay_port = relay.Port();  // the settings now
  SmtpQueueWorker worker(options);
  ASSERT_TRUE(PassUntil(worker, [&] { return Folder().List().empty(); }));
  ASSERT_TRUE(relay.WaitForMessages(1, 2s));
  ASSERT_TRUE(own_account.WaitForMessages(1, 2s));
  EXPECT_EQ(relay.Messages().at(0).subject, "via the relay");
  EXPECT_EQ(own_account.Messages().at(0).subject, "own account");
  EXPECT_EQ(relay.Messages().size(), 1u);
}

TEST_F(SmtpQueueWorkerTest, UnreadableQueueFileIsMovedAsideNotLost) {
  std::filesystem::create_directories(settings_.queue_dir);
  std::ofstream(settings_.queue_dir / "00000000000000000001-1-000001-00000000.mail") << "garbage";
  SmtpQueueWorker worker(Options());
  EXPECT_EQ(worker.RunOnce().failed, 1);
  ASSERT_EQ(FailedFiles(".mail").size(), 1u);
  EXPECT_EQ(ReadFile(FailedFiles(".mail")[0]), "garbage");
  EXPECT_NE(ReadFile(FailedFiles(".reason")[0]).find("unreadable queue file"), std::string::npos);
}

TEST_F(SmtpQueueWorkerTest, MailUnderAnotherKeyFailsWithItsReason) {
  SmtpSink sink;
  Queue(sink.Port(), "other key", "pilot", "pw-123");
  SmtpQueueWorkerOptions options = Options();
  options.secret_key = NewSecretKey();
  SmtpQueueWorker worker(options);
  EXPECT_EQ(worker.RunOnce().failed, 1);
  EXPECT_NE(ReadFile(FailedFiles(".reason").at(0)).find("cannot be recovered"), std::string::npos);
  EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
}  // namespace platform::mail
