// tests/home/reminder_mailer_test.cpp: the reminder run of the home page: the due points, the
// receivers, one mail per due point through each of the three mail ways, the due point stored only
// once the mail was handed over, and the selection read on the ReminderDate index.
#include <chrono>
#include <filesystem>
#include <functional>

#include "frame/installation.h"
#include "home/reminder_mailer.h"
#include "home_fixture.h"
#include "platform/crypto/crypto.h"
#include "platform/vb/regional.h"
#include "support/smtp_sink.h"

namespace home_test {
namespace {

constexpr int kHomeBlocks = 215;

// A point goes out once, and after it only smaller ones. With 9 days left the smallest point not
// below is 14, so a stored 14 yields nothing; with 6 left it is 6, below the stored 14, and is
// due. With 20 left and 1 stored nothing is due, since the row has already passed its last point.
TEST(DuePoint, SmallestPointNotBelowTheDaysLeftOnceEach) {
  struct Row {
    long long days_left;
    // Null, 0 and text that is no number all count as nothing sent yet: 10 days left with "soon"
    // stored still gives 14.
    vb::Variant sent;
    std::optional<int> expected;
  };
  const Row rows[] = {
      {10, vb::Variant::Null(), 14},
      {9, vb::Variant(14), std::nullopt},
      {7, vb::Variant(14), std::nullopt},
      {6, vb::Variant(14), 6},
      {3, vb::Variant(14), 3},
      {40, vb::Variant(0), 61},
      {31, vb::Variant(61), 31},
      {62, vb::Variant::Null(), std::nullopt},
      {0, vb::Variant::Null(), 1},
      {-61, vb::Variant::Null(), 1},
      {-5, vb::Variant(1), std::nullopt},
      {100, vb::Variant(1), std::nullopt},
      {20, vb::Variant(1), std::nullopt},
      {1, vb::Variant(2), 1},
      {10, vb::Variant("soon"), 14},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pelko::DuePoint(row.days_left, row.sent), row.expected) << row.days_left << " " << row.sent.ToText();
  }
}

// Each address is trimmed before joining, and a missing one brings no comma, so a Null second
// address leaves the first standing alone.
TEST(ReminderReceivers, JoinedWithoutEmptyEnds) {
  EXPECT_EQ(pelko::ReminderReceivers(vb::Variant(" a@x.ch "), vb::Variant(" b@y.ch")), "a@x.ch,b@y.ch");
  EXPECT_EQ(pelko::ReminderReceivers(vb::Variant(""), vb::Variant("b@y.ch")), "b@y.ch");
  EXPECT_EQ(pelko::ReminderReceivers(vb::Variant("a@x.ch"), vb::Variant::Null()), "a@x.ch");
}

// Runs the home page against a test database, with a local SMTP sink as relay and a temporary
// folder as mail queue. Tests pick the mail way through SetComponent, add users, sign in, and then
// look at the table, the sink or the folder.
class Reminders : public HomeSite {
 protected:
  // The base set-up comes first because site_ is used below. The sink's port goes both into the
  // installation settings and into the mail row, so that either source of the relay leads to the
  // sink.
  void SetUp() override {
    HomeSite::SetUp();
    settings_.local_relay_host = "127.0.0.1";
    settings_.local_relay_port = sink_.Port();
    // This subfolder is not created here, so a test that counts queue files first asks whether it
    // exists.
    settings_.queue_dir = queue_.Path() / "queue";
    settings_.secret_key = platform::NewSecretKey();
    settings_.timeout = std::chrono::milliseconds(3000);
    pelko::UseInstallation({.mail = settings_});
    // The mail row: the lowest menu item with a host and a To list.
    site_.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = ?, AddTo = 'office@club.test', "
        "FromName = 'Flying club', FromAdress = 'club@club.test' WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1",
        std::to_string(sink_.Port()));
  }
  // The settings are installed through a free function and would outlast the fixture; empty ones
  // are put back so that the next test does not send to a sink that is gone.
  void TearDown() override { pelko::UseInstallation({}); }

