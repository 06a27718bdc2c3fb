// bench/list_bench.cpp: request rates of the reservation list for every sort key, its searches
// and deep pages, at a given number of reservations, with the statements each request runs.
//
// Fills a fixture site with the reservations asked for (20 items, 200 members, 3 events, over two
// years), serves the site's own list template with the page host in-process on loopback and
// signs in members who see every reservation ("S" on the list). For each case it prints the
// statements one request runs as the database file counts them (SQLite's statement trace: the
// page's own statements, and those the full-text index runs itself to read its segments), once
// while the list's count is kept and once on the first view after a write to Reservations (with
// that view's time); the database is made ready as serve makes every database it opens. Then it
// loads the cases with wrk in interleaved rounds (every case once per round, keep-alive clients,
// one session per client; server on the server CPUs, wrk on the client CPUs) and prints per case
// the median rate, the median p99 and the rate as a share of the start-date sort's, with the
// machine's load average at the start of each round, and at the end the list's figures as ratios
// (among them the default order's page 500 against its page 1, and page 1 with gzip accepted
// against nginx serving the same gzip bytes as a static file, on the server CPUs, in the same rounds).
// Before the rounds it prints the process's CPU time per request of page 1 and page 500 of the
// default and the name order.
// Measures and prints; never fails.
// Usage: list_bench [reservations] [clients] [rounds] [seconds per case] [server CPUs] [client CPUs]
// (CPU lists as taskset takes them, e.g. 0-1 and 2-5)
//        list_bench inprocess [reservations] [count] [gzip|plain] [page] [sort key]
// `count` requests of a page in the default order or by the sort key (Reservation_Name_Down, ...;
// page 1 unless named; with "gzip": accepting gzip) from one client after one request of it, and their time: the run to give a profiler
// (callgrind, perf); run it twice with different counts, the difference is the cost of the extra
// pages alone.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "club_rows.h"
#include "frame/data_model/seed.h"
#include "machine.h"
#include "nginx.h"
#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "wrk.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 20;
constexpr int kMembers = 200;
constexpr int kNginxPort = 18534;

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void Fill(testing_support::FixtureSite& site, int reservations) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute(
      "UPDATE Group_Rights SET Menuitem1 = 'VI', Menuitem2 = 'VSUD', Menuitem4 = 'VS', Menuitem6 = 'VS', "
      "Menuitem9 = 'VS', Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  connection.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  bench::AddClubRows(connection, kMembers, kItems, vb::Variant());
  const auto& events = bench::kClubEvents;
  bench::ClubRandom next;
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int r = 0; r < reservations; ++r) {
    const int day_of_span = static_cast<int>(static_cast<long long>(r) * 730 / reservations);
    const int year = 2025 + day_of_span / 365;
    int month = 0, day = day_of_span % 365;
    while (day >= kMonthDays[month]) day -= kMonthDays[month++];
    const int hour = 6 + next(13);
    const std::string date = std::to_string(year) + "-" + Two(month + 1) + "-" + Two(day + 1) + " ";
    const int member = next(kMembers);
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        "Member" + std::to_string(member) + ", Pilot", "m" + std::to_string(member),
        "HB-" + std::to_string(100 + next(kItems)), events[next(3)], date + Two(hour) + ":00:00",
        date + Two(std::min(hour + 1 + next(3), 23)) + ":30:00", next(10) == 0 ? 2 : 1, static_cast<double>(r));
  }
  transaction.Commit();
  // As serve does with every database it opens (its search index merged into one segment).
  data_model::EnsureSchemaScripts(connection);
  connection.Close();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Case {
  std::string name;
  std::string target;
  std::vector<double> rates;
  std::vector<double> p99s;
  bool gzip = false;   // the request accepts gzip
  bool nginx = false;  // nginx serving the saved bytes of the case before it
};

// The CPU time this process has used, user and system, in seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPUs this process may run on (those the servers it starts inherit).
std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

