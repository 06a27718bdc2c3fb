// bench/report_share_bench.cpp: another member's home page and style sheet while one member runs
// the endless report from 16 and from 24 sessions, against the same without the reporter.
//
// Serves a copy of the site (the real host in-process, a query time limit of 2 s) to a reporter,
// a member with V on the reports item, and a second member. In each phase the second member
// fetches home.asp and css/site.css in turn on one keep-alive connection, while the reporter's
// sessions (none, 16 or 24) each post `WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM
// c) SELECT count(*) FROM c` again as soon as it is answered. The phases alternate (none, 16, 24,
// none, ...), so that a change of the machine's load falls on all alike; between them the
// reporter's last runs end unmeasured. Prints the median and 99th percentile of each address per
// phase kind, their ratio to the phase without the reporter, the reporter's runs stopped at the
// time limit and refused (did not start), and the load average. Runs the
// whole twice: the server's threads pinned to two processors (the clients on the others), and on
// every processor. Usage: report_share_bench [seconds per phase (default 4)] [rounds (default 3)]
// [first processor of the pinned pair (default: the first usable)]. Measures and prints; never
// fails.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/installation.h"
#include "machine.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Browser;
using testing_support::HttpReply;

constexpr const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c";
constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kMostSessions = 24;
constexpr std::chrono::seconds kQueryTime{2};

// The host as `serve` sets it up for a query time limit of `query_time`.
host::HostOptions HostFor(std::chrono::seconds query_time) {
  host::HostOptions options = testing_support::QuietHostOptions();
  options.user_query_seconds = static_cast<int>(query_time.count());
  return options;
}

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// The figures of one phase kind: times per address, load averages at the phases' ends, errors.
struct Figures {
  std::map<std::string, std::vector<double>> times;
  std::vector<double> loads;
  int errors = 0;
  int refused = 0;  // the reporter's posts answered "did not start"
  int stopped = 0;  // the reporter's posts answered "was stopped"
};

class ShareRun {
 public:
  // Serves the site; with `pinned`, the server's threads on those processors and the clients on
  // the rest.
  explicit ShareRun(const std::optional<cpu_set_t>& pinned) {
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    for (const char* login : {"rep", "mem"})
      AddUser(site_, {.login_id = login, .firstname = login, .group = "Member", .password = kPassword});
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    if (pinned) ::pthread_setaffinity_np(::pthread_self(), sizeof *pinned, &*pinned);
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "report-share",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "report_gen.asp",
                                                "report_gen_result.asp"},
        "", HostFor(kQueryTime));
    if (pinned) {
      cpu_set_t rest;
      CPU_XOR(&rest, &all, &*pinned);
      if (CPU_COUNT(&rest) == 0) rest = all;
      ::pthread_setaffinity_np(::pthread_self(), sizeof rest, &rest);
    }
    pelko::UseInstallation({.settings_file = served_->SettingsFile(), .query_time_limit = kQueryTime});
    member_ = std::make_unique<Browser>(served_->Port());
    testing_support::SignIn(*member_, "mem", kPassword);
    for (int i = 0; i < kMostSessions; ++i) {
      reporters_.push_back(std::make_unique<Browser>(served_->Port()));
      Browser& reporter = *reporters_.back();
      testing_support::SignIn(reporter, "rep", kPassword);
      testing_support::ServedForm form =
          testing_support::ReadForm(reporter.Get("/report_gen.asp").body, "class=\"report-form\"");
      form.Set("ReportSQL", kEndless);
      form.Set("NewReportName", "Endless");
      posts_.push_back(form.Body());
    }
  }

  // One phase of `seconds` with `sessions` of the reporter posting; adds to `figures`.
  void Phase(int sessions, int seconds, Figures& figures) {
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::atomic<int> stopped{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i) {
      threads.emplace_back([&, i] {
        Browser& reporter = *reporters_[static_cast<std::size_t>(i)];
        while (!stop) {
          const HttpReply reply = reporter.Post("/report_gen_result.asp", posts_[static_cast<std::size_t>(i)],
                                                {{"Referer", reporter.Address("/report_gen.asp")}});
          if (reply.body.find("did not start") != std::string::npos) ++refused;
          if (reply.body.find("was stopped") != std::string::npos) ++stopped;
        }
      });
    }
    if (sessions > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the reports run
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      for (const char* address : {"/home.asp", "/css/site.css"}) {
        const auto start = Clock::now();
        const HttpReply reply = member_->Get(address);
        figures.times[address].push_back(Milliseconds(Clock::now() - start));
        if (reply.status != 200) ++figures.errors;
      }
    }
    figures.loads.push_back(bench::OneMinuteLoad());
    stop = true;
    for (std::thread& thread : threads) thread.join();
    figures.refused += refused;
    figures.stopped += stopped;
  }

 private:
  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<Browser> member_;
  std::vector<std::unique_ptr<Browser>> reporters_;
  std::vector<std::string> posts_;
};

void Measure(const char* what, const std::optional<cpu_set_t>& pinned, int seconds, int rounds) {
  std::map<int, Figures> figures;
  {
    ShareRun run(pinned);
    for (int round = 0; round < rounds; ++round) {
      for (const int sessions : {0, 16, 24}) run.Phase(sessions, seconds, figures[sessions]);
    }
  }
  std::printf("\n%s (%d rounds of %d s per phase)\n", what, rounds, seconds);
  std::printf("%-9s %-14s %9s %9s %8s %8s %7s %8s %8s %s\n", "reporter", "address", "p50 ms", "p99 ms", "p50 x",
              "p99 x", "count", "stopped", "refused", "load average (1 min, at each phase's end)");
  for (const auto& [sessions, kind] : figures) {
    for (const auto& [address, times] : kind.times) {
      const std::vector<double>& base = figures[0].times[address];
      const double p50 = bench::Quantile(times, 0.5);
      const double p99 = bench::Quantile(times, 0.99);
      std::string loads;
      for (const double load : kind.loads) loads += (loads.empty() ? "" : " ") + std::to_string(load).substr(0, 5);
      std::printf("%-9d %-14s %9.2f %9.2f %8.2f %8.2f %7zu %8d %8d %s\n", sessions, address.c_str(), p50, p99,
                  p50 / std::max(bench::Quantile(base, 0.5), 1e-9), p99 / std::max(bench::Quantile(base, 0.99), 1e-9),
                  times.size(), kind.stopped, kind.refused, loads.c_str());
    }
    if (kind.errors > 0) std::printf("  %d answers were not 200\n", kind.errors);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const auto pair = bench::UsablePair(argc > 3 ? std::atoi(argv[3]) : 0);
  std::printf("processors usable: %d; load average at start %.2f\n", bench::UsableProcessors(), bench::OneMinuteLoad());
  if (pair) {
    const std::string what = "server on processors " + pair->names;
    Measure(what.c_str(), pair->set, seconds, rounds);
  }
  Measure("server on every usable processor", std::nullopt, seconds, rounds);
  std::printf("\nload average at the end %.2f\n", bench::OneMinuteLoad());
  return 0;
}
