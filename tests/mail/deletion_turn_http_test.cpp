// tests/mail/deletion_turn_http_test.cpp: a deletion whose notice runs sections waits for the club's turn parked.
//
// The real host serves the site over loopback with one turn of the club's gate. A member's booking
// notice runs a slow section on its page and holds that turn; meanwhile another member deletes a
// booking, whose notice reads the row that goes (inside the deletion's transaction). The deletion
// waits for the freed turn without a thread (a third member's home page is answered at once
// meanwhile, with every worker but one taken) and then runs: both notices go out, the booking's
// first, the deletion's telling of the deleted booking, and the booking is gone.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/slow_query.h"
#include "support/smtp_sink.h"

namespace {

using namespace testing_support::served_test;
using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "Cub Pilot";
constexpr auto kSlowSectionTime = std::chrono::milliseconds(1500);

class DeletionTurnHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 0");
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I', Menuitem2 = 'D'");  // the booking's and the deletion's
    // The subject tells the booking by its note; a booking noted "slow" runs on for a while (a
    // deletion's section is narrowed to the deleted row, noted otherwise: it runs at once).
    const long long count = testing_support::CountTaking(site_, kSlowSectionTime);
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "Subject = ?, Body = 'Booking' WHERE MenuItemNumber IN (1, 2) AND SMTPHostNumber = 1",
        "Notice {SELECT Notes || CASE WHEN Notes = 'slow' THEN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT "
        "x + 1 FROM c LIMIT " +
            std::to_string(count) +
            ") SELECT substr(max(x), 1, 0) FROM c) ELSE '' END AS Result1 FROM Reservations WHERE Login_Id = "
            "'%login_id' ORDER BY ID DESC LIMIT 1}");
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    testing_support::AddBookingClub(site_, 2, kPassword);
    site_.Execute(
        "INSERT INTO Reservations (ID, Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, Notes) VALUES "
        "(900, 'Member1, First', 'm1', 'D-EABC; C172', 'Flight', '2030-06-01 10:00:00', '2030-06-01 11:00:00', "
        "'to go')");
    host::HostOptions options = testing_support::QuietHostOptions();
    options.worker_threads = 2;
    options.user_query_limit = 1;  // one turn of the club's gate
    options.user_query_seconds = 30;
    Serve("deletion-turn-http",
          {"default.asp", "login.asp", "home.asp", "reservation_add.asp", "reservation_add_reply.asp",
           "reservation_view.asp", "reservation_delete_reply.asp", "view_denied.asp"},
          {.mail_to = &sink_,
           .installation = {.query_time_limit = std::chrono::seconds(30),
                            .mail = {.timeout = std::chrono::milliseconds(10000),
                                     .page_wait = std::chrono::milliseconds(20000)}},
           .host = options});
  }

  testing_support::SmtpSink sink_;
};

TEST_F(DeletionTurnHttp, ADeletionWaitsForTheClubsTurnParkedAndItsNoticeGoesOut) {
  Browser booker(served_->Port());
  ASSERT_EQ(testing_support::SignIn(booker, "m0", kPassword).status, 302);
  const std::string address = "/reservation_add.asp?date=3/1/2030&day_time=10:00";
  ServedForm form = testing_support::BookingForm(booker, address, "D-EABC; C172", "Flight");
  form.Set("Notes", "slow");
  Browser deleter(served_->Port());
  ASSERT_EQ(testing_support::SignIn(deleter, "m1", kPassword).status, 302);
  const std::string list = "/reservation_view.asp";
  const std::string link =
      testing_support::LinkStartingWith(deleter.Get(list).body, "reservation_delete_reply.asp?type=1&ID=900&");
  ASSERT_FALSE(link.empty());
  Browser watcher(served_->Port());
  ASSERT_EQ(testing_support::SignIn(watcher, "watcher", kPassword).status, 302);

  // The booking's notice takes the club's one turn on its page (its worker held meanwhile).
  std::atomic<int> booked_status{0};
  std::thread booking([&] { booked_status = testing_support::PostFrom(booker, form, address).status; });
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (Stored("SELECT count(*) FROM Reservations WHERE Notes = 'slow'") == "0" && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its section runs now

  std::atomic<int> deleted_status{0};
  std::thread deleting([&] { deleted_status = deleter.Get("/" + link, {{"Referer", deleter.Address(list)}}).status; });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the deletion is parked now
  // The deletion holds no worker while it waits: the other one answers a member's home page.
  // At once, or, on a machine so loaded that the page takes longer, while the booking's section
  // still runs: a worker that the deletion held would take the page only once the booking's ends.
  const auto start = Clock::now();
  const testing_support::HttpReply home = watcher.Get("/home.asp");
  const bool booking_answered = booked_status != 0;
  EXPECT_TRUE(Clock::now() - start < kSlowSectionTime / 2 || !booking_answered)
      << "the waiting deletion held the other worker";
  EXPECT_EQ(home.status, 200);
  EXPECT_TRUE(home.body.starts_with("<!DOCTYPE html>"));

  booking.join();
  deleting.join();
  EXPECT_TRUE(booked_status == 302 || booked_status == 200) << booked_status;
  EXPECT_EQ(deleted_status, 200);
  EXPECT_EQ(Stored("SELECT count(*) FROM Reservations WHERE ID = 900"), "0");
  ASSERT_TRUE(sink_.WaitForMessages(2, std::chrono::seconds(30)))
      << sink_.Messages().size() << (sink_.Messages().empty() ? "" : ": " + sink_.Messages().front().subject);
  const auto mails = sink_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].subject, "Notice slow") << "the deletion's sections ran beside the full gate's";
  EXPECT_EQ(mails[1].subject, "Notice to go");
}

}  // namespace
