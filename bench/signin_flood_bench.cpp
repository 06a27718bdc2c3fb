// bench/signin_flood_bench.cpp: the site under a guessing flood, and members' sign-ins a second.
//
// Serves a copy of the site from a process of its own (the real host, forked before any thread
// starts, every server thread and the password hashes pinned to two processors; the clients run in
// the benchmark's process on the others), so that the descriptors, RSS and threads printed are the
// server's alone. The rate: 12 members sign in with the right
// password back to back on a server with nothing else to do; printed: sign-ins a second. The
// floods: kept-alive connections posting wrong passwords (for ids of their own) from 8 and from 32
// addresses, 64 each, and 200 clients over 32 addresses that give up each post after 0.3 s and post
// anew. For each: a quiet phase, then the flood, then its end; printed: a signed-in member's
// home.asp p50 and p99 in the quiet phase and during the flood, the owner's right sign-in from a
// clean address during the flood (slowest and median), one hash's time, how long after the flood's
// end home.asp is at its quiet speed, and the server's open descriptors, RSS and threads before,
// during and 10 s after. The crowd: 30 and 40 members' right sign-ins at one instant from one
// address (all in? the slowest), then a typo from there. The spelled flood: kept-alive guesses at
// a member's id from 8 addresses x 64, plain and spelled with a zero-width space; printed: the
// server's processor time per post, and the reader's home.asp p50 against quiet. The full table:
// 48 clients looking up nobody in the forgotten-password dialogue, each post from a new address,
// on a fresh server and on one whose table of the dialogue's failures per address is full
// (100,000 keys); printed: their look-ups a second, and a visitor's default.asp p50 from
// elsewhere against quiet. The clubhouse: 40 members' browsers behind one address, six kept-alive
// connections each, click every 0.5 to 2 s (home.asp on one connection, five of the site's files on
// the other five at once); printed: a click's p50 and p99 (each browser's first click, which opens
// its connections, left out) for one such browser alone (clicking every 0.1 to 0.4 s) and among
// the forty, and the clicks that lost a connection to a reset or a close, or got a 503. The load
// average is printed with every figure. Usage: signin_flood_bench [rate, floods, one flood (8, 32
// or early), crowd, spelled, table, clubhouse or all (default all but the clubhouse)] [seconds per
// phase (default 8)] [first processor of the pinned two (default the first usable)]. Measures and
// prints; never fails.
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "forked_server.h"
#include "machine.h"
#include "platform/crypto/crypto.h"
#include "platform/crypto/hash_gate.h"
#include "platform/value/address_key.h"
#include "platform/value/ascii.h"
#include "session/credentials.h"
#include "session/sign_in_throttle.h"
#include "support/guessing_flood.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"
#include "platform/value/no_copy.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Browser;
using testing_support::HttpConnection;
using testing_support::HttpReply;
using namespace std::chrono_literals;

constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kRateMembers = 12;
constexpr int kClubhouseBrowsers = 40;
constexpr int kBrowserConnections = 6;
// What a click fetches besides the page, one a connection.
constexpr const char* kClickFiles[kBrowserConnections - 1] = {"/css/site.css", "/css/home.css", "/images/logo.svg",
                                                              "/images/favicon.svg", "/scripts/calendar.js"};
constexpr int kCrowdMembers = 40;
constexpr int kFullTable = 100000;  // the dialogue's failures per address kept at most
// The members c0, c1, ...: the clubhouse's browsers and the crowd's sign-ins.
constexpr int kCMembers = kClubhouseBrowsers > kCrowdMembers ? kClubhouseBrowsers : kCrowdMembers;

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// The site's server as a process of its own (forked_server.h): the child pins itself to
// `server`, sets up the fixture site, times one hash, serves, and sends the port and the hash's
// time.
class ServerProcess {
 public:
  // `full_table`: the dialogue's table of failures per address is filled to its bound first.
  explicit ServerProcess(const cpu_set_t& server, bool full_table = false)
      : process_([&server, full_table](int link) { Serve(server, link, full_table); }) {}

  int Port() const { return process_.What().port; }
  pid_t Pid() const { return process_.Pid(); }
  double HashMs() const { return process_.What().hash_ms; }

 private:
  struct Started {
    int port = 0;
    double hash_ms = 0;
  };

