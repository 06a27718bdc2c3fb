// bench/signin_attack_bench.cpp: sign-ins with the right password while strangers post wrong ones
// for the same id, and another member's home page during a storm of sign-ins.
//
// Serves a copy of the site (the real host in-process, its threads and the password hashes pinned
// to three processors, the clients on the others). The attack: ten threads post wrong passwords
// for one id in a loop, from 127.0.0.1 and then (another id) from five addresses; once the
// strangers hold the id and their addresses at the longest wait, that id's owner from a stranger's
// address and from another, and a member without failures behind a stranger's address, each sign
// in ten times with the right password; printed: how many within the longest wait and a second,
// their median and slowest time, and the strangers' posts per second. The storm: a member fetches
// home.asp on one connection while twelve others sign in, open home and sign out in a loop, in
// phases that alternate with quiet ones of the same length; printed: the median and 99th
// percentile of each phase kind and the storm's ratio to the quiet phases, with sign-ins per
// second. The load average is printed with every figure. Usage: signin_attack_bench [seconds per
// storm phase (default 4)] [rounds (default 3)] [first processor of the pinned three (default:
// the first usable)] [all, attack or storm (default all)]. Measures and prints; never fails.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/installation.h"
#include "machine.h"
#include "platform/value/ascii.h"
#include "session/sign_in_throttle.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Browser;
using testing_support::HttpReply;
using namespace std::chrono_literals;

constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kStrangers = 10;
constexpr int kStormMembers = 12;
constexpr int kSignInsEach = 10;

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

double At(std::vector<double> times, double q) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
}

// Whether the sign-in of `id` with `password` from `from` was taken.
bool SignsIn(int port, const std::string& from, const std::string& id, const std::string& password) {
  Browser browser(port, from);
  return testing_support::SignIn(browser, id, password).Header("Location") == "home.asp?origin=login";
}

