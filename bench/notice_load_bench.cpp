// bench/notice_load_bench.cpp: members booking back to back with a query section in the
// booking's notice (a quick one, or one that runs 1.5 s on its own), alone and while another
// member loops the endless report, and another member's home page meanwhile.
//
// Serves a copy of the site (the real host in-process, its threads pinned to two processors, the
// clients on the others; a query time limit of 5 s) with the queued SMTP way (or the local relay's,
// "MS CDONTS") and a loopback SMTP server as the relay, which lets each client in at once or, in the
// slow relay phases, 300 ms late (as real relays take for TLS and the login). Menu item 1's notice has the subject
// "Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = '%login_id' ORDER BY ID
// DESC LIMIT 1}" (or "Booking" alone), and in the slow phases a body section of a recursive count
// sized at the start to run about 1.5 s (or no notice at all: a phase with the menu item's mail
// trigger cleared); the item's fallback mail server row has "Booking" and "New booking", no
// section. In each phase eight (or sixteen) members post the booking
// form back to back, each booking a slot of its own; the reporter's sessions (none or 4) post
// `WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c` again
// as soon as each is answered; another member ("watcher") reads home.asp back to back, also in a
// quiet phase with nobody else. The phases alternate (quiet, no notice, plain, section, plain and
// section with the slow relay, section + 4 reports, slow x8, slow x16, quiet, ...) so that a change
// of the machine's load falls on all alike; after each phase the bench waits for the notices that
// the club's worker still finishes. Prints per phase kind the bookings answered as stored, their
// notices handed to the queue or the relay ("queued") or kept in failed/ with a reason, those
// dropped (neither), in the section phases the bookings whose note no
// queued mail names (its mail named another booking), the booking's median and 99th percentile, the
// watcher's home.asp median and 99th percentile with their ratios to the quiet phase's, the
// longest wait for the last notices after a phase, and the load average at each phase's end.
// Usage: notice_load_bench [seconds per phase (default 10)] [rounds (default 2)] [first processor
// of the pinned pair (default: the first usable)] [mail way (default ChilkatSmtpQ; or "MS CDONTS")].
// Measures and prints; never fails.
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "booking_post.h"
#include "machine.h"
#include "platform/mail/mail_queue.h"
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

constexpr const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c";
constexpr const char* kPassword = "Cub Pilot 12";
constexpr const char* kSectionSubject =
    "Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = '%login_id' ORDER BY ID DESC LIMIT 1}";
constexpr int kMostMembers = 16;
constexpr int kMostReporters = 4;
constexpr std::chrono::seconds kQueryTime{5};
constexpr std::chrono::milliseconds kSlowSectionTime{1500};
constexpr std::chrono::seconds kLongestDrain{300};    // the most the bench waits for a phase's last notices
constexpr std::chrono::milliseconds kSlowLogin{300};  // the slow relay's time to let a client in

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
  std::vector<double> home;   // of the watcher's home pages
  std::vector<double> loads;
  double drain = 0;       // the longest wait for a phase's last notices, in seconds
  long long drained = 1;  // 0 when a phase's notices did not all come within kLongestDrain
  long long stored = 0;
  long long refused = 0;  // bookings not answered as stored
  long long queued = 0;   // notices handed to the queue
  long long kept = 0;     // notices kept in failed/ with a reason
  long long unnamed = 0;  // bookings whose own note no queued mail's subject names (a section phase)
};

// A phase: the members booking (none: quiet), whether the notice has a section and whether its
// body has the slow one, and the reporter's sessions.
struct Phase {
  const char* name;
  int members;
  bool section;
  bool slow;
  int reporters;
  bool notice = true;       // the booking sends a notice at all
  bool slow_relay = false;  // the relay lets each client in kSlowLogin late
};

