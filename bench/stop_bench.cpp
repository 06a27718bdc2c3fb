// bench/stop_bench.cpp: how long a clean stop takes of a real `pelko serve` that has just served
// many bookings, and what it leaves: the write-ahead log beside the file, and whether the file
// copied alone holds every booking.
//
// For each pelko binary named (default: this build's), `init` makes a site in a folder of its own
// (the booking club of the load runs: eight members), `serve` runs it on the processors given
// (taskset), and eight members post the served booking form back to back from this process, each
// a slot of its own, until the bookings stored reach the count; then SIGTERM, and the time until
// the process has ended. Prints per binary the bookings, their rate, the log's size before and
// after the stop, the stop's time, the bookings the stock sqlite3 tool counts in the file copied
// alone, and the load average. Usage: stop_bench [bookings (default 50000)] [server CPUs (default
// 0,1)] [pelko binary ...]. Run it pinned to the client processors (taskset -c 2,3 stop_bench).
// Measures and prints; never fails.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "machine.h"
#include "platform/config/installation_settings.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/other_program.h"
#include "support/page_kit.h"
#include "support/pelko_command.h"
#include "support/served_form.h"
#include "support/site_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::Browser;

constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kMembers = 8;

double Seconds(Clock::duration time) { return std::chrono::duration<double>(time).count(); }

std::uintmax_t LogBytes(const fs::path& database) {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(database.string() + "-wal", missing);
  return missing ? 0 : size;
}

// `binary serve` on `cpus` (taskset), its standard output read until its "listening" line.
class Server {
 public:
  Server(const std::string& binary, const std::string& cpus, const fs::path& config, const fs::path& site) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"taskset",       "-c",     cpus,          binary,   "serve", "--config",
                                     config.string(), "--site", site.string(), "--port", "0"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "taskset", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
    if (spawned != 0) throw std::runtime_error("spawn failed");
    std::string line;
    char c;
    while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
    std::smatch match;
    if (std::regex_search(line, match, std::regex(R"(:(\d+)/$)"))) port_ = std::stoi(match[1].str());
  }
  ~Server() {
    if (pid_ > 0) Stop();
    ::close(out_);
  }
  int Port() const { return port_; }
  // SIGTERM, then the seconds until the process has ended; its exit status.
  std::pair<double, int> Stop() {
    const auto start = Clock::now();
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return {Seconds(Clock::now() - start), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  int port_ = 0;
};

// Eight members post the booking form back to back, each a slot of its own, until `bookings` are
// stored; gives how many were stored (a refused one is counted apart).
long long Book(int port, long long bookings, long long& refused) {
  std::vector<std::unique_ptr<Browser>> members;
  std::vector<testing_support::ServedForm> forms;
  for (int n = 0; n < kMembers; ++n) {
    members.push_back(std::make_unique<Browser>(port));
    testing_support::SignIn(*members.back(), "m" + std::to_string(n), kPassword);
    forms.push_back(testing_support::BookingForm(*members.back(), "/reservation_add.asp?date=3/4/2031&day_time=10:00",
                                                 "D-EABC; C172", "Flight"));
  }
  std::atomic<long long> stored{0};
  std::atomic<long long> failed{0};
  std::vector<std::thread> threads;
  for (int n = 0; n < kMembers; ++n) {
    threads.emplace_back([&, n] {
      Browser& member = *members[static_cast<std::size_t>(n)];
      testing_support::ServedForm& form = forms[static_cast<std::size_t>(n)];
      // Each member books its own hour of the day, a quarter of it at a time, from 2027 on.
      for (long long slot = 0; stored < bookings; ++slot) {
        const long long day = slot / 4;
        const auto quarter = static_cast<std::size_t>(slot % 4);
        for (const char* end : {"Start", "End"}) {
          form.Set(std::string("Date_Day_") + end, std::to_string(1 + day % 28));
          form.Set(std::string("Date_Month_") + end, std::to_string(1 + (day / 28) % 12));
          form.Set(std::string("Date_Year_") + end, std::to_string(2027 + day / 336));
        }
        constexpr const char* kQuarters[] = {"00", "15", "30", "45", "00"};
        form.Set("Time_Hour_Start", std::to_string(6 + n));
        form.Set("Time_Minute_Start", kQuarters[quarter]);
        form.Set("Time_Hour_End", std::to_string(quarter == 3 ? 7 + n : 6 + n));
        form.Set("Time_Minute_End", kQuarters[quarter + 1]);
        const testing_support::HttpReply reply = member.Post("/reservation_add_reply.asp", form.Body(),
                                                             {{"Referer", member.Address("/reservation_add.asp")}});
        const bool ok = (reply.status == 200 && reply.body.find("Your reservation is stored.") != std::string::npos) ||
                        (reply.status == 302 && reply.Header("Location").starts_with("reservation_check_date.asp"));
        ++(ok ? stored : failed);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  refused = failed;
  return stored;
}

void Measure(const std::string& binary, long long bookings, const std::string& cpus) {
  const fs::path dir = fs::temp_directory_path() / ("stop_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "site");
  testing_support::CopySiteFiles(dir / "site", {"default.asp", "login.asp", "home.asp", "reservation_add.asp",
                                                "reservation_add_reply.asp", "reservation_check_date.asp"});
  const fs::path config = dir / "pelko.conf";
  testing_support::RunPelko("init --config '" + config.string() + "' --site '" + (dir / "site").string() + "'");
  platform::UpdateInstallationSetting(config, "request_log", "off");
  const fs::path database = dir / "site" / "database" / "Reservation.mdb";
  {
    db::Connection connection;
    connection.OpenFile(database);
    connection.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0");
    testing_support::AddBookingClub(connection, kMembers, kPassword);
    connection.Close();
    db::CloseAllFiles();
  }
  Server server(binary, cpus, config, dir / "site");
  const auto start = Clock::now();
  long long refused = 0;
  const long long stored = Book(server.Port(), bookings, refused);
  const double booking = Seconds(Clock::now() - start);
  const std::uintmax_t log_before = LogBytes(database);
  const std::string load = bench::LoadAverage();
  const auto [stop, status] = server.Stop();
  const std::uintmax_t log_after = LogBytes(database);
  fs::create_directories(dir / "copy");
  fs::copy_file(database, dir / "copy" / "Reservation.mdb");
  const std::string copied =
      testing_support::SqliteTool(dir / "copy" / "Reservation.mdb", "SELECT count(*) FROM Reservations");
  std::printf("%s\n  bookings stored %lld (refused %lld) in %.1f s, %.0f a second\n", binary.c_str(), stored, refused,
              booking, static_cast<double>(stored) / booking);
  std::printf("  stop (SIGTERM to exit, status %d): %.3f s; log %ju bytes before, %ju after\n", status, stop,
              log_before, log_after);
  std::printf("  the file copied alone holds %s bookings; load average %s at the stop, %s after\n", copied.c_str(),
              load.c_str(), bench::LoadAverage().c_str());
  std::fflush(stdout);
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const long long bookings = argc > 1 ? std::atoll(argv[1]) : 50000;
  const std::string cpus = argc > 2 ? argv[2] : "0,1";
  std::vector<std::string> binaries;
  for (int i = 3; i < argc; ++i) binaries.emplace_back(argv[i]);
  if (binaries.empty()) binaries.emplace_back(PELKO_BINARY);
  std::printf("stop of a served site after %lld bookings (server on CPUs %s, 8 members back to back)\n", bookings,
              cpus.c_str());
  for (const std::string& binary : binaries) Measure(binary, bookings, cpus);
  return 0;
}
