// tests/mail/mail_kept_http_test.cpp: a mail that cannot be sent for a missing value is kept, never lost.
//
// The real host serves the site's templates over HTTP. Two members queue on one aircraft; the
// first deletes her booking through the calendar's link, the second moves up, and the promotion
// mail goes through the reservation list's mail server row, which lacks its sender address or its
// SMTP host, in each of the three mail ways. The deletion stands, the mail lies in the queue
// folder's failed/ with its reason, no Mailqueue row is written for it, the loopback SMTP server
// gets nothing, and the administrator's home page counts it and links the form to set it on. A
// booking whose notifying row lacks the value likewise stands, its mail kept.
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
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

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* component;                                  // Program_Settings.MailComponent
  const char* sender;                                     // FromAdress of the reservation list's mail server 1
  const char* host;                                       // its SMTPHost
  const char* reason;                                     // what the kept mail's reason names
  const char* kind = "no sender address or SMTP server";  // its kind on the home page
};

class MailKeptHttp : public ServedSiteTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    const Case& row = GetParam();
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?, Restrict_Reservation = 0", row.component);
    site_.Execute("UPDATE Mail_Configuration SET FromAdress = ?, SMTPHost = ? WHERE MenuItemNumber IN (1, 2)",
                  row.sender, row.host);
    // A booking notifies through "New reservation", mail server 1.
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    site_.Execute(
        "UPDATE Mail_Configuration SET AddTo = 'office@club.test', Subject = 'Booking', Body = 'New booking' "
        "WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1");
    testing_support::AddQueueMembers(site_);
    testing_support::AddUser(site_,
                             testing_support::BookingMember("boss", "Boss", "Bea", "Cub Pilot", "Administrator"));
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'jane')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'jane')");
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, QTimer, RecurrRefId) "
        "VALUES ('jane', 'Doe, Jane', '2030-05-15 10:00:00', '2030-05-15 12:00:00', 'D-EABC', 'Flight', 1, 0), "
        "('rick', 'Roe, Rick', '2030-05-15 11:00:00', '2030-05-15 12:00:00', 'D-EABC', 'Flight', 2, 0)");
    {
      db::Connection connection = site_.Connect();
      pelko::reservations::QueueRecompute(connection);
      connection.Close();
    }
    Serve("mail-kept-http",
          {"default.asp", "login.asp", "home.asp", "reservation_delete_reply.asp", "calendar.asp",
           "reservation_add.asp", "reservation_add_reply.asp", "view_denied.asp"},
          {.mail_to = &sink_, .installation = {.mail = {.timeout = std::chrono::milliseconds(5000)}}});
  }

  long long Count(const std::string& sql) { return std::stoll(Stored(sql)); }

  // The reasons of the mails in failed/.
  std::vector<std::string> KeptReasons() {
    std::vector<std::string> reasons;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(served_->QueueDir() / "failed", ec)) {
      if (entry.path().extension() != ".reason") continue;
      std::ifstream in(entry.path());
      reasons.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      EXPECT_TRUE(fs::exists(entry.path().parent_path() / entry.path().stem())) << entry.path();
    }
    return reasons;
  }

  testing_support::SmtpSink sink_;
};

TEST_P(MailKeptHttp, PromotionMailOfARowWithoutItsValueIsKeptAndCounted) {
  Browser jane(served_->Port());
  ASSERT_EQ(testing_support::SignIn(jane, "jane", "Cub Pilot").status, 302);
  // The calendar's deletion link as its script builds it (the entry's ID and the page's state).
  const std::string state =
      testing_support::TagAttribute(jane.Get("/calendar.asp?month=5&year=2030").body, "id=\"cal-state\"", "data-state");
  ASSERT_NE(state.find("&LinkKey="), std::string::npos) << state;
  const HttpReply deleted = jane.Get("/reservation_delete_reply.asp?ID=1&RecurrRefId=0&type=1" + state,
                                     {{"Referer", jane.Address("/calendar.asp")}});
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  ASSERT_TRUE(deleted.body.starts_with("<!DOCTYPE html>")) << deleted.body.substr(0, 200);
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE ID = 1"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE ID = 2 AND QueueNr = 1"), 1);

  const std::vector<std::string> reasons = KeptReasons();
  ASSERT_EQ(reasons.size(), 1u) << "the promotion mail was not kept";
  EXPECT_NE(reasons[0].find("menu item 2, mail server 1 have " + std::string(GetParam().reason)), std::string::npos)
      << reasons[0];
  EXPECT_EQ(Count("SELECT count(*) FROM Mailqueue"), 0);
  EXPECT_TRUE(sink_.Messages().empty());

  Browser boss(served_->Port());
  ASSERT_EQ(testing_support::SignIn(boss, "boss", "Cub Pilot").status, 302);
  const HttpReply home = boss.Get("/home.asp");
  ASSERT_EQ(home.status, 200) << home.body;
  ASSERT_TRUE(home.body.starts_with("<!DOCTYPE html>"));
  const std::size_t notice = home.body.find("Mails not sent, each kept with its reason in the mail queue");
  ASSERT_NE(notice, std::string::npos) << home.body;
  EXPECT_NE(home.body.find(": 1 (" + std::string(GetParam().kind) +
                               ": 1). Mend them on the mail server form of <a class=\"mail-row\" "
                               "href=\"mail_config.asp?menuitem=2&amp;hostnumber=1\">Reservation list, mail server "
                               "1</a>",
                           notice),
            std::string::npos)
      << home.body.substr(notice, 400);
  // A member sees no such notice.
  EXPECT_EQ(jane.Get("/home.asp").body.find("each kept with its reason"), std::string::npos);
}

// A booking posted as its form posts it, in each way, with the notifying row lacking its value:
// the booking stands and says so, and its mail is kept with the reason.
TEST_P(MailKeptHttp, BookingMailOfARowWithoutItsValueIsKept) {
  Browser jane(served_->Port());
  ASSERT_EQ(testing_support::SignIn(jane, "jane", "Cub Pilot").status, 302);
  const std::string address = "/reservation_add.asp?date=3/4/2030&day_time=10:00";
  const ServedForm form = testing_support::BookingForm(jane, address, "D-EABC; C172", "Flight");
  const long long before = Count("SELECT count(*) FROM Reservations");
  const HttpReply booked = testing_support::PostFrom(jane, form, address);
  ASSERT_LT(booked.status, 400) << booked.body;
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations"), before + 1);
  const std::vector<std::string> reasons = KeptReasons();
  ASSERT_EQ(reasons.size(), 1u) << "the booking's mail was not kept";
  EXPECT_NE(reasons[0].find("menu item 1, mail server 1 have " + std::string(GetParam().reason)), std::string::npos)
      << reasons[0];
  EXPECT_EQ(Count("SELECT count(*) FROM Mailqueue"), 0);
  EXPECT_TRUE(sink_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryMailWay, MailKeptHttp,
    ::testing::Values(Case{"relay_no_sender", "MS CDONTS", "", "127.0.0.1", "no sender address"},
                      Case{"queue_no_sender", "ChilkatSmtpQ", "", "127.0.0.1", "no sender address"},
                      Case{"queue_no_host", "ChilkatSmtpQ", "club@club.test", "", "no SMTP host"},
                      Case{"outside_sender_no_sender", "Chilkat", "", "127.0.0.1", "no sender address"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
