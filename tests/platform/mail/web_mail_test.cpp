// tests/platform/mail/web_mail_test.cpp: WebMailMan's login check, direct send and SendQ.
//
// Against the aiosmtpd sink of tests/support, with and without a required login; a page's calls
// under one deadline against a server that never greets.
#include "platform/mail/web_mail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/crypto/crypto.h"
#include "platform/mail/mail_queue.h"
#include "platform/mail/mail_kit.h"
#include "support/smtp_sink.h"

namespace platform::mail {
namespace {

using testing_support::SmtpSink;
using testing_support::TempDir;

constexpr const char* kPassword = "s3cret-Pa55";

// Each call makes a new secret key, so a queue file can be read back only with the settings object
// it was written under. Tests that open the folder afterwards therefore keep one object and pass
// its queue_dir and secret_key on to MailQueueFolder.
MailSettings Settings(const std::filesystem::path& queue_dir,
                      std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
  MailSettings settings;
  settings.queue_dir = queue_dir;
  settings.secret_key = NewSecretKey();
  settings.timeout = timeout;
  return settings;
}

// With no user given, the account has no login. The charset set here differs on purpose from the
// UTF-8 that the direct send test expects in Content-Type, so that test also shows this setting
// does not change what is sent.
WebMailMan ManFor(const MailSettings& settings, int port, const std::string& user = "",
                  const std::string& password = "") {
  WebMailMan man = LoopbackMan(settings, port, user, password);
  man.DefaultCharset = "iso-8859-5";
  return man;
}

// The address lists mix good entries with ones that must be dropped: "junk" has no address form,
// the CC list is empty and the Bcc list ends in a comma. Three recipients remain, to1, to2 and
// hidden, and the tests below count on exactly these in this order. The non-ASCII text is written
// as UTF-8 bytes.
WebEmail TestEmail() {
  WebEmail email;
  email.FromName =
      "Flugclub B\xC3\xBC"
      "ro";
  email.FromAddress = "office@club.example";
  email.ReplyTo = "reply@club.example";
  email.Subject = "Testmail: \xC3\x84nderung";
  email.Body = "K\xC3\xB6rper";
  email.AddMultipleTo("to1@club.example; junk ;to2@club.example");
  email.AddMultipleCC("");
  email.AddMultipleBcc("hidden@club.example,");
  return email;
}

// A file that cannot be opened gives an empty string, not an error, so a check that some text is
// absent proves something only next to one that other text is present.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WebMail, VerifySmtpLoginWithoutAuthentication) {
  SmtpSink sink;
  TempDir dir("webmail");
  WebMailMan man = ManFor(Settings(dir.Path()), sink.Port());
  EXPECT_EQ(man.VerifySMTPLogin(), 1);
  EXPECT_NE(man.GetInstanceLog().find("OK"), std::string::npos);
}

TEST(WebMail, VerifySmtpLoginWithAuthentication) {
  SmtpSink sink(SmtpSink::Options{"pilot", kPassword});
  TempDir dir("webmail");
  struct Row {
    std::string user, password, method;
    int expected;
  };
  // An empty method leaves the choice to the mail code, and the lower-case "plain" must work like
  // "PLAIN".
  const std::vector<Row> rows = {
      {"pilot", kPassword, "", 1},
      {"pilot", kPassword, "LOGIN", 1},
      {"pilot", kPassword, "plain", 1},
      {"pilot", "wrong-password", "", 0},
      {"", "", "", 1},  // no user name: only the connection is checked
  };
  for (const Row& row : rows) {
    WebMailMan man = ManFor(Settings(dir.Path()), sink.Port(), row.user, row.password);
    man.SmtpAuthMethod = row.method;
    EXPECT_EQ(man.VerifySMTPLogin(), row.expected) << row.user << "/" << row.method;
    // 535 is the SMTP reply for rejected credentials, so finding it shows that the server turned
    // the login down and that the call did not fail earlier, for example on the connection.
    if (row.expected == 0) {
      EXPECT_NE(man.GetInstanceLog().find("535"), std::string::npos) << man.GetInstanceLog();
    }
    EXPECT_EQ(man.GetInstanceLog().find(kPassword), std::string::npos);
    EXPECT_EQ(man.GetInstanceLog().find("wrong-password"), std::string::npos);
  }
  const auto auth = sink.AuthLog();
  // Five rows give four entries because the row without a user name never logs in. The entries
  // follow the row order, so auth[3] is the wrong password; the method of auth[0] was not named by
  // the test and is left unchecked.
  ASSERT_EQ(auth.size(), 4u);
  EXPECT_EQ(auth[1], "LOGIN pilot ok");
  EXPECT_EQ(auth[2], "PLAIN pilot ok");
  EXPECT_EQ(auth[3].substr(auth[3].size() - 4), "fail");
}

TEST(WebMail, VerifySmtpLoginFailsWithinTheTimeOut) {
  testing_support::SilentServer silent;
  TempDir dir("webmail");
  // Two ways to get no greeting: a port that accepts and stays silent, which runs into the 700 ms
  // limit, and a port where nobody listens. The 2500 ms bound leaves room for a slow machine.
  for (const int port : {silent.Port(), testing_support::UnusedPort()}) {
    WebMailMan man = ManFor(Settings(dir.Path(), std::chrono::milliseconds(700)), port, "pilot", kPassword);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(man.VerifySMTPLogin(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(man.GetInstanceLog().find(kPassword), std::string::npos);
  }
  WebMailMan no_host(Settings(dir.Path()));
  EXPECT_EQ(no_host.VerifySMTPLogin(), 0);
  // A slash, a question mark or a blank would change the meaning of a host placed in a URL. The
  // "not valid" text tells this refusal apart from an ordinary failed connection, which would also
  // return 0.
  for (const char* host : {"mail.example/evil", "mail.example?x", "a b"}) {
    WebMailMan bad_host = ManFor(Settings(dir.Path()), 25);
    bad_host.SmtpHost = host;
    EXPECT_EQ(bad_host.VerifySMTPLogin(), 0) << host;
    EXPECT_NE(bad_host.GetInstanceLog().find("not valid"), std::string::npos) << host;
  }
}

TEST(WebMail, SendEmailSendsAtOnceWithLogin) {
  SmtpSink sink(SmtpSink::Options{"pilot", kPassword});
  TempDir dir("webmail");
  WebMailMan man = ManFor(Settings(dir.Path()), sink.Port(), "pilot", kPassword);
  WebEmail email = TestEmail();
  // One second of slack lets a mail date cut to whole seconds still pass.
  const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
  ASSERT_EQ(man.SendEmail(email), 1) << man.GetInstanceLog();
  EXPECT_GE(email.Date(), before);
  EXPECT_GT(email.LocalDate().serial, 45000.0);  // a date of this century
  ASSERT_TRUE(sink.WaitForMessages(1));
  const auto received = sink.Messages().at(0);
  EXPECT_EQ(received.from, "Flugclub B\xC3\xBCro <office@club.example>");
  EXPECT_EQ(received.subject, "Testmail: \xC3\x84nderung");
  EXPECT_EQ(received.body, "K\xC3\xB6rper");
  EXPECT_EQ(received.reply_to, "reply@club.example");
  // The Bcc address must be in the envelope, or hidden would get no mail, while the check below
  // makes sure no header reveals it to the others.
  EXPECT_EQ(received.rcpt_to,
            (std::vector<std::string>{"to1@club.example", "to2@club.example", "hidden@club.example"}));
  EXPECT_FALSE(received.HasHeader("Bcc"));
  EXPECT_EQ(received.Header("Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_NE(man.GetInstanceLog().find("SendEmail"), std::string::npos);
  EXPECT_EQ(man.GetInstanceLog().find(kPassword), std::string::npos);
}

TEST(WebMail, SendEmailFailuresGiveZero) {
  SmtpSink sink;
  sink.SetMode(SmtpSink::Mode::kRefuse);
  TempDir dir("webmail");
  WebMailMan man = ManFor(Settings(dir.Path()), sink.Port());
  WebEmail email = TestEmail();
  EXPECT_EQ(man.SendEmail(email), 0);
  EXPECT_NE(man.GetInstanceLog().find("550"), std::string::npos);
  WebEmail nobody;
  nobody.FromAddress = "office@club.example";
  nobody.AddMultipleTo("junk; ;");
  EXPECT_EQ(man.SendEmail(nobody), 0);
  EXPECT_EQ(nobody.AddTo("Name", "not an address"), 0);
  EXPECT_EQ(nobody.AddTo("Name", "ok@club.example"), 1);
}

TEST(WebMail, SendQWritesOneProtectedQueueFile) {
  TempDir dir("webmail");
  const MailSettings settings = Settings(dir.Path() / "queue");
  WebMailMan man = ManFor(settings, 2525, "pilot", kPassword);
  WebEmail email = TestEmail();
  ASSERT_EQ(man.SendQ(email), 1) << man.GetInstanceLog();
  // The folder needs the key the mail was queued under; the password check below depends on it.
  const MailQueueFolder folder(settings.queue_dir, settings.secret_key);
  const auto files = folder.List();
  ASSERT_EQ(files.size(), 1u);
  // Finding the "enc:v1:" field also proves the file was really read, which the missing plain
  // password alone would not.
  const std::string text = ReadFile(files[0]);
  EXPECT_EQ(text.find(kPassword), std::string::npos);
  EXPECT_NE(text.find("Password: enc:v1:"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  const QueuedMail queued = folder.Read(files[0]);
  EXPECT_EQ(queued.account.password, kPassword);
  EXPECT_EQ(queued.account.port, 2525);
  EXPECT_EQ(queued.mail.recipients.size(), 3u);
  EXPECT_EQ(queued.attempts, 0);
  EXPECT_EQ(man.GetInstanceLog().find(kPassword), std::string::npos);
}

TEST(WebMail, SendQGivesZeroWhenItCannotWrite) {
  TempDir dir("webmail");
  // A regular file stands where a parent directory is needed, so the queue directory cannot be
  // created, whatever rights the test runs with.
  std::ofstream(dir.Path() / "plain-file") << "x";
  MailSettings blocked = Settings(dir.Path() / "plain-file" / "queue");
  WebMailMan man = ManFor(blocked, 25, "pilot", kPassword);
  WebEmail email = TestEmail();
  EXPECT_EQ(man.SendQ(email), 0);
  EXPECT_NE(man.GetInstanceLog().find("SendQ"), std::string::npos);

  MailSettings no_key = Settings(dir.Path() / "queue");
  no_key.secret_key.clear();
  WebMailMan keyless = ManFor(no_key, 25, "pilot", kPassword);
  EXPECT_EQ(keyless.SendQ(email), 0);  // the password is never written in the clear
  EXPECT_TRUE(MailQueueFolder(no_key.queue_dir, "").List().empty());

  // This has to come after the check for an empty folder, since it succeeds and leaves a file in
  // the same queue directory.
  WebMailMan no_password = ManFor(no_key, 25);
  EXPECT_EQ(no_password.SendQ(email), 1);  // nothing to protect
}

// A mail that no try could deliver (no usable port or host) is not queued: the worker would only
// fail it later, and the caller must count it as not sent.
TEST(WebMail, SendQRefusesAnAccountNoTryCouldUse) {
  TempDir dir("webmail");
  const MailSettings settings = Settings(dir.Path() / "queue");
  struct Row {
    // Ports 0 and 70000 lie outside 1 to 65535; the last row has a usable port, so only its host
    // can cause the refusal.
    const char* host;
    int port;
  } const rows[] = {{"127.0.0.1", 0}, {"127.0.0.1", 70000}, {"mail.example/evil", 25}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.host) + ":" + std::to_string(row.port));
    WebMailMan man = ManFor(settings, row.port, "pilot", kPassword);
    man.SmtpHost = row.host;
    WebEmail email = TestEmail();
    EXPECT_EQ(man.SendQ(email), 0);
    EXPECT_NE(man.GetInstanceLog().find("not valid"), std::string::npos) << man.GetInstanceLog();
  }
  // All rows share one queue directory, so this single check covers each of them.
  EXPECT_TRUE(MailQueueFolder(settings.queue_dir, settings.secret_key).List().empty());
}

// Under a page's deadline a server gets its short bound to greet: one that never greets holds the
// page for that bound once, ends the page's deadline, and later calls are not made at all.
TEST(WebMail, APageWaitsForAGreetingOnlyItsShortBound) {
  testing_support::SilentServer silent;
  TempDir dir("webmail");
  // The time-out and the page deadline are both 20 seconds, so finishing within 5 can only come
  // from the 300 ms greeting bound.
  MailSettings settings = Settings(dir.Path(), std::chrono::seconds(20));
  settings.page_greeting = std::chrono::milliseconds(300);
  settings.deadline = std::make_shared<HandOverDeadline>(std::chrono::seconds(20));
  WebMailMan man = ManFor(settings, silent.Port(), "pilot", kPassword);
  WebEmail email = TestEmail();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(man.VerifySMTPLogin(), 0);
  EXPECT_EQ(man.SendEmail(email), 0);
  EXPECT_EQ(man.VerifySMTPLogin(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  const std::string log = man.GetInstanceLog();
  // Three waits of 300 ms would also fit into 5 seconds, so the time alone does not show that
  // later calls are skipped; this log entry for the second call does.
  EXPECT_NE(log.find("SendEmail: " + std::string(kPageWaitPassed)), std::string::npos) << log;
}

}  // namespace
}  // namespace platform::mail