// The profiler's run (the usage above); `cookie` signs the requests in.
int RunInProcess(int port, const std::string& cookie, int count, bool gzip, int page, const std::string& key) {
  std::vector<std::pair<std::string, std::string>> headers = {{"Cookie", cookie}};
  if (gzip) headers.emplace_back("Accept-Encoding", "gzip");
  const std::string target =
      "/reservation_view.asp?page=" + std::to_string(page) + (key.empty() ? "" : "&orderby=" + key);
  auto connection = std::make_unique<testing_support::HttpConnection>(port);
  std::size_t bytes = connection->Get(target, headers).body.size();
  const auto started = Clock::now();
  for (int n = 1; n <= count; ++n) {
    // A new connection now and then: within the host's requests per connection.
    if (n % 500 == 0) connection = std::make_unique<testing_support::HttpConnection>(port);
    bytes = connection->Get(target, headers).body.size();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("%d requests of page %d%s%s (%zu bytes): %.3f s, %.0f us a request\n", count, page,
              key.empty() ? "" : (" by " + key).c_str(), gzip ? " with gzip" : "", bytes, seconds,
              count > 0 ? seconds * 1e6 / count : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool in_process = argc > 1 && std::string(argv[1]) == "inprocess";
  if (in_process) {
    --argc;
    ++argv;
  }
  const int reservations = argc > 1 ? std::max(100, std::atoi(argv[1])) : 50000;
  const int clients = in_process ? 1 : argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const int seconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
  const std::string server_cpus = argc > 5 ? argv[5] : "";
  const std::string client_cpus = argc > 6 ? argv[6] : "";
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  testing_support::FixtureSite site;
  const auto filled = Clock::now();
  Fill(site, reservations);
  std::printf("filled %d reservations, %d items, %d members in %.1f s\n", reservations, kItems, kMembers,
              std::chrono::duration<double>(Clock::now() - filled).count());
  testing_support::CopySiteFiles(site.Root(), {"reservation_view.asp"});
  testing_support::AddSignInHook(site.Root());
  std::vector<pelko::PageEntry> entries(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
  entries.push_back(testing_support::kSignInHookPage);
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(entries)};
  bench::PinTo(server_cpus);
  auto server = std::make_unique<testing_support::SiteServer>(site.Root(), registry);
  std::vector<std::string> cookies;
  for (int c = 0; c < clients; ++c) {
    testing_support::Browser browser(server->Port());
    testing_support::SignInThroughHook(browser, "m" + std::to_string(1 + c));
    cookies.push_back(browser.Cookie());
  }
  if (in_process) {
    return RunInProcess(server->Port(), cookies.front(), argc > 2 ? std::max(0, std::atoi(argv[2])) : 1000,
                        argc > 3 && std::string(argv[3]) == "gzip", argc > 4 ? std::max(1, std::atoi(argv[4])) : 1,
                        argc > 5 ? argv[5] : "");
  }

  std::vector<Case> cases;
  const char* keys[] = {"Date_Start_Up", "Date_Start_Down",     "Date_End_Up",
                        "Date_End_Down", "Reservation_Name_Up", "Reservation_Name_Down",
                        "Sign_Up",       "Sign_Down",           "Event_Up",
                        "Event_Down"};
  for (const char* key : keys) cases.push_back({key, std::string("/reservation_view.asp?orderby=") + key, {}, {}});
  cases.push_back({"default order", "/reservation_view.asp", {}, {}});
  cases.push_back({"search All 'ember12,'", "/reservation_view.asp?SearchWhere=All&SearchFor=ember12%2C", {}, {}});
  cases.push_back({"search All 'training'", "/reservation_view.asp?SearchWhere=All&SearchFor=training", {}, {}});
  cases.push_back(
      {"search Name 'ember7,'", "/reservation_view.asp?SearchWhere=Reservation_Name&SearchFor=ember7%2C", {}, {}});
  cases.push_back(
      {"search All '17/12/2026'", "/reservation_view.asp?SearchWhere=All&SearchFor=17%2F12%2F2026", {}, {}});
  cases.push_back(
      {"search All 'training' p500", "/reservation_view.asp?SearchWhere=All&SearchFor=training&page=500", {}, {}});
  cases.push_back({"search 'training' p500 name",
                   "/reservation_view.asp?orderby=Reservation_Name_Down&SearchWhere=All&SearchFor=training&page=500",
                   {},
                   {}});
  cases.push_back({"queue mode", "/reservation_view.asp?SearchWhere=QueueNr", {}, {}});
  cases.push_back(
      {"queue mode by name", "/reservation_view.asp?orderby=Reservation_Name_Down&SearchWhere=QueueNr", {}, {}});
  cases.push_back({"name page 1", "/reservation_view.asp?orderby=Reservation_Name_Down&page=1", {}, {}});
  cases.push_back({"name page 500", "/reservation_view.asp?orderby=Reservation_Name_Down&page=500", {}, {}});
  cases.push_back({"start page 500", "/reservation_view.asp?orderby=Date_Start_Up&page=500", {}, {}});
  cases.push_back({"default page 1", "/reservation_view.asp?page=1", {}, {}});
  cases.push_back({"default page 500", "/reservation_view.asp?page=500", {}, {}});
  // Page 1 in the default order with gzip accepted, and nginx answering the same bytes as a static
  // file, compressed at level 1 as it sends them (bench/nginx.h).
  cases.push_back({"default page 1 gzip", "/reservation_view.asp", {}, {}, true});
  cases.push_back({"nginx gzip, same bytes", "/reservation_view.html", {}, {}, true, true});

  // LIST_BENCH_BODIES=<folder>: each case's page is written there too (to compare two builds).
  const char* bodies_env = std::getenv("LIST_BENCH_BODIES");
  const std::string bodies = bodies_env ? bodies_env : "";
  std::printf("%-26s %10s %12s %14s %8s\n", "case", "statements", "after write", "after write ms", "KB");
  for (const Case& c : cases) {
    if (c.nginx) continue;
    testing_support::HttpConnection connection(server->Port());
    connection.Get(c.target, {{"Cookie", cookies.front()}});
    const long long before = db::StatementsStarted(site.DatabaseFile());
    const auto reply = connection.Get(c.target, {{"Cookie", cookies.front()}});
    const long long kept = db::StatementsStarted(site.DatabaseFile()) - before;
    // A write by any program makes the next view count its list anew.
    db::Connection writer = site.Connect();
    writer.Execute("UPDATE Reservations SET QTimer = QTimer WHERE ID = 1");
    writer.Close();
    const long long counted = db::StatementsStarted(site.DatabaseFile());
    const auto started = Clock::now();
    connection.Get(c.target, {{"Cookie", cookies.front()}});
    const double after_write_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::printf("%-26s %10lld %12lld %14.1f %8.1f\n", c.name.c_str(), kept,
                db::StatementsStarted(site.DatabaseFile()) - counted, after_write_ms,
                static_cast<double>(reply.body.size()) / 1024);
    if (!bodies.empty()) {
      std::string file = c.name + ".html";
      std::replace(file.begin(), file.end(), '/', '-');
      std::ofstream(fs::path(bodies) / file, std::ios::binary) << reply.body;
    }
  }

  // With LIST_BENCH_BODIES also every sort key with each search at pages 1, 2, 37, 500 and past
  // the end, each page once and again after a write (the same bytes are expected of every build).
  if (!bodies.empty()) {
    const char* searches[] = {"SearchWhere=All&SearchFor=training",
                              "SearchWhere=All&SearchFor=ember12%2C",
                              "SearchWhere=Reservation_Name&SearchFor=ember7%2C",
                              "SearchWhere=All&SearchFor=17%2F12%2F2026",
                              "SearchWhere=Sign&SearchFor=HB-10",
                              "SearchWhere=Event&SearchFor=a",
                              "SearchWhere=Date_Start&SearchFor=2026-0",
                              "SearchWhere=All&SearchFor=nothing+here",
                              "SearchWhere=QueueNr&SearchFor=2"};
    const char* pages[] = {"1", "2", "37", "500", "100000"};
    testing_support::HttpConnection connection(server->Port());
    int written = 0;
    for (const char* search : searches) {
      for (const char* key : keys) {
        for (const char* page : pages) {
          const std::string target =
              std::string("/reservation_view.asp?orderby=") + key + "&" + search + "&page=" + page;
          for (int view = 0; view < 2; ++view) {
            if (view == 1) {
              db::Connection writer = site.Connect();
              writer.Execute("UPDATE Reservations SET QTimer = QTimer WHERE ID = 1");
              writer.Close();
            }
            const auto reply = connection.Get(target, {{"Cookie", cookies.front()}});
            std::ofstream(fs::path(bodies) / ("matrix_" + std::to_string(written++) + ".html"), std::ios::binary)
                << reply.body;
          }
        }
      }
    }
    std::printf("%d more pages written to %s\n", written, bodies.c_str());
  }

  // The process's CPU time per request (the server runs in this process; the one client's share
  // is small), less swayed by a busy machine than a rate: the default order's and the name
  // order's page 1 and page 500, one after the other on one connection, in interleaved rounds.
  {
    const char* deep[][2] = {{"default page 1", "/reservation_view.asp?page=1"},
                             {"default page 500", "/reservation_view.asp?page=500"},
                             {"name page 1", "/reservation_view.asp?orderby=Reservation_Name_Down&page=1"},
                             {"name page 500", "/reservation_view.asp?orderby=Reservation_Name_Down&page=500"}};
    constexpr int kRequests = 200;
    constexpr int kCpuRounds = 5;
    std::map<std::string, std::vector<double>> cpu_us;
    for (int round = 0; round < kCpuRounds; ++round) {
      for (const auto& [name, target] : deep) {
        testing_support::HttpConnection connection(server->Port());  // within the host's requests per connection
        connection.Get(target, {{"Cookie", cookies.front()}});
        const double before = ProcessCpuSeconds();
        for (int r = 0; r < kRequests; ++r) connection.Get(target, {{"Cookie", cookies.front()}});
        cpu_us[name].push_back((ProcessCpuSeconds() - before) * 1e6 / kRequests);
      }
    }
    std::printf("\nCPU time per request (median of %d rounds of %d requests; load average %s)\n", kCpuRounds, kRequests,
                bench::LoadAverage().c_str());
    for (const auto& [name, target] : deep) std::printf("  %-24s %8.0f us\n", name, Median(cpu_us[name]));
    std::printf("  default page 500 / default page 1 (as rates)  %5.2f\n",
                Median(cpu_us["default page 1"]) / std::max(1.0, Median(cpu_us["default page 500"])));
    std::printf("  name page 500 / name page 1 (as rates)        %5.2f\n",
                Median(cpu_us["name page 1"]) / std::max(1.0, Median(cpu_us["name page 500"])));
  }

  const fs::path state = fs::temp_directory_path() / ("list_bench_" + std::to_string(::getpid()));
  fs::create_directories(state);
  // nginx's workers run as another user: its copies lie in a folder that all can read.
  const fs::path statics = state / "static";
  fs::create_directories(statics);
  fs::permissions(state, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(statics, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  std::unique_ptr<bench::Nginx> nginx;
  if (bench::HaveNginx()) {
    testing_support::HttpConnection connection(server->Port());
    const auto plain = connection.Get("/reservation_view.asp", {{"Cookie", cookies.front()}});
    const auto gzipped =
        connection.Get("/reservation_view.asp", {{"Cookie", cookies.front()}, {"Accept-Encoding", "gzip"}});
    std::ofstream(statics / "reservation_view.html", std::ios::binary) << plain.body;
    std::ofstream(statics / "reservation_view.html.gz", std::ios::binary) << gzipped.body;
    for (const char* file : {"reservation_view.html", "reservation_view.html.gz"}) {
      fs::permissions(statics / file, fs::perms::others_read, fs::perm_options::add);
    }
    std::printf(
        "list page 1: %zu bytes, with gzip accepted %zu bytes (%s); nginx serves the same bytes, "
        "compressing them at level 1\n",
        plain.body.size(), gzipped.body.size(), gzipped.Header("Content-Encoding").c_str());
    nginx = std::make_unique<bench::Nginx>(statics, kNginxPort, state / "nginx", AllowedCpus(), true);
  } else {
    std::puts("nginx not installed: its case is left out");
    std::erase_if(cases, [](const Case& c) { return c.nginx; });
  }
  std::string lua = "cookies = {";
  for (const std::string& cookie : cookies) lua += "\"" + cookie + "\",";
  lua +=
      "}\nlocal n = 0\nfunction setup(thread) n = n + 1; thread:set(\"id\", n) end\n"
      "function init(args) wrk.headers[\"Cookie\"] = cookies[((id - 1) % #cookies) + 1] end\n";
  std::ofstream(state / "sessions.lua") << lua;
  const std::string pin_client = client_cpus.empty() ? "" : "taskset -c " + client_cpus + " ";
  const std::string wrk_head = pin_client + "wrk --latency -t" + std::to_string(clients) + " -c" +
                               std::to_string(clients) + " -d" + std::to_string(seconds) + "s ";
  const auto wrk = [&](const Case& c) {
    const std::string gzip = c.gzip ? "-H 'Accept-Encoding: gzip' " : "";
    if (c.nginx) return wrk_head + gzip + "'http://127.0.0.1:" + std::to_string(kNginxPort) + c.target + "'";
    return wrk_head + gzip + "-s " + (state / "sessions.lua").string() +
           " 'http://127.0.0.1:" + std::to_string(server->Port()) + c.target + "'";
  };
  std::printf(
      "\n%d reservations; %d keep-alive clients (wrk), one session each; %d interleaved rounds of %d s per "
      "case; server CPUs %s, client CPUs %s\n",
      reservations, clients, rounds, seconds, server_cpus.empty() ? "any" : server_cpus.c_str(),
      client_cpus.empty() ? "any" : client_cpus.c_str());
  for (int round = 0; round < rounds; ++round) {
    std::printf("round %d, load average %s\n", round + 1, bench::LoadAverage().c_str());
    for (Case& c : cases) {
      const bench::WrkFigures figures = bench::RunWrk(wrk(c));
      c.rates.push_back(figures.requests_per_second);
      c.p99s.push_back(figures.p99_ms);
    }
  }
  const double baseline = Median(cases.front().rates);
  std::printf("\n%-26s %10s %10s %14s\n", "case (median of rounds)", "req/s", "p99 ms", "x Date_Start_Up");
  for (const Case& c : cases) {
    std::printf("%-26s %10.0f %10.1f %14.2f\n", c.name.c_str(), Median(c.rates), Median(c.p99s),
                baseline > 0 ? Median(c.rates) / baseline : 0);
  }
  // The figures: each as a ratio of medians (the page-500 cases against page 1 of their key).
  const auto rate = [&](const std::string& name) {
    for (const Case& c : cases) {
      if (c.name == name) return Median(c.rates);
    }
    return 0.0;
  };
  const auto ratio = [](double part, double whole) { return whole > 0 ? part / whole : 0; };
  double slowest_key = 0;
  double worst_p99 = 0;
  for (const Case& c : cases) {
    if (std::find(std::begin(keys), std::end(keys), c.name) != std::end(keys)) {
      slowest_key = slowest_key == 0 ? Median(c.rates) : std::min(slowest_key, Median(c.rates));
    }
    worst_p99 = std::max(worst_p99, Median(c.p99s));
  }
  std::printf("\nfigures (ratios of median rates)\n");
  std::printf("  slowest sort key / start-date sort      %6.2f\n", ratio(slowest_key, baseline));
  std::printf("  queue mode / start-date sort            %6.2f\n", ratio(rate("queue mode"), baseline));
  for (const char* search : {"search All 'ember12,'", "search All 'training'", "search All '17/12/2026'"}) {
    std::printf("  %-38s %6.2f\n", (std::string(search) + " / start-date").c_str(), ratio(rate(search), baseline));
  }
  std::printf("  search 'training' p500 / its page 1     %6.2f\n",
              ratio(rate("search All 'training' p500"), rate("search All 'training'")));
  std::printf("  same p500 by name / search page 1       %6.2f\n",
              ratio(rate("search 'training' p500 name"), rate("search All 'training'")));
  std::printf("  name page 500 / name page 1             %6.2f\n", ratio(rate("name page 500"), rate("name page 1")));
  std::printf("  start page 500 / start page 1           %6.2f\n", ratio(rate("start page 500"), baseline));
  std::printf("  default page 500 / default page 1       %6.2f\n",
              ratio(rate("default page 500"), rate("default page 1")));
  if (nginx) {
    std::printf("  default page 1 gzip / nginx gzip        %6.2f\n",
                ratio(rate("default page 1 gzip"), rate("nginx gzip, same bytes")));
  }
  std::printf("  highest median p99 of any case (ms)     %6.1f\n", worst_p99);
  std::printf("load average at the end %s\n", bench::LoadAverage().c_str());
  nginx.reset();
  server.reset();
  std::error_code ignored;
  fs::remove_all(state, ignored);
  return 0;
}
