// bench/stop_bench.cpp: how long a clean stop takes of a real `pelko serve` while members book,
// and what it leaves: the bookings stored whose members got no answer, the write-ahead log beside
// the file, and whether the file copied alone holds every booking.
//
// For each pelko binary named (default: this build's), `init` makes a site in a folder of its own
// (the booking club of the load runs: eight members), `serve` runs it on the processors given,
// and eight members post the served booking form back to back from this process, each a slot of
// its own; once the bookings stored reach the count, SIGTERM while they book on, and the time
// until the process has ended (within the drain time and a second, where the stop lets the
// requests in flight finish). Once for a club without notices, and once (a quarter of the
// bookings) with the club's notices on, each booking's answer waiting for its notice, composed by
// the club's worker. Prints per binary the bookings, their rate, the log's size before
// and after the stop, the stop's time, the bookings the stock sqlite3 tool counts in the file
// copied alone and how many of them no member was told of, and the load average. Usage:
// stop_bench [bookings (default 50000)] [server CPUs (default 0,1)] [pelko binary ...]. Run it
// pinned to the client processors (taskset -c 2,3 stop_bench). Measures and prints; never fails.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "machine.h"
#include "platform/config/installation_settings.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/other_program.h"
#include "support/page_kit.h"
#include "support/serve_process.h"
#include "support/served_form.h"
#include "support/site_server.h"
#include "support/slow_query.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::Browser;

constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kMembers = 8;
constexpr int kDrainSeconds = 5;  // the setting's default

double Seconds(Clock::duration time) { return std::chrono::duration<double>(time).count(); }

std::uintmax_t LogBytes(const fs::path& database) {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(database.string() + "-wal", missing);
  return missing ? 0 : size;
}

// `binary serve` of the site on the processors `cpus` (the child takes this process's processors
// as it starts, which are set back after).
std::unique_ptr<testing_support::ServeProcess> StartServer(const std::string& binary, const cpu_set_t& cpus,
                                                           const fs::path& config, const fs::path& site) {
  cpu_set_t own;
  ::sched_getaffinity(0, sizeof own, &own);
  ::sched_setaffinity(0, sizeof cpus, &cpus);
  auto server = std::make_unique<testing_support::ServeProcess>(
      std::vector<std::string>{"--config", config.string(), "--site", site.string(), "--port", "0"}, "", binary);
  ::sched_setaffinity(0, sizeof own, &own);
  return server;
}

// Eight members post the booking form back to back, each a slot of his own, until the server
// answers no more (it refuses new connections once its stop has begun); counts the bookings they
// were told are stored and the posts answered otherwise.
class Members {
 public:
  explicit Members(int port) {
    for (int n = 0; n < kMembers; ++n) {
      browsers_.push_back(std::make_unique<Browser>(port));
      testing_support::SignIn(*browsers_.back(), "m" + std::to_string(n), kPassword);
      forms_.push_back(testing_support::BookingForm(*browsers_.back(),
                                                    "/reservation_add.asp?date=3/4/2031&day_time=10:00", "D-EABC; C172",
                                                    "Flight"));
    }
    for (int n = 0; n < kMembers; ++n) threads_.emplace_back([this, n] { Book(n); });
  }
  ~Members() { Join(); }
  void Join() {
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }
  long long Stored() const { return stored_; }
  long long Refused() const { return refused_; }
  bool AllEnded() const { return ended_ == kMembers; }

 private:
  void Book(int n) {
    Browser& member = *browsers_[static_cast<std::size_t>(n)];
    testing_support::ServedForm& form = forms_[static_cast<std::size_t>(n)];
    for (long long slot = 0;; ++slot) {
      testing_support::SetOwnSlot(form, n, slot);
      testing_support::HttpReply reply;
      try {
        reply = member.Post("/reservation_add_reply.asp", form.Body(),
                            {{"Referer", member.Address("/reservation_add.asp")}});
      } catch (const std::exception&) {
        ++ended_;
        return;  // the stop: no answer any more
      }
      ++(testing_support::BookingStored(reply) ? stored_ : refused_);
    }
  }

  std::vector<std::unique_ptr<Browser>> browsers_;
  std::vector<testing_support::ServedForm> forms_;
  std::atomic<long long> stored_{0};
  std::atomic<long long> refused_{0};
  std::atomic<int> ended_{0};
  std::vector<std::thread> threads_;
};

