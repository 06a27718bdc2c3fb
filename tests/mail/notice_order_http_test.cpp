// tests/mail/notice_order_http_test.cpp: a notice tells its own change when members book back to back.
//
// The real host serves the site over loopback with one turn of the club's gate. The notice of a
// booking reads the member's latest booking in its subject (as the installed templates' sections
// read "the latest item") and runs a short count in its body, so that the gate is mostly taken and
// many notices go to the club's worker. Eight members book back to back, each posting his next
// booking as soon as the last one is answered. Under each mail way (the pickup folder, SMTP, the
// Mailqueue table) every booking answered as stored has exactly one mail, and it names that very
// booking: the page's answer waits until its notice is composed, so a member's next booking is
// never stored before his notice read what his booking stored.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/recordset.h"
#include "platform/mail/mail_queue.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/slow_query.h"
#include "support/smtp_sink.h"

namespace {

using namespace testing_support::served_test;

constexpr const char* kPassword = "Cub Pilot";
constexpr int kMembers = 8;
constexpr int kBookingsEach = 6;
constexpr auto kBodySectionTime = std::chrono::milliseconds(15);

// A mail way and where its mails are read.
struct Way {
  const char* name;
  const char* component;
};

class NoticeOrderHttp : public ServedSiteTest, public ::testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?, Restrict_Reservation = 0",
                  std::string(GetParam().component));
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    const long long count = testing_support::CountTaking(site_, kBodySectionTime);
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "SMTPHost = '127.0.0.1', SMTPPort = ?, Subject = 'Booking {SELECT Notes AS Result1 FROM Reservations WHERE "
        "Login_Id = ''%login_id'' ORDER BY ID DESC LIMIT 1}', Body = ? WHERE MenuItemNumber = 1 AND "
        "SMTPHostNumber = 1",
        std::to_string(sink_.Port()), "New booking {" + testing_support::CountingQuery(count) + "}");
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    testing_support::AddBookingClub(site_, kMembers, kPassword);
    host::HostOptions options = testing_support::QuietHostOptions();
    options.worker_threads = 16;  // as on two processors
    options.page_run_limit = 3;
    options.user_query_limit = 1;  // one turn of the club's gate
    options.user_query_seconds = 30;
    Serve("notice-order-http",
          {"default.asp", "login.asp", "home.asp", "reservation_add.asp", "reservation_add_reply.asp",
           "reservation_check_date.asp", "view_denied.asp"},
          {.mail_to = &sink_,
           .installation = {.query_time_limit = std::chrono::seconds(30),
                            .mail = {.timeout = std::chrono::milliseconds(10000),
                                     .page_wait = std::chrono::milliseconds(20000)}},
           .host = options});
  }

  // The subjects of the mails the way has sent or queued, once there are `expected` of them (or
  // after a while, as many as there are then).
  std::vector<std::string> Subjects(std::size_t expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::vector<std::string> subjects = SubjectsNow();
      if (subjects.size() >= expected || std::chrono::steady_clock::now() >= until) return subjects;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The mails at the loopback relay, in the queue folder (the SMTP way queues for the queue
  // worker) and in the Mailqueue table (the "Chilkat" way's).
  std::vector<std::string> SubjectsNow() {
    std::vector<std::string> subjects;
    for (const testing_support::ReceivedMail& mail : sink_.Messages()) subjects.push_back(mail.subject);
    const platform::mail::MailQueueFolder folder(served_->QueueDir(), served_->SecretKey());
    for (const std::filesystem::path& file : folder.List()) {
      const std::string data = folder.Read(file).mail.data;  // none is sent on: the queue worker does not run
      const std::size_t at = data.find("\r\nSubject: ");
      if (at == std::string::npos) continue;
      const std::size_t from = at + 11;
      subjects.push_back(data.substr(from, data.find("\r\n", from) - from));
    }
    db::Connection connection = Connect();
    db::Recordset rows = connection.Execute("SELECT Subject FROM Mailqueue ORDER BY rowid");
    for (; !rows.Eof(); rows.MoveNext()) subjects.push_back(rows.Field("Subject").ToText());
    rows.Close();
    connection.Close();
    return subjects;
  }

  testing_support::SmtpSink sink_;
};

TEST_P(NoticeOrderHttp, EachBookingsMailNamesThatBookingWhenMembersBookBackToBack) {
  std::vector<testing_support::Booker> members;
  for (int n = 0; n < kMembers; ++n) {
    members.push_back(testing_support::SignedInBooker(Port(), "m" + std::to_string(n), kPassword,
                                                      "/reservation_add.asp?date=4/" + std::to_string(n + 1) +
                                                          "/2030&day_time=08:00",
                                                      "D-EABC; C172", "Flight"));
  }

  std::mutex mutex;
  std::map<std::string, int> stored;  // the subject each booking answered as stored should have
  int refused = 0;
  std::vector<std::thread> booking;
  for (int n = 0; n < kMembers; ++n) {
    booking.emplace_back([&, n] {
      testing_support::Booker& member = members[static_cast<std::size_t>(n)];
      for (int b = 0; b < kBookingsEach; ++b) {
        const std::string note = "note-" + std::to_string(n) + "-" + std::to_string(b);
        member.form.Set("Notes", note);
        member.form.Set("Time_Hour_Start", std::to_string(6 + b));  // a slot of its own: stored, not queued
        member.form.Set("Time_Hour_End", std::to_string(7 + b));
        const bool answered_stored =
            testing_support::BookingStored(testing_support::PostFrom(*member.browser, member.form, member.address));
        std::lock_guard lock(mutex);
        if (answered_stored) {
          ++stored["Booking " + note];
        } else {
          ++refused;
        }
      }
    });
  }
  for (std::thread& thread : booking) thread.join();
  EXPECT_EQ(refused, 0);
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kMembers * kBookingsEach));

  std::map<std::string, int> noticed;
  for (const std::string& subject : Subjects(stored.size())) ++noticed[subject];
  std::vector<std::string> wrong;  // each booking's subject seen other than once, and subjects of none
  for (const auto& [subject, times] : stored) {
    if (noticed[subject] != times) wrong.push_back(subject + " x" + std::to_string(noticed[subject]));
  }
  for (const auto& [subject, times] : noticed) {
    if (!stored.contains(subject)) wrong.push_back("unexpected " + subject + " x" + std::to_string(times));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
}

INSTANTIATE_TEST_SUITE_P(Ways, NoticeOrderHttp,
                         ::testing::Values(Way{"pickup_folder", "MS CDONTS"}, Way{"smtp", "ChilkatSmtpQ"},
                                           Way{"mailqueue_table", "Chilkat"}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace