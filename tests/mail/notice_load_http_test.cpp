// tests/mail/notice_load_http_test.cpp: every booking's notice goes out while members book at once and another member runs endless reports.
//
// The real host serves the site over loopback as on two processors (16 threads, 3 pages, one run
// of members' statements and one of the club's at a time). The notice of a booking has a query
// section in its subject that reads the member's latest booking; eight members book at once (a
// barrier before each round), alone and while another member posts the endless report from four
// sessions; and sixteen members book at once with a slow section in the notice's body (its own
// run a fraction of the query time, their turns one after another many times that). Every
// booking that was answered as stored has its notice at the loopback SMTP server, with its own
// note in the subject, none is kept or lost (a section that waited for its turn still had its
// whole time), no booking waits as long as one report runs (with slow sections: longer than the
// notices composed before its own), and another member's home page answers at once meanwhile.
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "Cub Pilot";
constexpr const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c";
constexpr int kMostMembers = 16;
constexpr auto kQueryTime = std::chrono::seconds(3);
// The own run of the slow section: a twelfth of the query time (sixteen of them one after another
// take more than one query time; a machine busy with every other test may slow it tenfold and it
// still runs within one).
constexpr auto kSlowSectionTime = std::chrono::milliseconds(250);

// One mix: members booking at once, beside endless report sessions, with a notice whose body runs
// the slow section or none.
struct Load {
  const char* name;
  int members;
  int rounds;
  int report_sessions;
  bool slow_section;
};

class NoticeLoadHttp : public ServedSiteTest, public ::testing::WithParamInterface<Load> {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 0");
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "Subject = 'Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = ''%login_id'' ORDER BY ID DESC "
        "LIMIT 1}', Body = 'New booking' WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1");
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    if (GetParam().slow_section) {
      count_ = testing_support::CountTaking(site_, kSlowSectionTime);
      site_.Execute("UPDATE Mail_Configuration SET Body = ? WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
                    "New booking {" + testing_support::CountingQuery(count_) + "}");
    }
    testing_support::AddBookingClub(site_, kMostMembers, kPassword);
    host::HostOptions options = testing_support::QuietHostOptions();
    options.worker_threads = 16;  // as on two processors
    options.page_run_limit = 3;
    options.user_query_limit = 1;
    options.user_query_seconds = static_cast<int>(kQueryTime.count());
    Serve("notice-load-http",
          {"default.asp", "login.asp", "home.asp", "reservation_add.asp", "reservation_add_reply.asp", "report_gen.asp",
           "report_gen_result.asp", "view_denied.asp"},
          {.mail_to = &sink_,
           .installation = {.query_time_limit = kQueryTime,
                            .mail = {.timeout = std::chrono::milliseconds(10000),
                                     .page_wait = std::chrono::milliseconds(20000)}},
           .host = options});
  }

  std::size_t KeptMails() const {
    std::size_t kept = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(served_->QueueDir() / "failed", ec)) {
      kept += entry.path().extension() == ".mail" ? 1 : 0;
    }
    return kept;
  }

  testing_support::SmtpSink sink_;
  long long count_ = 0;  // the slow section's count (its result), when the notice has one
};