  static void Serve(const cpu_set_t& server, int link, bool full_table) {
    // Pinned before the first hash and the server's threads: they keep the two processors.
    ::sched_setaffinity(0, sizeof server, &server);
    platform::PasswordHashGate();
    testing_support::FixtureSite site;
    for (const std::string& login : {std::string("owner"), std::string("reader")})
      testing_support::AddUser(site, {.login_id = login, .password = kPassword});
    for (int i = 0; i < kRateMembers; ++i)
      testing_support::AddUser(site, {.login_id = "r" + std::to_string(i), .password = kPassword});
    for (int i = 0; i < kCMembers; ++i)
      testing_support::AddUser(site, {.login_id = "c" + std::to_string(i), .password = kPassword});
    for (const char* login : {"victim", "victim2"})
      testing_support::AddUser(site, {.login_id = login, .password = kPassword});
    if (full_table) {
      for (int i = 0; i < kFullTable; ++i) {
        char address[64];
        std::snprintf(address, sizeof address, "2001:db8:%x:%x::1", i >> 16, i & 0xFFFF);
        pelko::SharedResetAttemptLimits().Failed(0, platform::AddressKey(address));
      }
    }
    const std::string hash = pelko::PasswordStoredForm(kPassword);
    testing_support::ServedCopy served(site.DatabaseFile(), "signin-flood",
                                       std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp",
                                                                               "logout.asp", "pw_reset.asp"});
    Started started;
    const auto start = Clock::now();
    platform::VerifyPassword(hash, "X");
    started.hash_ms = Milliseconds(Clock::now() - start);
    started.port = served.Port();
    bench::ServeUntilClosed(link, started);
  }

  bench::ForkedServer<Started> process_;
};

class FloodRun {
 public:
  FloodRun(const cpu_set_t& server, const cpu_set_t& clients, bool full_table = false)
      : server_(server, full_table), clients_(clients) {
    ::sched_setaffinity(0, sizeof clients, &clients);
  }

  int Port() const { return server_.Port(); }
  pid_t Pid() const { return server_.Pid(); }

  // `members` right sign-ins at one instant from one address, then a typo from there.
  void Crowd(int members) {
    const std::string from = "127.0.0." + std::to_string(40 + members % 200);
    std::vector<double> times(static_cast<std::size_t>(members), 1e9);
    std::atomic<int> in = 0;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> posts;
    for (int i = 0; i < members; ++i) {
      posts.emplace_back([&, i] {
        Browser member(Port(), from);
        const HttpReply page = member.Get("/default.asp");
        testing_support::ServedForm form = testing_support::ReadForm(page.body, "action=\"login.asp\"");
        form.Set("ID", "c" + std::to_string(i));
        form.Set("Password", kPassword);
        ++ready;
        while (!go) std::this_thread::yield();
        const auto start = Clock::now();
        const HttpReply reply =
            member.Post("/" + form.action, form.Body(), {{"Referer", member.Address("/default.asp")}});
        times[static_cast<std::size_t>(i)] = Milliseconds(Clock::now() - start);
        if (reply.Header("Location") == "home.asp?origin=login") ++in;
      });
    }
    while (ready < members) std::this_thread::sleep_for(1ms);
    go = true;
    for (std::thread& post : posts) post.join();
    Browser typo(Port(), from);
    const auto start = Clock::now();
    const std::string location = testing_support::SignIn(typo, "c0", "Cub Pilot 13").Header("Location");
    const double typo_ms = Milliseconds(Clock::now() - start);
    std::printf(
        "crowd: %d right sign-ins at one instant from one address: %d in, median %.0f ms, slowest %.0f ms; a typo "
        "from there afterwards %.0f ms (%s; one hash %.0f ms) (load %s)\n",
        members, in.load(), bench::Quantile(times, 0.5), bench::Quantile(times, 1.0), typo_ms,
        location == "default.asp?SecondTry=True" ? "answered wrong" : location.c_str(), server_.HashMs(),
        bench::LoadAverage().c_str());
  }

