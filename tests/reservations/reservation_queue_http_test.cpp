// tests/reservations/reservation_queue_http_test.cpp: the edit, update and deletion pages end to end.
//
// The real host serves the site's own templates over HTTP; members sign in through login.asp, open
// the edit form (its token), post it with the browser's Referer, and follow a delete link. Two
// members queue on one aircraft; when the first moves away, and when the first's booking is
// deleted, the waiting member is promoted and the promotion mail reaches a loopback SMTP server.
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "pages/page_table.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/booking_queue.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;

class ReservationQueueHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 0");
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', SMTPHost = '127.0.0.1' "
        "WHERE MenuItemNumber = 2");
    site_.Execute("UPDATE Reservation_Queue_Settings SET Email = 1, Sms = 0, Confir_Waiting_Time = 24");
    for (const auto& [login, last, first] : {std::tuple{"jane", "Doe", "Jane"}, std::tuple{"rick", "Roe", "Rick"}}) {
      testing_support::NewUser user = testing_support::Person(login, last, first);
      user.user_type = "realuser";
      user.password = "Cub Pilot";
      user.email_1 = std::string(login) + "@club.test";
      testing_support::AddUser(site_, user);
    }
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'jane')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'jane')");
    db::CloseIdleHandles(site_.DatabaseFile());
    root_ = parent_.Path() / "club";
    fs::create_directories(root_ / "database");
    for (const auto& entry : fs::directory_iterator(site_.DatabaseFile().parent_path())) {
      fs::copy_file(entry.path(), root_ / "database" / entry.path().filename());
    }
    testing_support::CopySiteFiles(root_,
                                   {"default.asp", "login.asp", "view_denied.asp", "reservation_edit.asp",
                                    "reservation_edit_reply.asp", "reservation_delete_reply.asp", "calendar.asp"});
    const fs::path settings_file = parent_.Path() / "pelko.conf";
    std::ofstream(settings_file) << "secret_key = " << platform::NewSecretKey() << "\n";
    platform::mail::MailSettings mail;
    mail.local_relay_host = "127.0.0.1";
    mail.local_relay_port = sink_.Port();
    mail.timeout = std::chrono::milliseconds(5000);
    pelko::UseInstallation({.settings_file = settings_file, .mail = mail});
    server_ = std::make_unique<testing_support::SiteServer>(root_, pelko::Pages());
  }
  void TearDown() override {
    server_.reset();
    pelko::UseInstallation({});
  }

  // Jane holds 10:00-12:00 on `day` May 2030, Rick waits behind her (11:00-12:00); gives both ids.
  std::pair<long long, long long> Queue(int day) {
    db::Connection connection;
    connection.OpenFile(root_ / "database" / "Reservation.mdb");
    const std::string date = "2030-05-" + std::to_string(day);
    connection.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, "
        "QTimer, RecurrRefId) VALUES ('jane', 'Doe, Jane', ?, ?, 'D-EABC', 'Flight', ?, 0), "
        "('rick', 'Roe, Rick', ?, ?, 'D-EABC', 'Flight', ?, 0)",
        date + " 10:00:00", date + " 12:00:00", 10.0 * day, date + " 11:00:00", date + " 12:00:00", 10.0 * day + 1);
    pelko::reservations::QueueRecompute(connection);
    db::Recordset last = connection.Execute("SELECT max(ID) AS Last FROM Reservations");
    const long long waiting = std::stoll(last.Field("Last").ToText());
    last.Close();
    connection.Close();
    return {waiting - 1, waiting};
  }

  std::string Column(long long id, const std::string& column) {
    db::Connection connection;
    connection.OpenFile(root_ / "database" / "Reservation.mdb");
    db::Recordset row = connection.Execute("SELECT " + column + " AS V FROM Reservations WHERE ID = ?", id);
    const std::string value = row.Eof() ? "missing" : row.Field("V").IsNull() ? "null" : row.Field("V").ToText();
    row.Close();
    connection.Close();
    return value;
  }

  void SignIn(testing_support::Browser& browser, const std::string& id) {
    const testing_support::HttpReply reply = testing_support::SignIn(browser, id, "Cub Pilot");
    ASSERT_EQ(reply.status, 302) << reply.body;
  }

  // The promotion mail that reached the sink for reservation `id`.
  bool PromotionMailFor(long long id, const std::string& to, std::size_t count) {
    if (!sink_.WaitForMessages(count)) return false;
    for (const auto& message : sink_.Messages()) {
      if (message.subject.find("(Id: \xC2\xAC#" + std::to_string(id) + "\xC2\xAC#)") != std::string::npos &&
          std::find(message.rcpt_to.begin(), message.rcpt_to.end(), to) != message.rcpt_to.end()) {
        return true;
      }
    }
    return false;
  }

  testing_support::FixtureSite site_;
  testing_support::TempDir parent_{"queue-http"};
  testing_support::SmtpSink sink_;
  fs::path root_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