TEST_P(NoticeLoadHttp, EveryStoredBookingHasItsNotice) {
  const int report_sessions = GetParam().report_sessions;
  const int members_at_once = GetParam().members;
  const int rounds = GetParam().rounds;
  // The reporter's sessions post the endless report again as soon as each is answered.
  std::vector<std::unique_ptr<Browser>> reporters;
  std::vector<std::string> report_posts;
  for (int i = 0; i < report_sessions; ++i) {
    reporters.push_back(std::make_unique<Browser>(served_->Port()));
    ASSERT_EQ(testing_support::SignIn(*reporters.back(), "rep", kPassword).status, 302);
    ServedForm form = ReadForm(reporters.back()->Get("/report_gen.asp").body, "class=\"report-form\"");
    form.Set("ReportSQL", kEndless);
    form.Set("NewReportName", "Endless");
    report_posts.push_back(form.Body());
  }
  std::atomic<bool> stop{false};
  std::atomic<int> reports_stopped{0};
  std::vector<std::thread> reporting;
  for (int i = 0; i < report_sessions; ++i) {
    reporting.emplace_back([&, i] {
      Browser& reporter = *reporters[static_cast<std::size_t>(i)];
      while (!stop) {
        const HttpReply reply = reporter.Post("/report_gen_result.asp", report_posts[static_cast<std::size_t>(i)],
                                              {{"Referer", reporter.Address("/report_gen.asp")}});
        if (reply.body.find("was stopped") != std::string::npos) ++reports_stopped;
      }
    });
  }

  // Each member signs in and reads the booking form once, then posts it in every round.
  std::vector<testing_support::Booker> members;
  for (int n = 0; n < members_at_once; ++n) {
    members.push_back(testing_support::SignedInBooker(served_->Port(), "m" + std::to_string(n), kPassword,
                                                      "/reservation_add.asp?date=3/" + std::to_string(n + 1) +
                                                          "/2030&day_time=10:00",
                                                      "D-EABC; C172", "Flight"));
  }
  if (report_sessions > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the reports run
  // Another member reads the home page while the members book. Beside the bookings the page takes
  // 1 s at most or, on a loaded machine, no longer than three times its own time just before (the
  // slowest of three) nor than the quickest booking beside it: a page held behind the bookings'
  // notices would wait for them.
  testing_support::Browser watcher(served_->Port());
  ASSERT_EQ(testing_support::SignIn(watcher, "watcher", kPassword).status, 302);
  Clock::duration home_alone{};
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    ASSERT_EQ(watcher.Get("/home.asp").status, 200);
    home_alone = std::max(home_alone, Clock::now() - start);
  }
  const Clock::duration home_alone_bound = std::max<Clock::duration>(std::chrono::seconds(1), 3 * home_alone);
  std::atomic<bool> booked{false};
  Clock::duration slowest_home{};
  std::thread watching([&] {
    while (!booked) {
      const auto start = Clock::now();
      const testing_support::HttpReply home = watcher.Get("/home.asp");
      slowest_home = std::max(slowest_home, Clock::now() - start);
      EXPECT_EQ(home.status, 200);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  std::mutex mutex;
  std::set<std::string> stored;  // the notes of the bookings answered as stored
  int refused = 0;
  Clock::duration slowest{};
  Clock::duration quickest = Clock::duration::max();
  std::barrier round(members_at_once);
  std::vector<std::thread> booking;
  for (int n = 0; n < members_at_once; ++n) {
    booking.emplace_back([&, n] {
      testing_support::Booker& member = members[static_cast<std::size_t>(n)];
      for (int r = 0; r < rounds; ++r) {
        const std::string note = "note-" + std::to_string(n) + "-" + std::to_string(r);
        member.form.Set("Notes", note);
        member.form.Set("Time_Hour_Start", std::to_string(8 + 2 * r));  // a slot of its own: stored, not queued
        member.form.Set("Time_Hour_End", std::to_string(9 + 2 * r));
        round.arrive_and_wait();
        const auto start = Clock::now();
        const bool answered_stored =
            testing_support::BookingStored(testing_support::PostFrom(*member.browser, member.form, member.address));
        const auto took = Clock::now() - start;
        std::lock_guard lock(mutex);
        slowest = std::max(slowest, took);
        quickest = std::min(quickest, took);
        if (answered_stored) {
          stored.insert(note);
        } else {
          ++refused;
        }
      }
    });
  }
  for (std::thread& thread : booking) thread.join();
  booked = true;
  watching.join();
  stop = true;
  for (std::thread& thread : reporting) thread.join();

  EXPECT_EQ(refused, 0);
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(members_at_once * rounds));
  // The notices that waited for the club's turn are finished by the club's worker after the answers
  // and queued (as are the mails queued behind them): what waits is sent as the server's queue
  // worker sends it.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       sink_.Messages().size() < stored.size() && std::chrono::steady_clock::now() < until;) {
    testing_support::SendQueuedMails(served_->QueueDir(), served_->SecretKey(), sink_.Port());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(sink_.WaitForMessages(stored.size(), std::chrono::seconds(1)))
      << sink_.Messages().size() << " of " << stored.size() << ", kept: " << KeptMails();
  std::set<std::string> noticed;
  for (const testing_support::ReceivedMail& mail : sink_.Messages()) {
    noticed.insert(mail.subject);
    // A slow section that waited for its turn, the sections ahead of it running more than one query
    // time together, still ran whole: its result is in the notice, not its stop.
    if (count_ > 0) {
      EXPECT_EQ(mail.body, "New booking " + std::to_string(count_)) << mail.subject;
    }
  }
  std::set<std::string> expected;
  for (const std::string& note : stored) expected.insert("Booking " + note);
  EXPECT_EQ(noticed, expected);
  EXPECT_EQ(KeptMails(), 0u);
  // No booking waited as long as one report runs, nor the home page for any of them. A booking is
  // answered once its notice is composed: with slow sections, after the notices ahead of it in
  // the club's one turn, each of whose sections runs within one query time.
  EXPECT_LT(slowest, GetParam().slow_section ? members_at_once * kQueryTime : kQueryTime);
  EXPECT_LT(slowest_home, std::max(home_alone_bound, quickest))
      << "the home page waited beside the bookings, the quickest of which took "
      << std::chrono::duration_cast<std::chrono::milliseconds>(quickest).count() << " ms";
  if (report_sessions > 0) {
    EXPECT_GT(reports_stopped.load(), 0) << "the reports did not run";
  }
}

INSTANTIATE_TEST_SUITE_P(Mixes, NoticeLoadHttp,
                         ::testing::Values(Load{"members_alone", 8, 3, 0, false},
                                           Load{"beside_endless_reports", 8, 3, 4, false},
                                           Load{"slow_section_sixteen_at_once", kMostMembers, 1, 0, true}),
                         [](const ::testing::TestParamInfo<Load>& info) { return std::string(info.param.name); });

}  // namespace