  // A flood of kept-alive guesses at a member's id spelled `id`: the server's processor time per
  // post, and the reader's home.asp p50 during it against `quiet_p50`.
  void Spelled(const char* what, const char* id, int seconds, double quiet_p50) {
    testing_support::GuessingFlood guesses(Port(), {what, 8, 64, 60s, true, id}, "127.0.3.", &clients_);
    std::this_thread::sleep_for(2s);
    const long posts_before = guesses.Posts();
    const double cpu_before = bench::ProcessorSeconds(server_.Pid());
    const std::vector<double> during = HomeTimes(std::chrono::seconds(seconds));
    const double cpu = bench::ProcessorSeconds(server_.Pid()) - cpu_before;
    const long posts = guesses.Posts() - posts_before;
    guesses.Stop();
    const double d50 = bench::Quantile(during, 0.5);
    std::printf("  %s: %ld posts, %.1f ms of processor time a post; home.asp p50 %.2f ms (%.2fx quiet) (load %s)\n",
                what, posts, posts > 0 ? 1000 * cpu / static_cast<double>(posts) : 0, d50,
                quiet_p50 > 0 ? d50 / quiet_p50 : 0, bench::LoadAverage().c_str());
    std::this_thread::sleep_for(3s);  // the queue drains
  }
  void SpelledFloods(int seconds) {
    Browser reader(Port(), "127.0.0.3");
    testing_support::SignIn(reader, "reader", kPassword);
    reader_cookie_ = reader.Cookie();
    const std::vector<double> quiet = HomeTimes(std::chrono::seconds(seconds));
    std::printf("spelled flood, 8 addresses x 64 kept alive: quiet home.asp p50 %.2f ms (load %s)\n",
                bench::Quantile(quiet, 0.5), bench::LoadAverage().c_str());
    Spelled("plain id \"victim\"", "victim", seconds, bench::Quantile(quiet, 0.5));
    Spelled("spelled \"vic<U+200B>tim2\"", "vic\xE2\x80\x8Btim2", seconds, bench::Quantile(quiet, 0.5));
  }

  // 48 clients looking up nobody in the dialogue, each post from a new address, for `seconds`:
  // their look-ups a second, and a visitor's default.asp p50 from elsewhere against quiet.
  void LookUps(const char* what, int seconds) {
    const auto visitor_times = [&](Clock::duration length) {
      std::vector<double> times;
      const auto start = Clock::now();
      while (Clock::now() - start < length) {
        try {
          HttpConnection visitor(Port(), "127.0.0.6");
          const auto asked = Clock::now();
          if (visitor.Get("/default.asp").status == 200) times.push_back(Milliseconds(Clock::now() - asked));
        } catch (const std::exception&) {
        }
        std::this_thread::sleep_for(20ms);
      }
      return times;
    };
    const std::vector<double> quiet = visitor_times(std::chrono::seconds(seconds) / 2);
    std::atomic<bool> stop = false;
    std::atomic<long> found_nobody = 0;
    std::atomic<long> next = 0;
    std::vector<std::thread> clients;
    const std::string referer = "http://127.0.0.1:" + std::to_string(Port()) + "/pw_reset.asp?step=1";
    for (int c = 0; c < 48; ++c) {
      clients.emplace_back([&] {
        ::sched_setaffinity(0, sizeof clients_, &clients_);
        while (!stop) {
          const long n = next++;
          const std::string from = "127." + std::to_string(1 + n / 62500) + "." + std::to_string(n / 250 % 250) + "." +
                                   std::to_string(1 + n % 250);
          try {
            HttpConnection client(Port(), from);
            const HttpReply reply =
                client.Send("POST", "/pw_reset.asp",
                            {{"Referer", referer}, {"Content-Type", "application/x-www-form-urlencoded"}},
                            "step=2&http_referer=pw_reset.asp_x&User_Info=nobody" + std::to_string(n) +
                                "%40club.example");
            if (reply.Header("Location") == "pw_reset.asp?step=1") ++found_nobody;
          } catch (const std::exception&) {
          }
        }
      });
    }
    std::this_thread::sleep_for(1s);
    const long before = found_nobody;
    const std::vector<double> during = visitor_times(std::chrono::seconds(seconds));
    const long looked_up = found_nobody - before;
    stop = true;
    for (std::thread& client : clients) client.join();
    const double q50 = bench::Quantile(quiet, 0.5), d50 = bench::Quantile(during, 0.5);
    std::printf(
        "table, %s: 48 clients looking up nobody from new addresses: %.0f look-ups a second; default.asp from "
        "elsewhere p50 %.2f ms quiet, %.2f ms during (%.2fx) (load %s)\n",
        what, looked_up / static_cast<double>(seconds), q50, d50, q50 > 0 ? d50 / q50 : 0,
        bench::LoadAverage().c_str());
  }