class NoticeRun {
 public:
  NoticeRun(const cpu_set_t* pinned, const std::string& way) {
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?, Restrict_Reservation = 0", way);
    site_.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "SMTPHost = '127.0.0.1', SMTPPort = ?, Body = 'New booking' WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
        std::to_string(sink_.Port()));
    // The fallback row (sent only when the first one fails) is composed with every notice: as
    // installed its body has a query section, which would hand every notice to the club's worker.
    // Without one here, the phase's template alone says whether the notice has a section.
    site_.Execute(
        "UPDATE Mail_Configuration SET Subject = 'Booking', Body = 'New booking' WHERE MenuItemNumber = 1 AND "
        "SMTPHostNumber = 2");
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    testing_support::AddBookingClub(site_, kMostMembers, kPassword);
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
        testing_support::ServedSetup{.mail_to = &sink_,
                                     .installation = {.query_time_limit = kQueryTime,
                                                      .mail = {.timeout = std::chrono::milliseconds(10000),
                                                               .page_wait = std::chrono::milliseconds(20000)}},
                                     .host = options});
    if (pinned != nullptr) {
      cpu_set_t rest;
      CPU_XOR(&rest, &all, pinned);
      if (CPU_COUNT(&rest) == 0) rest = all;
      ::pthread_setaffinity_np(::pthread_self(), sizeof rest, &rest);
    }
    slow_section_ = SlowSection();
    watcher_ = std::make_unique<Browser>(served_->Port());
    testing_support::SignIn(*watcher_, "watcher", kPassword);
    for (int n = 0; n < kMostMembers; ++n) {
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

  // A body section of a recursive count that runs about kSlowSectionTime here: timed on the
  // served copy at a tenth of it, then scaled.
  std::string SlowSection() {
    const auto query = [](long long count) {
      return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " + std::to_string(count) +
             ") SELECT count(*) AS Result1 FROM c";
    };
    db::Connection connection = served_->Connect();
    long long count = 10000;
    Clock::duration taken{};
    for (;; count *= 2) {
      const auto start = Clock::now();
      connection.Execute(query(count)).Close();
      taken = Clock::now() - start;
      if (taken >= kSlowSectionTime / 10) break;
    }
    connection.Close();
    const double scale = std::chrono::duration<double>(kSlowSectionTime) / taken;
    std::printf("slow section: a count to %lld (%.0f ms for %lld here)\n",
                static_cast<long long>(static_cast<double>(count) * scale), Milliseconds(taken), count);
    return "{" + query(static_cast<long long>(static_cast<double>(count) * scale)) + "}";
  }

  void Run(const Phase& phase, int seconds, Figures& figures) {
    {
      db::Connection connection = served_->Connect();
      connection.Execute(
          "UPDATE Mail_Configuration SET Subject = ?, Body = ? WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
          std::string(phase.section ? kSectionSubject : "Booking"),
          std::string("New booking ") + (phase.slow ? slow_section_ : ""));
      connection.Execute("UPDATE Mail_Settings SET Menuitem1 = ?", std::string(phase.notice ? "I" : ""));
      connection.Close();
    }
    sink_.SetLoginDelay(phase.slow_relay ? kSlowLogin : std::chrono::milliseconds(0));
    const std::size_t queued_before = MailFiles(served_->QueueDir()) + sink_.Messages().size();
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
    std::vector<std::string> notes;  // of the bookings answered as stored
    std::atomic<bool> done{false};
    std::vector<std::thread> booking;
    booking.emplace_back([&] {
      while (!done) {
        const auto start = Clock::now();
        watcher_->Get("/home.asp");
        const double took = Milliseconds(Clock::now() - start);
        std::lock_guard lock(mutex);
        figures.home.push_back(took);
      }
    });
    for (int n = 0; n < phase.members; ++n) {
      booking.emplace_back([&, n] {
        Browser& member = *members_[static_cast<std::size_t>(n)];
        testing_support::ServedForm& form = forms_[static_cast<std::size_t>(n)];
        while (!done) {
          // A slot of its own: each booking is stored, none queued.
          const long long slot = member_slots_[static_cast<std::size_t>(n)]++;
          testing_support::SetOwnSlot(form, n, slot);
          form.Set("Notes", "note " + std::to_string(n) + "-" + std::to_string(slot));
          const auto start = Clock::now();
          const bool stored =
              testing_support::BookingStored(testing_support::PostFrom(member, form, "/reservation_add.asp"));
          const double took = Milliseconds(Clock::now() - start);
          std::lock_guard lock(mutex);
          if (stored) {
            ++figures.stored;
            figures.times.push_back(took);
            notes.push_back(form.Value("Notes"));
          } else {
            ++figures.refused;
          }
        }
      });
    }
    const long long stored_before = figures.stored;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    done = true;
    for (std::thread& thread : booking) thread.join();
    figures.loads.push_back(bench::OneMinuteLoad());
    stop = true;
    for (std::thread& thread : reporting) thread.join();
    // The notices that the club's worker finishes after their pages answered.
    const auto ended = Clock::now();
    const auto queued = [&] {
      return static_cast<long long>(MailFiles(served_->QueueDir()) + sink_.Messages().size() - queued_before);
    };
    const auto noticed = [&] {
      return queued() + static_cast<long long>(MailFiles(served_->QueueDir() / "failed") - kept_before);
    };
    const long long expected = phase.notice ? figures.stored - stored_before : 0;
    while (noticed() < expected && Clock::now() - ended < kLongestDrain)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (noticed() < expected) figures.drained = 0;
    figures.drain = std::max(figures.drain, std::chrono::duration<double>(Clock::now() - ended).count());
    figures.queued += queued();
    figures.kept += static_cast<long long>(MailFiles(served_->QueueDir() / "failed") - kept_before);
    if (phase.section) figures.unnamed += Unnamed(notes);
  }

  // The bookings (by their notes) whose note no queued mail's subject names: their mails named
  // another booking.
  long long Unnamed(const std::vector<std::string>& notes) const {
    std::set<std::string> named;
    const platform::mail::MailQueueFolder folder(served_->QueueDir(), served_->SecretKey());
    for (const fs::path& file : folder.List()) {
      const std::string data = folder.Read(file).mail.data;
      const std::size_t at = data.find("\r\nSubject: Booking ");
      if (at == std::string::npos) continue;
      const std::size_t from = at + 19;
      named.insert(data.substr(from, data.find("\r\n", from) - from));
    }
    for (const testing_support::ReceivedMail& mail : sink_.Messages()) {
      if (mail.subject.starts_with("Booking ")) named.insert(mail.subject.substr(8));
    }
    return std::count_if(notes.begin(), notes.end(), [&](const std::string& note) { return !named.contains(note); });
  }

 private:
  testing_support::SmtpSink sink_;  // the relay: the local one, and the host rows' SMTP server
  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::vector<std::unique_ptr<Browser>> members_;
  std::vector<testing_support::ServedForm> forms_;
  std::vector<std::unique_ptr<Browser>> reporters_;
  std::vector<std::string> report_posts_;
  std::unique_ptr<Browser> watcher_;
  std::string slow_section_;
  std::array<long long, kMostMembers> member_slots_{};  // each member's next slot
};

