// bench/stranger_bench.cpp: what a stranger's requests cost the server's memory and a member's pages.
//
// Serves a copy of the site from a process of its own (the real host, forked before any thread
// starts and pinned to the server's processors; the clients run in the benchmark's process on the
// others), so that the RSS printed is the server's alone. The names: 40,000 requests for distinct
// `.asp` names that do not exist (4,000 characters each, 404 each, no session) on 8 kept-alive
// connections; printed: the server's RSS before, after and 2 s after, and the growth. The networks:
// a signed-in member asks home.asp every 50 ms on a kept-alive connection while another member's
// session floods user_main.asp from 8 clients, a new connection per request, from one address and
// then from a new /24 per connection; printed: the member's home.asp p50 and p90 beside each flood
// and the ratio of the p90s, on one processor with the default page run limit and with
// `page_run_limit = 1`. The load average is printed with every figure.
// Usage: stranger_bench [names, networks or all (default all)] [seconds per flood (default 8)]
// [server processor (default the first usable)]. Measures and prints; never fails.
#include <sched.h>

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
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/site_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::HttpConnection;
using testing_support::HttpReply;

constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kNames = 40000;
constexpr std::size_t kNameLength = 4000;
constexpr int kFloodClients = 8;

double Milliseconds(Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); }

// The site's server as a process of its own on `cpu` (forked_server.h), sending its port.
class ServerProcess {
 public:
  ServerProcess(int cpu, int page_run_limit)
      : process_([cpu, page_run_limit](int link) { Serve(cpu, page_run_limit, link); }) {}

  int Port() const { return process_.What(); }
  pid_t Pid() const { return process_.Pid(); }

 private:
  static void Serve(int cpu, int page_run_limit, int link) {
    bench::PinTo(std::to_string(cpu));
    testing_support::FixtureSite site;
    for (const char* login : {"member", "flooder"})
      testing_support::AddUser(site, {.login_id = login, .password = kPassword});
    testing_support::ServedSetup setup;
    setup.host.page_run_limit = page_run_limit;
    testing_support::ServedCopy served(site.DatabaseFile(), "stranger",
                                       {"default.asp", "login.asp", "home.asp", "user_main.asp", "view_denied.asp"},
                                       setup);
    bench::ServeUntilClosed(link, served.Port());
  }

  bench::ForkedServer<int> process_;
};

void Names(int cpu) {
  ServerProcess server(cpu, 0);
  const double before = bench::ResidentMegabytes(server.Pid());
  std::atomic<int> next = 0;
  std::atomic<int> not_found = 0;
  std::vector<std::thread> clients;
  const auto start = Clock::now();
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&, c] {
      std::mt19937 random(static_cast<unsigned>(c));
      std::uniform_int_distribution<int> letter('a', 'z');
      auto connection = std::make_unique<HttpConnection>(server.Port());
      for (int i = next++; i < kNames; i = next++) {
        std::string name(kNameLength, 'x');
        for (char& ch : name) ch = static_cast<char>(letter(random));
        name.replace(0, std::to_string(i).size(), std::to_string(i));
        for (int attempt = 0; attempt < 2; ++attempt) {
          try {
            if (connection->Get("/" + name + ".asp").status == 404) ++not_found;
            break;
          } catch (const std::exception&) {  // the server closes a connection after its most requests
            connection = std::make_unique<HttpConnection>(server.Port());
          }
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double after = bench::ResidentMegabytes(server.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double later = bench::ResidentMegabytes(server.Pid());
  std::printf(
      "names: %d distinct unknown names of %zu characters in %.1f s, %d answered 404: server RSS %.1f MB "
      "before, %.1f MB after, %.1f MB 2 s later: %+.1f MB (load %s)\n",
      kNames, kNameLength, seconds, not_found.load(), before, after, later, later - before,
      bench::LoadAverage().c_str());
}

// The session cookie of `login` signed in from `from`.
std::string SignedIn(int port, const std::string& login, const std::string& from) {
  testing_support::Browser browser(port, from);
  const HttpReply reply = testing_support::SignIn(browser, login, kPassword);
  if (reply.Header("Location").find("home.asp") == std::string::npos) throw std::runtime_error(login + " not in");
  return browser.Cookie();
}

struct Times {
  double p50 = 0;
  double p90 = 0;
  long flood_pages = 0;
};

// The member's home.asp times every 50 ms for `seconds` beside the flood's clients, each page of
// theirs on a new connection from `from(n)` for their n-th.
template <class From>
Times BesideFlood(int port, const std::string& member, const std::string& flooder, double seconds, From from) {
  std::atomic<bool> stop = false;
  std::atomic<long> pages = 0;
  std::vector<std::thread> flood;
  for (int c = 0; c < kFloodClients; ++c) {
    flood.emplace_back([&, c] {
      for (long n = c; !stop; n += kFloodClients) {
        try {
          HttpConnection connection(port, from(n));
          connection.Get("/user_main.asp", {{"Cookie", flooder}, {"Connection", "close"}});
          ++pages;
        } catch (const std::exception&) {
        }
      }
    });
  }
  std::vector<double> times;
  HttpConnection reader(port, "127.0.0.2");
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const auto asked = Clock::now();
    reader.Get("/home.asp", {{"Cookie", member}});
    times.push_back(Milliseconds(Clock::now() - asked));
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(50));
  }
  stop = true;
  for (std::thread& client : flood) client.join();
  return {bench::Quantile(times, 0.5), bench::Quantile(times, 0.9), pages.load()};
}

void Networks(int cpu, double seconds) {
  for (const int limit : {0, 1}) {
    ServerProcess server(cpu, limit);
    const std::string member = SignedIn(server.Port(), "member", "127.0.0.2");
    const std::string flooder = SignedIn(server.Port(), "flooder", "127.0.0.3");
    const Times one =
        BesideFlood(server.Port(), member, flooder, seconds, [](long) { return std::string("127.0.0.3"); });
    const std::string load_one = bench::LoadAverage();
    const Times fresh = BesideFlood(server.Port(), member, flooder, seconds, [](long n) {
      const long network = 256 + n % 65000;  // 127.1.0/24 and on
      return "127." + std::to_string(network / 256) + "." + std::to_string(network % 256) + ".1";
    });
    std::printf(
        "networks, 1 processor, page_run_limit %s: member's home.asp beside the flood from one address "
        "p50 %.2f ms p90 %.2f ms (%ld flood pages, load %s); from a new /24 per connection p50 %.2f ms "
        "p90 %.2f ms (%ld flood pages, load %s): p90 %.2fx\n",
        limit == 0 ? "default" : "1", one.p50, one.p90, one.flood_pages, load_one.c_str(), fresh.p50, fresh.p90,
        fresh.flood_pages, bench::LoadAverage().c_str(), one.p90 > 0 ? fresh.p90 / one.p90 : 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 8.0;
  int cpu = argc > 3 ? std::atoi(argv[3]) : -1;
  if (cpu < 0) {
    cpu_set_t usable;
    sched_getaffinity(0, sizeof usable, &usable);
    for (cpu = 0; cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &usable); ++cpu) {
    }
  }
  // The clients on every usable processor but the server's.
  cpu_set_t clients;
  sched_getaffinity(0, sizeof clients, &clients);
  if (CPU_COUNT(&clients) > 1) CPU_CLR(cpu, &clients);
  sched_setaffinity(0, sizeof clients, &clients);  // the server processes pin themselves anew
  try {
    if (what == "names" || what == "all") Names(cpu);
    if (what == "networks" || what == "all") Networks(cpu, seconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stranger_bench: %s\n", error.what());
  }
  return 0;
}