  void Rate(int seconds) {
    std::atomic<bool> stop = false;
    std::atomic<int> done = 0;
    std::vector<std::thread> members;
    for (int i = 0; i < kRateMembers; ++i) {
      members.emplace_back([&, i] {
        Browser member(Port(), "127.0.0.4");
        while (!stop) {
          try {
            if (testing_support::SignIn(member, "r" + std::to_string(i), kPassword).Header("Location") ==
                "home.asp?origin=login")
              ++done;
          } catch (const std::exception&) {
          }
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    for (std::thread& member : members) member.join();
    std::printf("rate: %d members signing in back to back, nothing else: %.1f sign-ins a second (load %s)\n",
                kRateMembers, done / static_cast<double>(seconds), bench::LoadAverage().c_str());
  }

  // `browsers` members' browsers behind 127.0.0.7 click for `seconds` (see the file's head); the
  // click times, and the clicks that lost a connection under their requests.
  struct Clicks {
    std::vector<double> times;
    int reset = 0;
  };
  Clicks Clubhouse(int browsers, int seconds, int least_pause_ms, int most_pause_ms) {
    std::vector<std::string> cookies;
    for (int i = 0; i < browsers; ++i) {  // each signed in from an address of its own, before
      Browser member(Port(), "127.0.3." + std::to_string(i + 1));
      testing_support::SignIn(member, "c" + std::to_string(i), kPassword);
      cookies.push_back(member.Cookie());
    }
    std::atomic<bool> stop = false;
    std::vector<Clicks> each(static_cast<std::size_t>(browsers));
    std::vector<std::thread> threads;
    for (int i = 0; i < browsers; ++i) {
      threads.emplace_back([&, i] {
        std::mt19937 random(static_cast<unsigned>(i));
        std::uniform_int_distribution<int> pause_ms(least_pause_ms, most_pause_ms);
        bool first = true;  // its connections opened: not counted
        Clicks& mine = each[static_cast<std::size_t>(i)];
        std::vector<std::unique_ptr<HttpConnection>> connections(kBrowserConnections);
        while (!stop) {
          const auto started = Clock::now();
          bool lost = false;
          try {
            for (std::size_t c = 0; c < connections.size(); ++c) {
              // A browser opens a new connection in place of one the server closed while idle.
              if (connections[c] && connections[c]->ClosedByPeer()) connections[c].reset();
              if (!connections[c]) {
                connections[c] = std::make_unique<HttpConnection>(Port(), "127.0.0.7");
                connections[c]->SetReadLimit(60s);
              }
              if (c == 0) {
                connections[c]->Write("GET", "/home.asp", {{"Cookie", cookies[static_cast<std::size_t>(i)]}});
              } else {
                connections[c]->Write("GET", kClickFiles[c - 1]);
              }
            }
            for (auto& connection : connections) {
              const HttpReply reply = connection->Read();
              if (reply.status == 503) lost = true;
              if (platform::SameIgnoringCase(reply.Header("Connection"), "close")) connection.reset();
            }
          } catch (const std::exception&) {
            lost = true;
            for (auto& connection : connections) connection.reset();
          }
          if (lost) {
            ++mine.reset;
          } else if (!first) {
            mine.times.push_back(Milliseconds(Clock::now() - started));
          }
          first = false;
          std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    for (std::thread& thread : threads) thread.join();
    Clicks all;
    for (const Clicks& one : each) {
      all.times.insert(all.times.end(), one.times.begin(), one.times.end());
      all.reset += one.reset;
    }
    return all;
  }

  void Clubhouse(int seconds) {
    const Clicks alone = Clubhouse(1, seconds, 100, 400);  // shorter pauses: enough clicks for a p99
    std::printf(
        "clubhouse: one browser alone, %d connections: click p50 %.2f ms p99 %.2f ms, %zu clicks, %d lost (load %s)\n",
        kBrowserConnections, bench::Quantile(alone.times, 0.5), bench::Quantile(alone.times, 0.99), alone.times.size(),
        alone.reset, bench::LoadAverage().c_str());
    const Clicks club = Clubhouse(kClubhouseBrowsers, seconds, 500, 2000);
    const double a50 = bench::Quantile(alone.times, 0.5), a99 = bench::Quantile(alone.times, 0.99),
                 c50 = bench::Quantile(club.times, 0.5), c99 = bench::Quantile(club.times, 0.99);
    std::printf(
        "  %d browsers x %d connections behind one address for %d s: click p50 %.2f ms (%.2fx alone) p99 %.2f ms "
        "(%.2fx), %zu clicks, %d lost to a reset, a close or a 503 (load %s)\n",
        kClubhouseBrowsers, kBrowserConnections, seconds, c50, a50 > 0 ? c50 / a50 : 0, c99, a99 > 0 ? c99 / a99 : 0,
        club.times.size(), club.reset, bench::LoadAverage().c_str());
  }

  // The reader's home.asp times on one kept-alive connection for `length`, or until `until_quiet`
  // holds for a page (then the time it took is given in `quiet_after`).
  std::vector<double> HomeTimes(Clock::duration length, double quiet_below = 0, double* quiet_after = nullptr) {
    std::vector<double> times;
    const auto start = Clock::now();
    std::unique_ptr<HttpConnection> connection;
    int quiet_in_a_row = 0;
    while (Clock::now() - start < length) {
      try {
        if (!connection) {
          connection = std::make_unique<HttpConnection>(Port(), "127.0.0.3");
          connection->SetReadLimit(60s);
        }
        const auto asked = Clock::now();
        const HttpReply reply = connection->Get("/home.asp", {{"Cookie", reader_cookie_}});
        const double ms = Milliseconds(Clock::now() - asked);
        if (reply.status == 200) times.push_back(ms);
        if (platform::SameIgnoringCase(reply.Header("Connection"), "close")) connection.reset();
        if (quiet_after && ms <= quiet_below && ++quiet_in_a_row >= 20) {
          *quiet_after = std::chrono::duration<double>(Clock::now() - start).count();
          return times;
        }
        if (ms > quiet_below) quiet_in_a_row = 0;
      } catch (const std::exception&) {
        connection.reset();
      }
    }
    return times;
  }

  void Run(const testing_support::FloodShape& flood, int seconds) {
    Browser reader(Port(), "127.0.0.3");
    testing_support::SignIn(reader, "reader", kPassword);
    reader_cookie_ = reader.Cookie();
    const std::vector<double> quiet = HomeTimes(std::chrono::seconds(seconds));
    const int fds_before = bench::OpenDescriptors(server_.Pid());
    const double rss_before = bench::ResidentMegabytes(server_.Pid());
    const int threads_before = bench::ProcessThreads(server_.Pid());
    std::printf("%s: quiet home.asp p50 %.2f ms p99 %.2f ms; %d descriptors, %.0f MB (load %s)\n", flood.what,
                bench::Quantile(quiet, 0.5), bench::Quantile(quiet, 0.99), fds_before, rss_before,
                bench::LoadAverage().c_str());

    testing_support::GuessingFlood guesses(Port(), flood, "127.0.2.", &clients_);
    std::this_thread::sleep_for(3s);  // the flood's backlog builds
    std::vector<double> owner_times;
    std::vector<double> visitor_times;
    std::thread owner([&] {
      for (int i = 0; i < 5; ++i) {
        Browser browser(Port(), "127.0.0.5");
        auto start = Clock::now();
        Browser visitor(Port(), "127.0.0.6");
        visitor.Get("/default.asp");
        visitor_times.push_back(Milliseconds(Clock::now() - start));
        start = Clock::now();
        const bool ok =
            testing_support::SignIn(browser, "owner", kPassword).Header("Location") == "home.asp?origin=login";
        owner_times.push_back(ok ? Milliseconds(Clock::now() - start) : 1e9);
        std::this_thread::sleep_for(500ms);
      }
    });
    const std::vector<double> during = HomeTimes(std::chrono::seconds(seconds));
    owner.join();
    const int fds_during = bench::OpenDescriptors(server_.Pid());
    const double rss_during = bench::ResidentMegabytes(server_.Pid());
    const int threads_during = bench::ProcessThreads(server_.Pid());
    const long posted = guesses.Posts();
    guesses.Stop();  // every client leaves at once
    const auto stopped = Clock::now();
    double quiet_after = -1;
    HomeTimes(30s, std::max(2 * bench::Quantile(quiet, 0.5), bench::Quantile(quiet, 0.99)), &quiet_after);
    while (Clock::now() - stopped < 10s) std::this_thread::sleep_for(100ms);
    const int fds_after = bench::OpenDescriptors(server_.Pid());
    const double rss_after = bench::ResidentMegabytes(server_.Pid());
    const int threads_after = bench::ProcessThreads(server_.Pid());
    const double q50 = bench::Quantile(quiet, 0.5), q99 = bench::Quantile(quiet, 0.99),
                 d50 = bench::Quantile(during, 0.5), d99 = bench::Quantile(during, 0.99);
    std::printf(
        "  during (%ld posts in all): home.asp p50 %.2f ms (%.2fx quiet) p99 %.2f ms (%.2fx), %zu pages; "
        "visitor's default.asp slowest %.1f ms (load %s)\n",
        posted, d50, q50 > 0 ? d50 / q50 : 0, d99, q99 > 0 ? d99 / q99 : 0, during.size(),
        bench::Quantile(visitor_times, 1.0), bench::LoadAverage().c_str());
    std::printf(
        "  owner's sign-in from a clean address: median %.0f ms, slowest %.0f ms (one hash %.0f ms) (load %s)\n",
        bench::Quantile(owner_times, 0.5), bench::Quantile(owner_times, 1.0), server_.HashMs(),
        bench::LoadAverage().c_str());
    std::printf(
        "  after: home.asp at quiet speed %.1f s after the end; descriptors %d before, %d during, %d 10 s after "
        "(%.2fx); RSS %.1f / %.1f / %.1f MB (%.2fx); threads %d / %d / %d (load %s)\n",
        quiet_after, fds_before, fds_during, fds_after, fds_after / static_cast<double>(fds_before), rss_before,
        rss_during, rss_after, rss_after / rss_before, threads_before, threads_during, threads_after,
        bench::LoadAverage().c_str());
  }

 private:
  ServerProcess server_;
  cpu_set_t clients_;
  std::string reader_cookie_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string parts = argc > 1 ? argv[1] : "all";
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 8;
  const int first = argc > 3 ? std::atoi(argv[3]) : 0;
  const auto pair = bench::UsablePair(first);
  if (!pair) {
    std::printf("fewer than two usable processors from %d\n", first);
    return 0;
  }
  cpu_set_t usable;
  CPU_ZERO(&usable);
  ::sched_getaffinity(0, sizeof usable, &usable);
  cpu_set_t clients;
  CPU_XOR(&clients, &usable, &pair->set);
  if (CPU_COUNT(&clients) == 0) clients = usable;
  std::printf("server on 2 pinned processors %s, clients on the others; load %s\n", pair->names.c_str(),
              bench::LoadAverage().c_str());
  FloodRun run(pair->set, clients);
  if (parts == "clubhouse") {
    run.Clubhouse(seconds);
    return 0;
  }
  if (parts == "all" || parts == "rate") run.Rate(seconds);
  if (parts == "rate") return 0;
  if (parts == "all" || parts == "crowd") {
    run.Crowd(30);
    std::this_thread::sleep_for(2s);
    run.Crowd(40);
  }
  if (parts == "crowd") return 0;
  if (parts == "all" || parts == "spelled") run.SpelledFloods(seconds);
  if (parts == "spelled") return 0;
  if (parts == "all" || parts == "table") {
    run.LookUps("below the bound (a fresh server)", seconds);
    FloodRun full(pair->set, clients, true);
    full.LookUps("at the bound (100,000 addresses kept)", seconds);
  }
  if (parts == "table") return 0;
  const bool one = parts == "8" || parts == "32" || parts == "early";
  if (!one || parts == "8") run.Run({"kept-alive guesses from 8 addresses x 64", 8, 64, 60s, true}, seconds);
  if (!one || parts == "32") run.Run({"kept-alive guesses from 32 addresses x 64", 32, 64, 60s, true}, seconds);
  if (!one || parts == "early")
    run.Run({"200 clients over 32 addresses giving up after 0.3 s", 32, 6, 300ms, false}, seconds);
  return 0;
}