  void SetComponent(const std::string& component) {
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", component);
  }
  // A user with a reminder `days` from today at 09:00.
  void AddReminder(const std::string& login_id, int days, const vb::Variant& sent, const std::string& email_1,
                   const std::string& email_2 = "") {
    // The message is stored with blanks around it, so the bodies compared later also show that it
    // is trimmed. `sent` is bound as it is, Null included.
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, Email_1, Email_2, ReminderDate, "
        "ReminderMessage, remindersent) VALUES (?, 'R', 'R', 'Member', ?, ?, ?, ' Check ', ?)",
        login_id, email_1, email_2, DayAt(days, 9), sent);
  }
  // The stored due point as text ("Null" for none).
  std::string Sent(const std::string& login_id) {
    db::Connection connection = site_.Connect();
    const vb::Variant sent = connection.Execute("SELECT remindersent FROM Users WHERE Login_Id = ?", login_id).Field(0);
    return sent.IsNull() ? "Null" : sent.ToText();
  }
  long long QueuedRows() { return Scalar("SELECT count(*) FROM Mailqueue").LongValue(); }
  // The reminder run hangs on origin=login in the query. An empty origin sends no query at all and
  // stands for a later visit to the page.
  PageRun SignIn(const std::string& origin = "login") {
    PageRequest request = Member("home", kHomeBlocks);
    if (!origin.empty()) request.query = {{"origin", origin}};
    return RunPage(site_, request);
  }
  // The expected body: the trimmed message, a blank, and the reminder's date and time. It adds 9 *
  // 60 minutes to midnight of the day, which has to stay in step with the 9 passed to DayAt in
  // AddReminder.
  static std::string Body(int days) {
    return "Check " + vb::FormatGeneralDate(vb::DateAdd("n", 9 * 60, vb::DateAdd("d", days, vb::Date())));
  }

  testing_support::SmtpSink sink_;
  testing_support::TempDir queue_{"reminder-queue"};
  // Kept as a member so that a test can install a changed copy and afterwards return to these
  // values.
  platform::mail::MailSettings settings_;
};