void Measure(const char* what, const cpu_set_t* pinned, int seconds, int rounds, const std::string& way) {
  const Phase phases[] = {{"quiet", 0, false, false, 0},
                          {"no notice", 8, false, false, 0, false},
                          {"plain notice", 8, false, false, 0},
                          {"section", 8, true, false, 0},
                          {"plain, slow relay", 8, false, false, 0, true, true},
                          {"section, slow relay", 8, true, false, 0, true, true},
                          {"section + reporter x4", 8, true, false, 4},
                          {"slow section x8", 8, true, true, 0},
                          {"slow section x16", 16, true, true, 0}};
  std::map<std::string, Figures> figures;
  {
    NoticeRun run(pinned, way);
    for (int round = 0; round < rounds; ++round) {
      for (const Phase& phase : phases) run.Run(phase, seconds, figures[phase.name]);
    }
  }
  std::printf("\n%s, mail way %s (%d rounds of %d s per phase)\n", what, way.c_str(), rounds, seconds);
  std::printf("%-22s %6s %6s %5s %5s %7s %7s %8s %8s %8s %8s %7s %7s %7s %s\n", "phase", "stored", "queued", "kept",
              "drop", "refused", "unnamed", "book p50", "book p99", "home p50", "home p99", "p50/q", "p99/q", "drain s",
              "load average (1 min, at each end)");
  const Figures& quiet = figures["quiet"];
  for (const Phase& phase : phases) {
    const Figures& kind = figures[phase.name];
    std::string loads;
    for (const double load : kind.loads) loads += (loads.empty() ? "" : " ") + std::to_string(load).substr(0, 5);
    const double home50 = bench::Quantile(kind.home, 0.5);
    const double home99 = bench::Quantile(kind.home, 0.99);
    std::printf("%-22s %6lld %6lld %5lld %5lld %7lld %7lld %8.2f %8.2f %8.2f %8.2f %7.2f %7.2f %6.1f%s %s\n",
                phase.name, kind.stored, kind.queued, kind.kept,
                phase.notice ? kind.stored - kind.queued - kind.kept : 0, kind.refused, kind.unnamed,
                bench::Quantile(kind.times, 0.5), bench::Quantile(kind.times, 0.99), home50, home99,
                home50 / std::max(bench::Quantile(quiet.home, 0.5), 1e-9),
                home99 / std::max(bench::Quantile(quiet.home, 0.99), 1e-9), kind.drain, kind.drained ? " " : "+",
                loads.c_str());
  }
  std::printf(
      "(drain s: the longest wait after a phase for its last notices; \"+\": some never came; unnamed: "
      "bookings whose note no mail names, their mails naming another booking)\n");
  const double section50 = bench::Quantile(figures["section"].times, 0.5);
  std::printf(
      "booking with a notice whose section runs at once, p50 to the booking without a notice: %.2f, to "
      "the one with a notice without a section: %.2f\n",
      section50 / std::max(bench::Quantile(figures["no notice"].times, 0.5), 1e-9),
      section50 / std::max(bench::Quantile(figures["plain notice"].times, 0.5), 1e-9));
  std::printf("the same with the slow relay (%lld ms to let a client in): %.2f to the booking without a notice\n",
              static_cast<long long>(kSlowLogin.count()),
              bench::Quantile(figures["section, slow relay"].times, 0.5) /
                  std::max(bench::Quantile(figures["no notice"].times, 0.5), 1e-9));
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  const auto pair = bench::UsablePair(argc > 3 ? std::atoi(argv[3]) : 0);
  const std::string way = argc > 4 ? argv[4] : "ChilkatSmtpQ";
  std::printf("processors usable: %d; load average at start %.2f\n", bench::UsableProcessors(), bench::OneMinuteLoad());
  if (!pair) {
    Measure("server on every usable processor", nullptr, seconds, rounds, way);
  } else {
    const std::string what = "server on processors " + pair->names;
    Measure(what.c_str(), &pair->set, seconds, rounds, way);
  }
  std::printf("\nload average at the end %.2f\n", bench::OneMinuteLoad());
  return 0;
}
