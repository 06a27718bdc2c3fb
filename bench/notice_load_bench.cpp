// bench/notice_load_bench.cpp: eight members booking back to back with a query section in the
// booking's notice, alone and while another member loops the endless report, against the same
// with a notice without a section.
//
// Serves a copy of the site (the real host in-process, its threads pinned to two processors, the
// clients on the others; a query time limit of 5 s) with the queued SMTP way and a healthy relay (a
// loopback SMTP server that each hand-over logs in to). Menu item 1's notice has the subject
// "Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = '%login_id' ORDER BY ID
// DESC LIMIT 1}" (or "Booking" alone). In each phase eight members post the booking form back to
// back, each booking a slot of its own; the reporter's sessions (none, 1 or 4) post `WITH
// RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c` again as soon
// as each is answered. The phases alternate (plain, section, section + 1, section + 4, plain, ...)
// so that a change of the machine's load falls on all alike. Prints per phase kind the bookings
// answered as stored, their notices handed to the queue or kept in failed/ with a reason, those
// dropped (neither), the booking's median and 99th percentile with their ratios to the plain
// notice's and to the section's without the reporter, and the load average at each phase's end.
// Usage: notice_load_bench [seconds per phase (default 10)] [rounds (default 3)] [first processor
// of the pinned pair (default: the first usable)]. Measures and prints; never fails.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::Browser;
using testing_support::HttpReply;

constexpr const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c";
constexpr const char* kPassword = "Cub Pilot 12";
constexpr const char* kSectionSubject =
    "Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = '%login_id' ORDER BY ID DESC LIMIT 1}";
constexpr int kMembers = 8;
constexpr int kMostReporters = 4;
constexpr std::chrono::seconds kQueryTime{5};

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

std::size_t MailFiles(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) count += entry.path().extension() == ".mail" ? 1 : 0;
  return count;
}

// The figures of one phase kind.
struct Figures {
  std::vector<double> times;  // of the bookings answered as stored
  std::vector<double> loads;
  long long stored = 0;
  long long refused = 0;  // bookings not answered as stored
  long long queued = 0;   // notices handed to the queue
  long long kept = 0;     // notices kept in failed/ with a reason
};

// A phase: whether the notice has a section, and the reporter's sessions.
struct Phase {
  const char* name;
  bool section;
  int reporters;
};