TEST_F(Reminders, QueuedMailPerDuePointAndStoredPoints) {
  // With this component a mail becomes a row in the Mailqueue table, which lets the test read
  // every field of it.
  SetComponent("Chilkat");
  struct Row {
    const char* login_id;
    int days;
    vb::Variant sent_before;
    std::string sent_after;
    std::string email_1, email_2;
  };
  // Seven of these rows get a mail. "nine" has had its point 14 already, "far" lies beyond the
  // largest point, and "done" has had its last. "gone" is 70 days past and is left out although
  // DuePoint alone would still give 1 for a passed date. "noaddress" has no usable receiver, so
  // its point stays unstored.
  const Row rows[] = {
      {"ten", 10, vb::Variant::Null(), "14", "ten@club.test"},
      {"nine", 9, vb::Variant(14), "14", "nine@club.test"},
      {"six", 6, vb::Variant(14), "6", "six@club.test"},
      {"three", 3, vb::Variant(14), "3", "three@club.test"},
      {"forty", 40, vb::Variant(0), "61", "forty@club.test"},
      {"far", 100, vb::Variant::Null(), "Null", "far@club.test"},
      {"passed", -5, vb::Variant::Null(), "1", "passed@club.test"},
      {"gone", -70, vb::Variant::Null(), "Null", "gone@club.test"},
      {"done", 20, vb::Variant(1), "1", "done@club.test"},
      {"second", 2, vb::Variant::Null(), "2", "", " two@club.test "},
      {"both", 1, vb::Variant::Null(), "1", " one@club.test", "uno@club.test"},
      {"noaddress", 1, vb::Variant::Null(), "Null", "abc", "xyz"},
  };
  for (const Row& row : rows) AddReminder(row.login_id, row.days, row.sent_before, row.email_1, row.email_2);

  // The visit without origin has to come before the sign-in: afterwards the queue holds rows and
  // could no longer show that such a visit sends nothing.
  EXPECT_FALSE(SignIn("").failed());
  EXPECT_EQ(QueuedRows(), 0) << "a later visit sends nothing";
  const PageRun run = SignIn();
  ASSERT_FALSE(run.failed()) << run.error;
  for (const Row& row : rows) EXPECT_EQ(Sent(row.login_id), row.sent_after) << row.login_id;
  EXPECT_EQ(run.session.Get("ReminderMessage").ToText(), "");
  EXPECT_EQ(run.session.Get("ReminderReceiver").ToText(), "");

  db::Connection connection = site_.Connect();
  db::Recordset queued = connection.Execute("SELECT * FROM Mailqueue ORDER BY AddTo");
  // An assertion that ends the test, because the loop below steps through the records once per
  // expected mail and would otherwise read past the end of a shorter result.
  ASSERT_EQ(queued.RecordCount(), 7);
  // In the order of AddTo, as the query sorts them. The user with two addresses gets one mail with
  // both in its To list, not two mails.
  const std::pair<std::string, int> expected[] = {{"forty@club.test", 40},  {"one@club.test,uno@club.test", 1},
                                                  {"passed@club.test", -5}, {"six@club.test", 6},
                                                  {"ten@club.test", 10},    {"three@club.test", 3},
                                                  {"two@club.test", 2}};
  for (const auto& [to, days] : expected) {
    EXPECT_EQ(queued.Field("AddTo").ToText(), to);
    EXPECT_EQ(queued.Field("Body").ToText(), Body(days)) << to;
    EXPECT_EQ(queued.Field("Subject").ToText(), "Club") << to;
    EXPECT_EQ(queued.Field("FromName").ToText(), "Flying club") << to;
    EXPECT_EQ(queued.Field("FromAdress").ToText(), "club@club.test") << to;
    EXPECT_EQ(queued.Field("ReplyTo").ToText(), "") << to;
    EXPECT_EQ(queued.Field("SMTPHost").ToText(), "127.0.0.1") << to;
    EXPECT_TRUE(queued.Field("CCTo").IsNull()) << to;
    EXPECT_TRUE(queued.Field("ApplyIfPrimaryHostDown").IsNull()) << to;
    queued.MoveNext();
  }
  // The second sign-in finds the same points as before, now stored: "ten" is still at 14 and has
  // 14 in its row. Nothing is added to the seven.
  EXPECT_FALSE(SignIn().failed());
  EXPECT_EQ(QueuedRows(), 7) << "each due point is mailed once";
}

// A due point counts as served only when a mail component took the mail.
TEST_F(Reminders, DuePointStoredOnlyWhenHandedOver) {
  // Takes the place of the relay in one row, to show that a mail which gets no reply within the
  // timeout leaves the point unstored.
  testing_support::SilentServer silent;
  struct Row {
    const char* name;
    std::string component;
    std::function<void()> arrange;
    bool stored;
    std::size_t mails;  // received by the sink
    std::size_t queue_files;
  };
  // The CDONTS name has to match in its letter case, while the queue component is also found in
  // lower case. The row that writes a queue file stands last because the files are counted in
  // total.
  const Row rows[] = {
      {"no component", "", [] {}, false, 0, 0},
      {"CDONTS in other letter case", "ms cdonts", [] {}, false, 0, 0},
      {"relay refuses", "MS CDONTS", [&] { sink_.SetMode(testing_support::SmtpSink::Mode::kRefuse); }, false, 0, 0},
      {"relay does not answer", "MS CDONTS",
       [&] {
         // A changed copy, so settings_ keeps the sink's port for the rows that follow. The
         // shorter timeout keeps the wait for the silent server brief.
         platform::mail::MailSettings settings = settings_;
         settings.local_relay_port = silent.Port();
         settings.timeout = std::chrono::milliseconds(500);
         pelko::UseInstallation({.mail = settings});
       },
       false, 0, 0},
      {"no mail row for the queue", "ChilkatSmtpQ", [&] { site_.Execute("UPDATE Mail_Configuration SET AddTo = ''"); },
       false, 0, 0},
      {"relay takes it", "MS CDONTS", [] {}, true, 1, 0},
      {"queue folder takes it", "chilkatsmtpq", [] {}, true, 0, 1},
  };
  for (const Row& row : rows) {
    // Every row starts from a fresh user without a stored point; a 14 left by an earlier row would
    // make the reminder no longer due and hide the outcome.
    site_.Execute("DELETE FROM Users WHERE Login_Id = 'due'");
    AddReminder("due", 10, vb::Variant::Null(), "due@club.test");
    SetComponent(row.component);
    pelko::UseInstallation({.mail = settings_});
    sink_.SetMode(testing_support::SmtpSink::Mode::kAccept);
    // The sink keeps its messages across rows, so only the growth since here belongs to this row.
    const std::size_t mails_before = sink_.Messages().size();
    // Has to run after the settings and the sink mode were reset, or the reset would undo what the
    // row arranges.
    row.arrange();
    const PageRun run = SignIn();
    // A mail that could not be handed over must not fail the page: the member is signed in all the
    // same, and the reminder stays due for the next sign-in.
    ASSERT_FALSE(run.failed()) << row.name << ": " << run.error;
    EXPECT_EQ(Sent("due"), row.stored ? "14" : "Null") << row.name;
    EXPECT_EQ(sink_.Messages().size() - mails_before, row.mails) << row.name;
    std::size_t files = 0;
    if (std::filesystem::exists(settings_.queue_dir)) {
      for (const auto& entry : std::filesystem::directory_iterator(settings_.queue_dir)) {
        files += entry.path().extension() == ".mail" ? 1 : 0;
      }
    }
    EXPECT_EQ(files, row.queue_files) << row.name;
    // Undoes the row that emptied the To lists, so the next one finds its mail row again.
    site_.Execute(
        "UPDATE Mail_Configuration SET AddTo = 'office@club.test' WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1");
  }
}