// `notice_count`: 0 for a club without notices; else each booking's notice (which its answer
// waits for) counts to it in its body, composed by the club's worker (the club's gate has one turn).
void Measure(const std::string& binary, long long bookings, const cpu_set_t& cpus, long long notice_count) {
  const fs::path dir = fs::temp_directory_path() / ("stop_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "site");
  testing_support::CopySiteFiles(dir / "site", {"default.asp", "login.asp", "home.asp", "reservation_add.asp",
                                                "reservation_add_reply.asp", "reservation_check_date.asp"});
  const fs::path config = dir / "pelko.conf";
  // Made by the binary measured, so that each build's settings file is its own.
  const std::string init = "'" + binary + "' init --config '" + config.string() + "' --site '" +
                           (dir / "site").string() + "' >/dev/null 2>&1";
  if (std::system(init.c_str()) != 0) std::printf("%s: init failed\n", binary.c_str());
  platform::UpdateInstallationSetting(config, "request_log", "off");
  testing_support::SmtpSink sink;
  if (notice_count > 0) {
    platform::UpdateInstallationSetting(config, "local_relay_port", std::to_string(sink.Port()));
    platform::UpdateInstallationSetting(config, "user_query_limit", "1");
  }
  const fs::path database = dir / "site" / "database" / "Reservation.mdb";
  {
    db::Connection connection;
    connection.OpenFile(database);
    connection.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0");
    if (notice_count > 0) {
      connection.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS'");
      connection.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
      connection.Execute(
          "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
          "Subject = 'Booking', Body = ? WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
          "New booking {" + testing_support::CountingQuery(notice_count) + "}");
      connection.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    }
    testing_support::AddBookingClub(connection, kMembers, kPassword);
    connection.Close();
    db::CloseAllFiles();
  }
  const std::unique_ptr<testing_support::ServeProcess> server = StartServer(binary, cpus, config, dir / "site");
  const int port = testing_support::PortOf(server->FirstLine());
  const auto start = Clock::now();
  Members members(port);
  while (members.Stored() < bookings && !members.AllEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const double booking = Seconds(Clock::now() - start);
  const long long stored_before = members.Stored();
  const std::uintmax_t log_before = LogBytes(database);
  const std::string load = bench::LoadAverage();
  // The stop, while the members book on.
  const auto stopping = Clock::now();
  const int status = server->Stop().first;
  const double stop = Seconds(Clock::now() - stopping);
  members.Join();
  const long long stored = members.Stored();
  const long long refused = members.Refused();
  const std::uintmax_t log_after = LogBytes(database);
  fs::create_directories(dir / "copy");
  fs::copy_file(database, dir / "copy" / "Reservation.mdb");
  const std::string copied =
      testing_support::SqliteTool(dir / "copy" / "Reservation.mdb", "SELECT count(*) FROM Reservations");
  const long long in_file = std::atoll(copied.c_str());
  std::printf("%s, %s\n  bookings answered stored %lld (refused %lld), %lld before the stop in %.1f s, %.0f a second\n",
              binary.c_str(), notice_count > 0 ? "notices on" : "no notices", stored, refused, stored_before, booking,
              static_cast<double>(stored_before) / booking);
  std::printf(
      "  stop (SIGTERM while they book, to exit, status %d): %.3f s (drain time %d s); log %ju bytes before, "
      "%ju after\n",
      status, stop, kDrainSeconds, log_before, log_after);
  std::printf(
      "  the file copied alone holds %s bookings: %lld stored without an answer; load average %s at the stop, "
      "%s after\n",
      copied.c_str(), in_file - stored, load.c_str(), bench::LoadAverage().c_str());
  std::fflush(stdout);
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const long long bookings = argc > 1 ? std::atoll(argv[1]) : 50000;
  const std::string cpu_list = argc > 2 ? argv[2] : "0,1";
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  for (std::size_t at = 0; at < cpu_list.size();) {
    const std::size_t comma = std::min(cpu_list.find(',', at), cpu_list.size());
    CPU_SET(std::stoi(cpu_list.substr(at, comma - at)), &cpus);
    at = comma + 1;
  }
  std::vector<std::string> binaries;
  for (int i = 3; i < argc; ++i) binaries.emplace_back(argv[i]);
  if (binaries.empty()) binaries.emplace_back(PELKO_BINARY);
  std::printf("stop of a served site after %lld bookings (server on CPUs %s, 8 members back to back)\n", bookings,
              cpu_list.c_str());
  long long notice_count = 0;
  {
    testing_support::FixtureSite timing;  // a notice's body takes about 5 ms
    notice_count = testing_support::CountTaking(timing, std::chrono::milliseconds(5));
  }
  for (const long long count : {0LL, notice_count}) {
    for (const std::string& binary : binaries) Measure(binary, count > 0 ? bookings / 4 : bookings, cpus, count);
  }
  return 0;
}