class AttackRun {
 public:
  explicit AttackRun(const cpu_set_t& pinned) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    // Pinned before the first hash: the hash gate's threads and its places follow the three.
    ::pthread_setaffinity_np(::pthread_self(), sizeof pinned, &pinned);
    std::vector<std::string> logins = {"m05", "m06", "m07", "m08", "reader"};
    for (int i = 0; i < kStormMembers; ++i) logins.push_back("s" + std::to_string(i));
    for (const std::string& login : logins) {
      AddUser(site_, {.login_id = login, .firstname = login, .group = "Member", .password = kPassword});
    }
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "signin-attack",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "logout.asp"});
    cpu_set_t rest;
    CPU_XOR(&rest, &all, &pinned);
    if (CPU_COUNT(&rest) == 0) rest = all;
    ::pthread_setaffinity_np(::pthread_self(), sizeof rest, &rest);
    pelko::UseInstallation({.settings_file = served_->SettingsFile()});
  }

  int Port() const { return served_->Port(); }

  // Strangers post wrong passwords for `id` from `addresses`; then each of `who` signs in.
  void Attack(const char* what, const std::string& id, const std::vector<std::string>& addresses,
              const std::vector<std::pair<std::string, std::string>>& who) {
    std::atomic<bool> stop = false;
    std::atomic<int> posts = 0;
    std::vector<std::thread> strangers;
    for (int t = 0; t < kStrangers; ++t) {
      strangers.emplace_back([&, from = addresses[static_cast<std::size_t>(t) % addresses.size()]] {
        while (!stop) {
          try {
            SignsIn(Port(), from, id, "guess " + std::to_string(++posts));
          } catch (const std::exception&) {
          }
        }
      });
    }
    const auto longest = pelko::SignInThrottle::kLongestWait;
    const auto until = Clock::now() + 60s;
    while (pelko::SharedSignInThrottle().Delay("nobody-yet", addresses.front()) < longest && Clock::now() < until) {
      std::this_thread::sleep_for(50ms);
    }
    const auto measured_from = Clock::now();
    const int posts_before = posts;
    std::printf("%s: %d strangers posting wrong passwords for %s (warmed up, load %s)\n", what, kStrangers, id.c_str(),
                bench::LoadAverage().c_str());
    for (const auto& [from, login] : who) {
      std::vector<double> times;
      int within = 0;
      int taken = 0;
      for (int i = 0; i < kSignInsEach; ++i) {
        const auto start = Clock::now();
        const bool ok = SignsIn(Port(), from, login, kPassword);
        const auto took = Clock::now() - start;
        times.push_back(Milliseconds(took));
        taken += ok ? 1 : 0;
        within += ok && took < longest + 1s ? 1 : 0;
      }
      std::printf(
          "  %-7s from %-11s right password: %d of %d taken, %d within %.0f s + 1 s; median %.1f ms, "
          "slowest %.1f ms (load %s)\n",
          login.c_str(), from.c_str(), taken, kSignInsEach, within, std::chrono::duration<double>(longest).count(),
          At(times, 0.5), At(times, 1.0), bench::LoadAverage().c_str());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - measured_from).count();
    std::printf("  strangers: %.1f posts per second while measured (%d in %.1f s)\n", (posts - posts_before) / seconds,
                posts - posts_before, seconds);
    stop = true;
    std::printf("  (waiting for the strangers' held answers to end)\n");
    for (std::thread& stranger : strangers) stranger.join();
  }

  // One phase of `seconds`: the reader's home page times, with or without the storm.
  std::vector<double> Phase(bool storm, int seconds, int& sign_ins) {
    std::atomic<bool> stop = false;
    std::atomic<int> done = 0;
    std::vector<std::thread> members;
    if (storm) {
      for (int i = 0; i < kStormMembers; ++i) {
        members.emplace_back([&, i] {
          Browser member(Port(), "127.0.0.4");
          while (!stop) {
            try {
              if (testing_support::SignIn(member, "s" + std::to_string(i), kPassword).status == 302) ++done;
              member.Get("/home.asp?origin=login");
              member.Get("/logout.asp");
            } catch (const std::exception&) {
            }
          }
        });
      }
    }
    Browser reader(Port(), "127.0.0.3");
    testing_support::SignIn(reader, "reader", kPassword);
    const std::vector<std::pair<std::string, std::string>> cookie = {{"Cookie", reader.Cookie()}};
    if (!shown_home_) {
      const HttpReply home = reader.Get("/home.asp");
      std::printf("the reader's home.asp: status %d, %zu bytes%s\n", home.status, home.body.size(),
                  home.body.find("Sign out") != std::string::npos ? ", signed in" : "");
      shown_home_ = true;
    }
    std::vector<double> times;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    std::unique_ptr<testing_support::HttpConnection> connection;
    while (Clock::now() < until) {
      try {
        // A keep-alive connection, opened again when the host ends it (its requests' bound).
        if (!connection) connection = std::make_unique<testing_support::HttpConnection>(Port(), "127.0.0.3");
        const auto start = Clock::now();
        const HttpReply reply = connection->Get("/home.asp", cookie);
        if (reply.status == 200) times.push_back(Milliseconds(Clock::now() - start));
        if (platform::SameIgnoringCase(reply.Header("Connection"), "close")) connection.reset();
      } catch (const std::exception&) {
        connection.reset();
      }
    }
    stop = true;
    for (std::thread& member : members) member.join();
    sign_ins += done;
    return times;
  }

 private:
  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  bool shown_home_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 4;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  cpu_set_t usable;
  CPU_ZERO(&usable);
  ::sched_getaffinity(0, sizeof usable, &usable);
  int first = argc > 3 ? std::atoi(argv[3]) : -1;
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&pinned) < 3; ++cpu) {
    if (CPU_ISSET(cpu, &usable) && cpu >= first) CPU_SET(cpu, &pinned);
  }
  std::printf("server on 3 pinned processors");
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &pinned)) std::printf(" %d", cpu);
  }
  std::printf(", clients on the others; load %s\n", bench::LoadAverage().c_str());

  const std::string parts = argc > 4 ? argv[4] : "all";
  AttackRun run(pinned);
  if (parts != "storm") {
    run.Attack("from one address", "m05", {"127.0.0.1"},
               {{"127.0.0.1", "m05"}, {"127.0.0.2", "m05"}, {"127.0.0.1", "m06"}});
    run.Attack("from five addresses", "m07", {"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"},
               {{"127.0.0.11", "m07"}, {"127.0.0.2", "m07"}, {"127.0.0.11", "m08"}});
  }
  if (parts == "attack") return 0;

  std::vector<double> quiet;
  std::vector<double> storm;
  int sign_ins = 0;
  int quiet_sign_ins = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::vector<double> q = run.Phase(false, seconds, quiet_sign_ins);
    quiet.insert(quiet.end(), q.begin(), q.end());
    const std::vector<double> s = run.Phase(true, seconds, sign_ins);
    storm.insert(storm.end(), s.begin(), s.end());
    std::printf("round %d: quiet home p50 %.2f ms p99 %.2f ms; storm home p50 %.2f ms p99 %.2f ms (load %s)\n",
                round + 1, At(q, 0.5), At(q, 0.99), At(s, 0.5), At(s, 0.99), bench::LoadAverage().c_str());
  }
  const double q50 = At(quiet, 0.5), q99 = At(quiet, 0.99), s50 = At(storm, 0.5), s99 = At(storm, 0.99);
  std::printf(
      "home.asp beside %d members signing in (%.1f sign-ins per second): p50 %.2f ms vs %.2f ms quiet "
      "(%.2fx), p99 %.2f ms vs %.2f ms quiet (%.2fx); %zu and %zu pages (load %s)\n",
      kStormMembers, sign_ins / static_cast<double>(rounds * seconds), s50, q50, q50 > 0 ? s50 / q50 : 0.0, s99, q99,
      q99 > 0 ? s99 / q99 : 0.0, storm.size(), quiet.size(), bench::LoadAverage().c_str());
  return 0;
}
