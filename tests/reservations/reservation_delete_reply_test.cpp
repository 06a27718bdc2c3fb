// tests/reservations/reservation_delete_reply_test.cpp: reservation_delete_reply.asp in-process.
//
// Who may delete which row, stale links, series by their key, comments, the queue upkeep with the
// promotion of the next waiting reservation, the notification that goes only after the commit,
// and the return links. Marker template.
#include <filesystem>
#include <string>
#include <utility>

#include "frame/installation.h"
#include "platform/crypto/crypto.h"
#include "platform/vb/dates.h"
#include "reservation_fixture.h"
#include "support/smtp_sink.h"

namespace reservations_test {
namespace {

constexpr int kMessage = 205;  // the message follows this block
constexpr int kLink = 207;     // the return links' first block

class ReservationDelete : public ReservationSite {
 protected:
  void SetUp() override {
    ReservationSite::SetUp();
    SetTexts({"Deleted", "Reservation deleted", "Back", "Comment deleted", "Nothing deleted"},
             "reservation_delete_reply");
  }
  void TearDown() override { pelko::UseInstallation({}); }  // a test may point the mail at its sink
  // The installation's mail goes to `sink` as the local relay, its queue folder under `folder`.
  static platform::mail::MailSettings MailTo(const testing_support::SmtpSink& sink,
                                             const testing_support::TempDir& folder) {
    platform::mail::MailSettings settings;
    settings.local_relay_port = sink.Port();
    settings.queue_dir = folder.Path() / "queue";
    settings.secret_key = platform::NewSecretKey();
    pelko::UseInstallation({.mail = settings});
    return settings;
  }
  // Jane's reservation of 14 May 2030, 10:00 to 12:00, first in its queue, and Rick's from 11:00 to
  // 13:00 waiting behind it: their ids.
  std::pair<long long, long long> HolderAndWaiting() {
    const long long holder = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
    const long long waiting = AddReservation("other", "Roe, Rick", "2030-05-14 11:00:00", "2030-05-14 13:00:00");
    site_.Execute("UPDATE Reservations SET QTimer = ID, QueueNr = CASE WHEN ID = ? THEN 1 ELSE 2 END", holder);
    return {holder, waiting};
  }
  static std::size_t QueueFiles(const platform::mail::MailSettings& settings) {
    std::size_t files = 0;
    if (!std::filesystem::exists(settings.queue_dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(settings.queue_dir)) {
      files += entry.path().extension() == ".mail" ? 1 : 0;
    }
    return files;
  }
  PageRun Delete(const std::string& user, const std::string& name, const host::NameValueList& query) {
    PageRequest request = Signed("reservation_delete_reply", user, name);
    request.query = query;
    return RunPage(site_, request);
  }
  static std::string Message(const PageRun& run) {
    const std::size_t at = run.output.find(Block(kMessage));
    return at == std::string::npos
               ? ""
               : run.output.substr(at + Block(kMessage).size(),
                                   run.output.find(Block(kMessage + 1)) - at - Block(kMessage).size());
  }
};

TEST_F(ReservationDelete, WhoMayDeleteWhatAndStaleLinks) {
  const long long own = AddReservation("member", "Somebody", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  const long long named = AddReservation("boss", "Doe, Jane", "2030-05-15 10:00:00", "2030-05-15 12:00:00");
  const long long others = AddReservation("other", "Roe, Rick", "2030-05-16 10:00:00", "2030-05-16 12:00:00");
  const long long others_too = AddReservation("other", "Roe, Rick", "2030-05-17 10:00:00", "2030-05-17 12:00:00");
  const long long comment = AddComment("other", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "x");
  struct Row {
    const char* name;
    const char* user;
    const char* display;
    std::string id, type;
    std::string redirect;
    std::string table;
    long long gone;  // the row that is deleted, or 0
  } const rows[] = {
      {"own by login id", "member", "Doe, Jane", std::to_string(own), "", "", "Reservations", own},
      {"for the member's name", "member", "Doe, Jane", std::to_string(named), " 1 ", "", "Reservations", named},
      {"another's without D", "member", "Doe, Jane", std::to_string(others), "1", "view_denied.asp", "Reservations", 0},
      {"another's comment without D", "member", "Doe, Jane", std::to_string(comment), "0", "view_denied.asp",
       "Comments", 0},
      {"V and D delete any", "boss", "Boss, Bea", std::to_string(others_too), "1", "", "Reservations", others_too},
      {"a stale link", "member", "Doe, Jane", std::to_string(own), "1", "record_not_found.asp?what=reservation", "", 0},
      {"an ID that is no number", "member", "Doe, Jane", "x", "1", "record_not_found.asp?what=reservation", "", 0},
      {"a stale comment link", "member", "Doe, Jane", "999", "0", "record_not_found.asp?what=comment", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Delete(row.user, row.display, {{"ID", row.id}, {"type", row.type}, {"RecurrRefId", "0"}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (row.gone != 0) {
      EXPECT_EQ(Column(row.table, row.gone, "ID"), "missing");
      EXPECT_EQ(Message(run), "Reservation deleted");
    }
  }
  EXPECT_EQ(Column("Reservations", others, "ID"), std::to_string(others));
  EXPECT_EQ(Column("Comments", comment, "ID"), std::to_string(comment));

  // A kind that is neither 1 nor 0 deletes nothing and says so.
  const PageRun run = Delete("boss", "Boss, Bea", {{"ID", std::to_string(others)}, {"type", "2"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Message(run), "Nothing deleted");
  EXPECT_EQ(Column("Reservations", others, "ID"), std::to_string(others));
}

TEST_F(ReservationDelete, SeriesByTheirKey) {
  std::vector<long long> series;
  for (int day = 1; day <= 3; ++day) {
    series.push_back(AddReservation("member", "Doe, Jane", "2030-05-0" + std::to_string(day) + " 10:00:00",
                                    "2030-05-0" + std::to_string(day) + " 12:00:00"));
  }
  site_.Execute("UPDATE Reservations SET RecurrRefId = ?", series[0]);
  const long long single = AddReservation("member", "Doe, Jane", "2030-06-01 10:00:00", "2030-06-01 12:00:00");
  // A key the named row does not carry deletes that row alone.
  PageRun run =
      Delete("member", "Doe, Jane", {{"ID", std::to_string(single)}, {"RecurrRefId", std::to_string(series[0])}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Rows("Reservations"), 3);
  run = Delete("member", "Doe, Jane",
               {{"ID", std::to_string(series[1])}, {"RecurrRefId", " " + std::to_string(series[0]) + " "}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Rows("Reservations"), 0);

  const long long first = AddComment("member", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "a");
  AddComment("member", "2030-05-21 10:00:00", "2030-05-21 12:00:00", "b");
  site_.Execute("UPDATE Comments SET RecurrRefId = ?", first);
  run = Delete("member", "Doe, Jane",
               {{"ID", std::to_string(first)}, {"type", "0"}, {"RecurrRefId", std::to_string(first)}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Message(run), "Comment deleted");
  EXPECT_EQ(Rows("Comments"), 0);
}

TEST_F(ReservationDelete, QueueUpkeepPromotesTheNextWaiting) {
  vb::FixedClock clock(vb::DateAdd("h", 9, vb::DateSerial(2030, 5, 1)));
  vb::ScopedClockOverride fixed(clock);
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");  // a row's mail needs its sender
  site_.Execute("UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 48, Subject = 'Now first', Email = 1");
  for (const char* waiting_name : {"Roe, Rick", "Doe, Jane"}) {
    SCOPED_TRACE(waiting_name);
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("DELETE FROM Mailqueue");
    const long long holder = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
    const long long waiting = AddReservation("other", waiting_name, "2030-05-14 11:00:00", "2030-05-14 13:00:00");
    const long long third = AddReservation("other", "Roe, Rick", "2030-05-14 12:30:00", "2030-05-14 14:00:00");
    site_.Execute("UPDATE Reservations SET QTimer = ID, QueueNr = CASE WHEN ID = ? THEN 1 ELSE 2 END", holder);
    const PageRun run = Delete("member", "Doe, Jane", {{"ID", std::to_string(holder)}, {"RecurrRefId", "0"}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Column("Reservations", waiting, "QueueNr"), "1");
    EXPECT_EQ(Column("Reservations", third, "QueueNr"), "2");
    const bool promoted = std::string(waiting_name) != "Doe, Jane";
    EXPECT_EQ(Column("Reservations", waiting, "Confirm_Until"), promoted ? "3/5/2030 09:00:00" : "null");
    EXPECT_EQ(Column("Reservations", third, "Confirm_Until"), "null");
    EXPECT_EQ(Rows("Mailqueue"), promoted ? 1 : 0);
    EXPECT_EQ(run.session.Get("ReservationId").ToText(), "");
  }
}

// The promotion mail's sections read the promoted reservation, whether one reservation or a
// series was deleted.
TEST_F(ReservationDelete, PromotionMailReadsThePromotedReservation) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");  // a row's mail needs its sender
  site_.Execute(
      "UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 48, Subject = 'Now first', Email = 1, "
      "Body = 'When: {SELECT Date_Start AS Result1 FROM Reservations WHERE Reservations.ID = %reservation_id}.'");
  for (const bool series : {false, true}) {
    SCOPED_TRACE(series ? "a series" : "one reservation");
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("DELETE FROM Mailqueue");
    const long long holder = HolderAndWaiting().first;
    if (series) site_.Execute("UPDATE Reservations SET RecurrRefId = ? WHERE ID = ?", holder, holder);
    const PageRun run =
        Delete("member", "Doe, Jane",
               {{"ID", std::to_string(holder)}, {"RecurrRefId", series ? std::to_string(holder) : "0"}});
    ASSERT_FALSE(run.failed()) << run.error;
    db::Connection connection = site_.Connect();
    db::Recordset mail = connection.Execute("SELECT Body FROM Mailqueue");
    ASSERT_FALSE(mail.Eof());
    EXPECT_NE(mail.Field("Body").ToText().find("2030"), std::string::npos) << mail.Field("Body").ToText();
  }
}

// The seeded promotion mail names the promoted reservation's item, its period and the deadline to
// confirm it by (in every language's words), and its subject keeps the "(Id: ...)" suffix.
TEST_F(ReservationDelete, TheSeededPromotionMailNamesItemPeriodAndDeadline) {
  vb::FixedClock clock(vb::DateAdd("h", 9, vb::DateSerial(2030, 5, 1)));
  vb::ScopedClockOverride fixed(clock);
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");  // a row's mail needs its sender
  const auto [holder, waiting] = HolderAndWaiting();
  const PageRun run = Delete("member", "Doe, Jane", {{"ID", std::to_string(holder)}, {"RecurrRefId", "0"}});
  ASSERT_FALSE(run.failed()) << run.error;
  db::Connection connection = site_.Connect();
  db::Recordset mail = connection.Execute("SELECT Subject, Body FROM Mailqueue");
  ASSERT_FALSE(mail.Eof());
  const std::string subject = mail.Field("Subject").ToText();
  const std::string body = mail.Field("Body").ToText();
  mail.Close();
  EXPECT_TRUE(subject.ends_with(" (Id: \xC2\xAC#" + std::to_string(waiting) + "\xC2\xAC#)")) << subject;
  const std::string sign = Column("Reservations", waiting, "Sign");
  for (const std::string& line :
       {"Item / Objekt / Objet / Oggetto / Objeto: " + sign,
        std::string("Period / Zeitraum / P\xC3\xA9riode / Periodo / Periodo: 14/5/2030 11:00:00 - 14/5/2030 13:00:00"),
        std::string("Confirm before / Best\xC3\xA4tigen vor / Confirmer avant / Confermare entro / Confirmar antes de: "
                    "2/5/2030 09:00:00")}) {  // 24 hours after the deletion
    EXPECT_NE(body.find(line), std::string::npos) << line << "\n" << body;
  }
  EXPECT_EQ(body.find("home page"), std::string::npos);
}

// The notification is composed while the row exists but handed over only after the commit: a
// failure between the two (here the delete statement) sends and queues nothing, whatever the
// mail way; the same deletion that commits sends the mail, its section narrowed to the row.
TEST_F(ReservationDelete, NotificationGoesOnlyAfterTheCommit) {
  testing_support::SmtpSink sink;
  testing_support::TempDir folder{"delete-mail"};
  const platform::mail::MailSettings settings = MailTo(sink, folder);
  site_.Execute("UPDATE Mail_Settings SET Menuitem2 = 'D'");
  site_.Execute(
      "UPDATE Mail_Configuration SET AddTo = '', SMTPHost = '127.0.0.1', SMTPPort = ?, SMTPUsername = '', "
      "FromAdress = 'club@club.test', Subject = 'Reservation %typeofchange(a,b,c,cancelled)', "
      "Body = 'Gone: {SELECT Reservation_Name AS Result1 FROM Reservations ORDER BY ID}' "
      "WHERE MenuItemNumber = 2",
      std::to_string(sink.Port()));
  site_.Execute(
      "UPDATE Mail_Configuration SET AddTo = 'office@club.test' WHERE MenuItemNumber = 2 AND SMTPHostNumber = 1");
  AddReservation("other", "Roe, Rick", "2030-05-20 10:00:00", "2030-05-20 12:00:00");
  // What the committed deletion leaves: a mail at the relay, a file in the queue folder or a row.
  struct Row {
    const char* component;
    std::size_t mails, files;
    long long rows;
  } const rows[] = {{"MS CDONTS", 1, 0, 0}, {"ChilkatSmtpQ", 0, 1, 0}, {"Chilkat", 0, 0, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.component);
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", row.component);
    const std::size_t mails_before = sink.Messages().size();
    const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
    const host::NameValueList query = {{"ID", std::to_string(id)}, {"RecurrRefId", "0"}};

    site_.Execute(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON Reservations BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_TRUE(Delete("member", "Doe, Jane", query).failed());
    EXPECT_EQ(Column("Reservations", id, "ID"), std::to_string(id));
    EXPECT_EQ(sink.Messages().size(), mails_before);
    EXPECT_EQ(QueueFiles(settings), 0u);
    EXPECT_EQ(Rows("Mailqueue"), 0);

    site_.Execute("DROP TRIGGER refuse_delete");
    const PageRun run = Delete("member", "Doe, Jane", query);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Column("Reservations", id, "ID"), "missing");
    EXPECT_EQ(sink.Messages().size() - mails_before, row.mails);
    EXPECT_EQ(QueueFiles(settings), row.files);
    EXPECT_EQ(Rows("Mailqueue"), row.rows);
    if (row.mails == 1) {
      EXPECT_EQ(sink.Messages().back().subject, "Reservation cancelled");
      EXPECT_EQ(sink.Messages().back().body, "Gone: Doe, Jane");
      EXPECT_EQ(sink.Messages().back().rcpt_to, std::vector<std::string>{"office@club.test"});
    }
    std::filesystem::remove_all(settings.queue_dir);
    site_.Execute("DELETE FROM Mailqueue");
  }
}

// A promotion mail that the relay refuses is not dropped: it waits in the queue folder.
TEST_F(ReservationDelete, PromotionMailTheRelayRefusesIsQueued) {
  testing_support::SmtpSink sink;
  testing_support::TempDir folder{"promotion-mail"};
  const platform::mail::MailSettings settings = MailTo(sink, folder);
  sink.SetMode(testing_support::SmtpSink::Mode::kRefuse);
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS'");
  site_.Execute("UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 24, Subject = 'Now first', Email = 1");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 2");
  const auto [holder, waiting] = HolderAndWaiting();

  const PageRun run = Delete("member", "Doe, Jane", {{"ID", std::to_string(holder)}, {"RecurrRefId", "0"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Column("Reservations", waiting, "QueueNr"), "1");
  // The deadline is set inside the deletion's transaction, before any mail: a relay that is down
  // leaves it set.
  EXPECT_NE(Column("Reservations", waiting, "Confirm_Until"), "null");
  EXPECT_TRUE(sink.Messages().empty());
  EXPECT_EQ(QueueFiles(settings), 1u);
}

// The promotion mail writes its blocks by name, one run per mail and one per host row, in the
// way the mail component takes; its blocks stand between the notification point (up to block 35)
// and the title (55). Every host row's mail goes out (relay, queue folder or Mailqueue row).
TEST_F(ReservationDelete, PromotionMailBlocksFollowTheMailWayAndTheHostRows) {
  testing_support::SmtpSink sink;
  testing_support::TempDir folder{"promotion-blocks"};
  const platform::mail::MailSettings settings = MailTo(sink, folder);
  site_.Execute(
      "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = ?, SMTPUsername = '', "
      "FromAdress = 'club@club.test' WHERE MenuItemNumber = 2",
      std::to_string(sink.Port()));
  site_.Execute(
      "UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 24, AddTo = '123@sms.test', "
      "Subject = 'Now {SELECT Sign AS Result1 FROM Reservations WHERE ID = %reservation_id}'");
  // Up to the host rows: the owner look-ups, the settings, the hosts, the subject with its one
  // section point, the body.
  const std::string head = Blocks(36, 42) + Blocks(44, 45);
  const std::string cdonts = Blocks(46, 48) + Block(53);
  const std::string queue_row = Block(46) + Blocks(48, 49) + Blocks(52, 53);
  const std::string smtp_queue = Block(46) + Blocks(48, 51) + Block(53);
  struct Row {
    const char* way;
    int email, sms;
    std::string blocks;  // from block 36 up to the title
    std::size_t mails;
  } const rows[] = {
      {"MS CDONTS", 1, 0, head + cdonts + Block(54), 1},
      {"MS CDONTS", 1, 1, head + cdonts + cdonts + Block(54), 2},
      {"Chilkat", 1, 0, head + queue_row + Block(54), 1},
      {"Chilkat", 0, 1, head + queue_row + Block(54), 1},
      {"ChilkatSmtpQ", 1, 1, head + smtp_queue + smtp_queue + Block(54), 2},
      {"ChilkatSmtpQ", 0, 0, head + Block(54), 0},  // host 0: no host row
      {"", 1, 1, Block(54), 0},                     // no mail component: no mail
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.way) + " " + std::to_string(row.email) + std::to_string(row.sms));
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", row.way);
    site_.Execute("UPDATE Reservation_Queue_Settings SET Email = ?, Sms = ?", row.email, row.sms);
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("DELETE FROM Mailqueue");
    std::filesystem::remove_all(settings.queue_dir);
    const std::size_t relayed = sink.Messages().size();
    const long long holder = HolderAndWaiting().first;

    const PageRun run = Delete("member", "Doe, Jane", {{"ID", std::to_string(holder)}, {"RecurrRefId", "0"}});
    ASSERT_FALSE(run.failed()) << run.error;
    // The promotion's blocks, up to the document's start before the head.
    std::string promotion = Slice(run.output, 12, 55).substr(Block(12).size());
    promotion = promotion.substr(0, promotion.find(DocumentStart()));
    EXPECT_EQ(promotion, row.blocks);
    EXPECT_EQ(sink.Messages().size() - relayed + QueueFiles(settings) + static_cast<std::size_t>(Rows("Mailqueue")),
              row.mails);
  }
}

TEST_F(ReservationDelete, ReturnLinks) {
  struct Row {
    const char* name;
    host::NameValueList state;
    std::string link;
  } const rows[] = {
      {"calendar view, values encoded",
       {{"YAXIS", " week "}, {"navmonth", "5"}, {"calendardate", "14/5/2030"}, {"dropdownboxmonth", "a&b<c"}},
       Block(kLink) +
           "yaxis=week&amp;Details=&amp;navmonth=5&amp;navyear=&amp;calendardate=14%2F5%2F2030&amp;"
           "dropdownboxmonth=a%26b%3Cc" +
           Block(kLink + 1) + Block(kLink + 7) + "FF"},
      {"blank yaxis: the list",
       {{"yaxis", "  "}, {"orderby", "Sign"}, {"intPage", "3"}, {"SearchFor", "Doe, J"}},
       Block(kLink + 2) + "Sign" + Block(kLink + 3) + "3" + Block(kLink + 4) + "Doe%2C+J" + Block(kLink + 5) +
           Block(kLink + 6) + Block(kLink + 7) + "FF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
    host::NameValueList query = row.state;
    query.emplace_back("ID", std::to_string(id));
    const PageRun run = Delete("member", "Doe, Jane", query);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Slice(run.output, kLink - 1, kLink + 8).substr(Block(kLink - 1).size()), row.link);
  }
}

}  // namespace
}  // namespace reservations_test