class NoticeRun {
 public:
  explicit NoticeRun(const cpu_set_t* pinned) {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ', Restrict_Reservation = 0");
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "SMTPHost = '127.0.0.1', SMTPPort = ?, Body = 'New booking' WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
        std::to_string(sink_.Port()));
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    for (int n = 0; n <= kMembers; ++n) {
      const std::string login = n == kMembers ? "rep" : "m" + std::to_string(n);
      testing_support::AddUser(site_,
                               testing_support::BookingMember(login, "Member" + std::to_string(n), "First", kPassword));
    }
    site_.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('D-EABC', 'C172')");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    if (pinned != nullptr) ::pthread_setaffinity_np(::pthread_self(), sizeof *pinned, pinned);
    host::HostOptions options = testing_support::QuietHostOptions();
    options.user_query_seconds = static_cast<int>(kQueryTime.count());
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "notice-load",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "reservation_add.asp",
                                                "reservation_add_reply.asp", "report_gen.asp", "report_gen_result.asp"},
        testing_support::ServedSetup{.installation = {.query_time_limit = kQueryTime,
                                                      .mail = {.timeout = std::chrono::milliseconds(10000),
                                                               .page_wait = std::chrono::milliseconds(20000)}},
                                     .host = options});
    if (pinned != nullptr) {
      cpu_set_t rest;
      CPU_XOR(&rest, &all, pinned);
      if (CPU_COUNT(&rest) == 0) rest = all;
      ::pthread_setaffinity_np(::pthread_self(), sizeof rest, &rest);
    }
    for (int n = 0; n < kMembers; ++n) {
      members_.push_back(std::make_unique<Browser>(served_->Port()));
      testing_support::SignIn(*members_.back(), "m" + std::to_string(n), kPassword);
      forms_.push_back(testing_support::BookingForm(*members_.back(),
                                                    "/reservation_add.asp?date=3/4/2031&day_time=10:00", "D-EABC; C172",
                                                    "Flight"));
    }
    for (int i = 0; i < kMostReporters; ++i) {
      reporters_.push_back(std::make_unique<Browser>(served_->Port()));
      testing_support::SignIn(*reporters_.back(), "rep", kPassword);
      testing_support::ServedForm form =
          testing_support::ReadForm(reporters_.back()->Get("/report_gen.asp").body, "class=\"report-form\"");
      form.Set("ReportSQL", kEndless);
      form.Set("NewReportName", "Endless");
      report_posts_.push_back(form.Body());
    }
  }

  void Run(const Phase& phase, int seconds, Figures& figures) {
    {
      db::Connection connection = served_->Connect();
      connection.Execute("UPDATE Mail_Configuration SET Subject = ? WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
                         std::string(phase.section ? kSectionSubject : "Booking"));
      connection.Close();
    }
    const std::size_t queued_before = MailFiles(served_->QueueDir());
    const std::size_t kept_before = MailFiles(served_->QueueDir() / "failed");
    std::atomic<bool> stop{false};
    std::vector<std::thread> reporting;
    for (int i = 0; i < phase.reporters; ++i) {
      reporting.emplace_back([&, i] {
        Browser& reporter = *reporters_[static_cast<std::size_t>(i)];
        while (!stop) {
          reporter.Post("/report_gen_result.asp", report_posts_[static_cast<std::size_t>(i)],
                        {{"Referer", reporter.Address("/report_gen.asp")}});
        }
      });
    }
    if (phase.reporters > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the reports run
    std::mutex mutex;
    std::atomic<bool> done{false};
    std::vector<std::thread> booking;
    for (int n = 0; n < kMembers; ++n) {
      booking.emplace_back([&, n] {
        Browser& member = *members_[static_cast<std::size_t>(n)];
        testing_support::ServedForm& form = forms_[static_cast<std::size_t>(n)];
        while (!done) {
          // A slot of its own: each booking is stored, none queued. Each member books its own hour
          // of the day, a quarter of it at a time, from 2027 on.
          const long long slot = member_slots_[static_cast<std::size_t>(n)]++;
          const long long day = slot / 4;
          const auto quarter = static_cast<std::size_t>(slot % 4);
          for (const char* end : {"Start", "End"}) {
            form.Set(std::string("Date_Day_") + end, std::to_string(1 + day % 28));
            form.Set(std::string("Date_Month_") + end, std::to_string(1 + (day / 28) % 12));
            form.Set(std::string("Date_Year_") + end, std::to_string(2027 + day / 336));
          }
          constexpr const char* kQuarters[] = {"00", "15", "30", "45", "00"};
          form.Set("Time_Hour_Start", std::to_string(8 + n));
          form.Set("Time_Minute_Start", kQuarters[quarter]);
          form.Set("Time_Hour_End", std::to_string(quarter == 3 ? 9 + n : 8 + n));
          form.Set("Time_Minute_End", kQuarters[quarter + 1]);
          form.Set("Notes", "note " + std::to_string(n) + "-" + std::to_string(slot));
          const auto start = Clock::now();
          const HttpReply reply = member.Post("/reservation_add_reply.asp", form.Body(),
                                              {{"Referer", member.Address("/reservation_add.asp")}});
          const double took = Milliseconds(Clock::now() - start);
          // Stored: the answer says so, or sends the browser on to the check of the stored booking.
          const bool stored =
              (reply.status == 200 && reply.body.find("Your reservation is stored.") != std::string::npos) ||
              (reply.status == 302 && reply.Header("Location").starts_with("reservation_check_date.asp"));
          std::lock_guard lock(mutex);
          if (stored) {
            ++figures.stored;
            figures.times.push_back(took);
          } else {
            ++figures.refused;
          }
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    done = true;
    for (std::thread& thread : booking) thread.join();
    figures.loads.push_back(bench::OneMinuteLoad());
    stop = true;
    for (std::thread& thread : reporting) thread.join();
    figures.queued += static_cast<long long>(MailFiles(served_->QueueDir()) - queued_before);
    figures.kept += static_cast<long long>(MailFiles(served_->QueueDir() / "failed") - kept_before);
  }

 private:
  testing_support::SmtpSink sink_;  // the healthy relay each hand-over logs in to
  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::vector<std::unique_ptr<Browser>> members_;
  std::vector<testing_support::ServedForm> forms_;
  std::vector<std::unique_ptr<Browser>> reporters_;
  std::vector<std::string> report_posts_;
  std::array<long long, kMembers> member_slots_{};  // each member's next slot
};

void Measure(const char* what, const cpu_set_t* pinned, int seconds, int rounds) {
  const Phase phases[] = {{"plain notice", false, 0},
                          {"section", true, 0},
                          {"section + reporter x1", true, 1},
                          {"section + reporter x4", true, 4}};
  std::map<std::string, Figures> figures;
  {
    NoticeRun run(pinned);
    for (int round = 0; round < rounds; ++round) {
      for (const Phase& phase : phases) run.Run(phase, seconds, figures[phase.name]);
    }
  }
  std::printf("\n%s (%d rounds of %d s per phase, %d members booking back to back)\n", what, rounds, seconds, kMembers);
  std::printf("%-22s %7s %7s %7s %6s %7s %8s %8s %9s %9s %9s %s\n", "phase", "stored", "queued", "kept", "drop",
              "refused", "p50 ms", "p99 ms", "p50/plain", "p50/sect", "p99/sect", "load average (1 min, at each end)");
  const Figures& plain = figures["plain notice"];
  const Figures& section = figures["section"];
  for (const Phase& phase : phases) {
    const Figures& kind = figures[phase.name];
    std::string loads;
    for (const double load : kind.loads) loads += (loads.empty() ? "" : " ") + std::to_string(load).substr(0, 5);
    const double p50 = bench::Quantile(kind.times, 0.5);
    const double p99 = bench::Quantile(kind.times, 0.99);
    std::printf("%-22s %7lld %7lld %7lld %6lld %7lld %8.2f %8.2f %9.2f %9.2f %9.2f %s\n", phase.name, kind.stored,
                kind.queued, kind.kept, kind.stored - kind.queued - kind.kept, kind.refused, p50, p99,
                p50 / std::max(bench::Quantile(plain.times, 0.5), 1e-9),
                p50 / std::max(bench::Quantile(section.times, 0.5), 1e-9),
                p99 / std::max(bench::Quantile(section.times, 0.99), 1e-9), loads.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const auto pair = bench::UsablePair(argc > 3 ? std::atoi(argv[3]) : 0);
  std::printf("processors usable: %d; load average at start %.2f\n", bench::UsableProcessors(), bench::OneMinuteLoad());
  if (!pair) {
    Measure("server on every usable processor", nullptr, seconds, rounds);
  } else {
    const std::string what = "server on processors " + pair->names;
    Measure(what.c_str(), &pair->set, seconds, rounds);
  }
  std::printf("\nload average at the end %.2f\n", bench::OneMinuteLoad());
  return 0;
}