// The title is trimmed to become the subject, the sender's address also serves as the reply
// address, and the joined receivers reach the relay as two separate recipients.
TEST_F(Reminders, CdontsMailFromTheRowsSenderInUtf8) {
  SetComponent("MS CDONTS");
  site_.Execute("UPDATE Program_Settings SET Program_Title = ' Flugplatz Zürich '");
  AddReminder("due", 10, vb::Variant::Null(), "due@club.test", "also@club.test");
  // Replaces the message AddReminder stored, to bring characters outside ASCII into the body as
  // well as the subject.
  site_.Execute("UPDATE Users SET ReminderMessage = 'Medical check — Ärztin' WHERE Login_Id = 'due'");
  ASSERT_FALSE(SignIn().failed());
  // Waits until the sink has recorded the mail; without the assertion the access to the first
  // message could hit an empty list.
  ASSERT_TRUE(sink_.WaitForMessages(1));
  const testing_support::ReceivedMail mail = sink_.Messages()[0];
  EXPECT_EQ(mail.subject, "Flugplatz Zürich");
  EXPECT_EQ(mail.from, "Flying club <club@club.test>");
  EXPECT_EQ(mail.reply_to, "club@club.test");
  EXPECT_EQ(mail.rcpt_to, (std::vector<std::string>{"due@club.test", "also@club.test"}));
  EXPECT_EQ(mail.body,
            "Medical check — Ärztin " + vb::FormatGeneralDate(vb::DateAdd("n", 540, vb::DateAdd("d", 10, vb::Date()))));
  EXPECT_NE(mail.Header("Content-Type").find("UTF-8"), std::string::npos) << mail.Head();
}

TEST_F(Reminders, SelectionReadsTheReminderDateIndex) {
  db::Connection connection = site_.Connect();
  // EXPLAIN QUERY PLAN reports how SQLite would read the tables without running the selection, so
  // no users are needed; the two dates only fill its placeholders.
  db::Recordset plan =
      connection.Execute("EXPLAIN QUERY PLAN " + std::string(pelko::kDueReminderSelection), vb::Date(), vb::Date());
  std::string details;
  // A plan may have several steps, one per record, so all are gathered before the index name is
  // looked for.
  for (; !plan.Eof(); plan.MoveNext()) details += plan.Field("detail").ToText() + "\n";
  EXPECT_NE(details.find("INDEX Users_ReminderDate"), std::string::npos) << details;
}

}  // namespace
}  // namespace home_test
