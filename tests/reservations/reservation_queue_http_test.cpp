// tests/reservations/reservation_queue_http_test.cpp: the edit, update and deletion pages end to end.
//
// The real host serves the site's own templates over HTTP; members sign in through login.asp, open
// the edit form (its token), post it with the browser's Referer, and follow a delete link. Two
// members queue on one aircraft; when the first moves away, and when the first's booking is
// deleted, the waiting member is promoted and the promotion mail reaches a loopback SMTP server.
#include <memory>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/booking_queue.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

using namespace testing_support::served_test;

class ReservationQueueHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 0");
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', SMTPHost = '127.0.0.1' "
        "WHERE MenuItemNumber = 2");
    testing_support::AddQueueMembers(site_);
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'jane')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'jane')");
    Serve("queue-http",
          {"default.asp", "login.asp", "view_denied.asp", "reservation_edit.asp", "reservation_edit_reply.asp",
           "reservation_delete_reply.asp", "calendar.asp"},
          {.mail_to = &sink_, .installation = {.mail = {.timeout = std::chrono::milliseconds(5000)}}});
  }

  // Jane holds 10:00-12:00 on `day` May 2030, Rick waits behind her (11:00-12:00); gives both ids.
  std::pair<long long, long long> Queue(int day) {
    db::Connection connection = served_->Connect();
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
    return Stored("SELECT ifnull(" + column + ", 'null') FROM Reservations WHERE ID = " + std::to_string(id));
  }

  void SignIn(Browser& browser, const std::string& id) {
    const HttpReply reply = testing_support::SignIn(browser, id, "Cub Pilot");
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

  testing_support::SmtpSink sink_;
};

TEST_F(ReservationQueueHttp, MovingAwayPromotesTheNextAndMailsItsOwner) {
  const auto [held, waiting] = Queue(14);
  Browser jane(served_->Port());
  SignIn(jane, "jane");
  const std::string form_address = "/reservation_edit.asp?ID=" + std::to_string(held) + "&type=1";
  const HttpReply form = jane.Get(form_address);
  ASSERT_EQ(form.status, 200) << form.body;
  ASSERT_NE(form.body.find("name=\"http_referer\" value=\"reservation_edit.asp_x\""), std::string::npos);
  ASSERT_NE(form.body.find("name=\"Sign\""), std::string::npos);

  const std::string post = "http_referer=reservation_edit.asp_x&ID=" + std::to_string(held) +
                           "&type=1&Reservation_Name=Doe%2C+Jane&Event=Flight&Sign=D-EABC%3B+C172&Notes=moved"
                           "&Date_Day_Start=20&Date_Month_Start=5&Date_Year_Start=2030&Time_Hour_Start=10"
                           "&Time_Minute_Start=0&Date_Day_End=20&Date_Month_End=5&Date_Year_End=2030"
                           "&Time_Hour_End=12&Time_Minute_End=0";
  const HttpReply stored = jane.Post("/reservation_edit_reply.asp", post, {{"Referer", jane.Address(form_address)}});
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_EQ(Column(waiting, "QueueNr"), "1");
  EXPECT_NE(Column(waiting, "Confirm_Until"), "null");
  EXPECT_TRUE(PromotionMailFor(waiting, "rick@club.test", 1));
}

TEST_F(ReservationQueueHttp, DeletingTheHeadPromotesTheNextAndMailsItsOwner) {
  const auto [held, waiting] = Queue(15);
  Browser jane(served_->Port());
  SignIn(jane, "jane");
  // The calendar's deletion link as its script builds it: the entry's ID, then the state the
  // page gives the script (the calendar's view and month, and the session's link key).
  const std::string state =
      testing_support::TagAttribute(jane.Get("/calendar.asp?month=5&year=2030").body, "id=\"cal-state\"", "data-state");
  ASSERT_NE(state.find("&LinkKey="), std::string::npos) << state;
  const HttpReply deleted =
      jane.Get("/reservation_delete_reply.asp?ID=" + std::to_string(held) + "&RecurrRefId=0&type=1" + state,
               {{"Referer", jane.Address("/calendar.asp")}});
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_NE(deleted.body.find("calendar.asp?yaxis=month%5Fweek&amp;Details="), std::string::npos);  // the state back
  EXPECT_EQ(Column(held, "ID"), "missing");
  EXPECT_EQ(Column(waiting, "QueueNr"), "1");
  EXPECT_TRUE(PromotionMailFor(waiting, "rick@club.test", 1));
}

}  // namespace