TEST_F(ReservationQueueHttp, MovingAwayPromotesTheNextAndMailsItsOwner) {
  const auto [held, waiting] = Queue(14);
  testing_support::Browser jane(server_->Port());
  SignIn(jane, "jane");
  const std::string form_address = "/reservation_edit.asp?ID=" + std::to_string(held) + "&type=1";
  const testing_support::HttpReply form = jane.Get(form_address);
  ASSERT_EQ(form.status, 200) << form.body;
  ASSERT_NE(form.body.find("name=\"http_referer\" value=\"reservation_edit.asp_x\""), std::string::npos);
  ASSERT_NE(form.body.find("name=\"Sign\""), std::string::npos);

  const std::string post = "http_referer=reservation_edit.asp_x&ID=" + std::to_string(held) +
                           "&type=1&Reservation_Name=Doe%2C+Jane&Event=Flight&Sign=D-EABC%3B+C172&Notes=moved"
                           "&Date_Day_Start=20&Date_Month_Start=5&Date_Year_Start=2030&Time_Hour_Start=10"
                           "&Time_Minute_Start=0&Date_Day_End=20&Date_Month_End=5&Date_Year_End=2030"
                           "&Time_Hour_End=12&Time_Minute_End=0";
  const testing_support::HttpReply stored =
      jane.Post("/reservation_edit_reply.asp", post, {{"Referer", jane.Address(form_address)}});
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_EQ(Column(waiting, "QueueNr"), "1");
  EXPECT_NE(Column(waiting, "Confirm_Until"), "null");
  EXPECT_TRUE(PromotionMailFor(waiting, "rick@club.test", 1));
}

TEST_F(ReservationQueueHttp, DeletingTheHeadPromotesTheNextAndMailsItsOwner) {
  const auto [held, waiting] = Queue(15);
  testing_support::Browser jane(server_->Port());
  SignIn(jane, "jane");
  // The calendar's deletion link as its script builds it: the entry's ID, then the state the
  // page gives the script (the calendar's view and month, and the session's link key).
  const std::string state =
      testing_support::TagAttribute(jane.Get("/calendar.asp?month=5&year=2030").body, "id=\"cal-state\"", "data-state");
  ASSERT_NE(state.find("&LinkKey="), std::string::npos) << state;
  const testing_support::HttpReply deleted =
      jane.Get("/reservation_delete_reply.asp?ID=" + std::to_string(held) + "&RecurrRefId=0&type=1" + state,
               {{"Referer", jane.Address("/calendar.asp")}});
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_NE(deleted.body.find("calendar.asp?yaxis=month%5Fweek&amp;Details="), std::string::npos);  // the state back
  EXPECT_EQ(Column(held, "ID"), "missing");
  EXPECT_EQ(Column(waiting, "QueueNr"), "1");
  EXPECT_TRUE(PromotionMailFor(waiting, "rick@club.test", 1));
}

}  // namespace
