// bench/calendar_bench.cpp: server time of the calendar's twelve views over a large database,
// the statements each view runs, and the views' request rates beside nginx serving the same bytes
// as a static file, uncompressed and gzip-compressed.
//
// Fills a fixture site with 50,000 reservations over 20 items and 200 members spread over two
// years, serves the site's own calendar template with the page host in-process on loopback,
// signs in a member who sees every reservation, and times each view: the server time (request
// sent to the first byte of the answer; the host sends a page only once it is written whole) and
// the whole request as the client sees it, p50 and p99, after every worker thread has written the
// view twice (and, with CALENDAR_BENCH_PAGES naming a folder, saves each view's body there). Then
// loads the compared views and the same bytes from Debian's nginx with wrk, side by side in
// interleaved rounds: keep-alive clients, each a wrk thread with a signed-in session of its own (a
// session serves one request at a time; nginx is asked by the same script, its cookies unread, so
// that a request costs the client the same), server and nginx on the server CPUs, wrk on the client
// CPUs; prints both rates and their ratio per round (with the server CPU time per answer: a figure
// less swayed than the rates by other work on a shared machine) and a table of the median ratios
// per view, with the load average before and after the comparison.
// Compressed, wrk sends Accept-Encoding: gzip to both, and nginx (gzip on, gzip_comp_level 1, its
// default level) compresses each answer as the host does; what each answers with that header is
// checked with curl and printed (coding and bytes on the wire). Measures and prints; never fails.
// Usage: calendar_bench [clients] [rounds] [nginx port] [runs per view] [view] [server CPUs] [client CPUs] [coding]
// view: the named view only, or the views of a list ("month_time,month_time_compact,day_time_left");
// "-" times all and compares the month by week view with nginx; "all" times and compares every
// view. When day_time_left is compared, a table gives each compared view's p99 and server CPU per
// answer beside the day view's. CPU lists as taskset takes them, e.g. 0-3 and 4-7.
// coding: plain (the default: uncompressed), gzip, or both (each view uncompressed, then gzip).
// With CALENDAR_BENCH_PAGES=<folder> each view's page is also saved there as <view>.html
// (what bench/compression_bench.cpp reads). With CALENDAR_BENCH_MEMBERS=<n> that many members
// sign in (at most 200, each his own session) and every wrk thread asks as its own share of them
// in turn, a session each request (the club's many members asking the same views); with
// CALENDAR_BENCH_KEPT_MB=<m> the kept answers get m MB (0: none kept). The process's resident
// memory (the in-process server's, wrk and nginx run apart) and what the kept answers hold are
// printed after the comparison.
//   calendar_bench serve [server CPUs]
//       fills the same site, signs in eight sessions (or CALENDAR_BENCH_MEMBERS, if more), prints
//       "port N" and a "cookie ..." line per session and serves until its standard input ends,
//       measuring nothing: so that one client (bench/serve_ab.py, with --case naming calendar
//       addresses) loads the calendars of two builds in alternated runs side by side.
//   calendar_bench changed [runs] [server CPUs] [views]
//       times each view (default: the day by time, day by item and month views; a list as for
//       [view]) as the first view after a change: before each request a reservation outside the
//       shown month is written (its counter moves, so the kept rows are read anew), beside the
//       same view with nothing written; prints the median server times.
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "club_rows.h"
#include "host/worker_pool.h"
#include "machine.h"
#include "nginx.h"
#include "pages/page_table.h"
#include "frame/counted_read.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"
#include "frame/installation.h"
#include "frame/kept_answers.h"
#include "platform/db/connection.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "wrk.h"
#include "platform/value/no_copy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReservations = 50000;
constexpr int kItems = 20;
constexpr int kMembers = 200;
// Every view's address, the view's name following.
const std::string kTarget = "/calendar.asp?month=3&year=2026&calendardate=12/3/2026&yaxis=";

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void Fill(testing_support::FixtureSite& site) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute(
      "UPDATE Group_Rights SET Menuitem1 = 'VI', Menuitem2 = 'VUD', Menuitem4 = 'VS', Menuitem6 = 'VS', "
      "Menuitem9 = 'VS', Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  bench::AddClubRows(connection, kMembers, kItems, vb::Variant("555 0101"));
  const auto& events = bench::kClubEvents;
  bench::ClubRandom next;
  for (int r = 0; r < kReservations; ++r) {
    const int day_of_span = r * 730 / kReservations;  // 2025-01-01 .. 2026-12-31
    const int year = 2025 + day_of_span / 365;
    const int day_of_year = day_of_span % 365;
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0, day = day_of_year;
    while (day >= kMonthDays[month]) day -= kMonthDays[month++];
    const int hour = 6 + next(13);
    const int length = 1 + next(3);
    const std::string date = std::to_string(year) + "-" + Two(month + 1) + "-" + Two(day + 1) + " ";
    const int member = next(kMembers);
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer, "
        "Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        "Member" + std::to_string(member) + ", Pilot", "m" + std::to_string(member),
        "HB-" + std::to_string(100 + next(kItems)), events[next(3)], date + Two(hour) + ":00:00",
        date + Two(std::min(hour + length, 23)) + ":30:00", next(10) == 0 ? 2 : 1, static_cast<double>(r),
        next(4) == 0 ? "Cross-country" : "");
  }
  transaction.Commit();
  connection.Close();
}

struct Timing {
  double server_p50_ms = 0, server_p99_ms = 0;  // request sent .. first byte of the answer
  double whole_p50_ms = 0, whole_p99_ms = 0;    // request sent .. last byte
  long long statements = 0;
  std::size_t bytes = 0;
};

struct TimedReply {
  double first_byte_ms = 0, whole_ms = 0;
  std::size_t bytes = 0;  // the whole answer, head and body
  bool ok = false;
};

// One GET on a fresh loopback connection, timed to the first and the last byte of the answer.
TimedReply TimedGet(int port, const std::string& target, const std::string& cookie) {
  TimedReply timed;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return timed;
  }
  const std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie + "\r\nConnection: close\r\n\r\n";
  std::vector<char> buffer(1 << 20);
  const auto start = Clock::now();
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    ssize_t n;
    while ((n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0) {
      if (timed.bytes == 0)
        timed.first_byte_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (timed.bytes == 0) timed.ok = std::string_view(buffer.data(), static_cast<std::size_t>(n)).find(" 200 ") < 12;
      timed.bytes += static_cast<std::size_t>(n);
    }
  }
  timed.whole_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  ::close(fd);
  return timed;
}

double Percentile(std::vector<double> values, int percent) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

// Asks for the view as many times at once as the host has worker threads, twice over, before it
// is timed, so that every worker that serves it afterwards has written it before. The first large
// page a thread writes pays the first touch of each memory page of its answer and working set
// (the allocator keeps an arena per thread; on a virtual machine a fault costs tens of
// microseconds): 6 ms more for the month by week view here, 25 ms for the month by half-hour.
// A running server pays that once per thread; the timings are of the server after it.
void WarmEveryWorker(int port, const std::string& cookie, const std::string& target) {
  for (int round = 0; round < 2; ++round) {
    std::vector<std::thread> clients;
    for (int i = 0; i < host::WorkerThreadCount(0); ++i) {
      clients.emplace_back([&] { TimedGet(port, target, cookie); });
    }
    for (std::thread& client : clients) client.join();
  }
  for (int i = 0; i < 5; ++i) TimedGet(port, target, cookie);
}

Timing TimeView(int port, const std::string& cookie, const fs::path& database, const std::string& target, int runs) {
  WarmEveryWorker(port, cookie, target);
  std::vector<double> first_byte, whole;
  Timing timing;
  for (int i = 0; i < runs; ++i) {
    const long long before = db::StatementsStarted(database);
    const TimedReply reply = TimedGet(port, target, cookie);
    timing.statements = db::StatementsStarted(database) - before;
    first_byte.push_back(reply.first_byte_ms);
    whole.push_back(reply.whole_ms);
    timing.bytes = reply.bytes;
    if (!reply.ok) std::printf("  %s did not answer 200\n", target.c_str());
  }
  timing.server_p50_ms = Percentile(first_byte, 50);
  timing.server_p99_ms = Percentile(first_byte, 99);
  timing.whole_p50_ms = Percentile(whole, 50);
  timing.whole_p99_ms = Percentile(whole, 99);
  return timing;
}

// What `url` answers a GET with Accept-Encoding: gzip (and `cookie`, when given) with, as curl
// sees it on the wire: its Content-Encoding ("identity" when none) and its size.
std::string WireCoding(const std::string& url, const std::string& cookie) {
  const std::string command =
      "curl -s -D - -o /dev/null -w 'wire-bytes %{size_download}\\n' -H 'Accept-Encoding: gzip' " +
      (cookie.empty() ? "" : "-H 'Cookie: " + cookie + "' ") + "'" + url + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "curl did not run";
  std::string encoding = "identity";
  double bytes = 0;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string lower = platform::AsciiLower(text);
    if (lower.starts_with("content-encoding:")) encoding = text.substr(text.find_first_not_of(' ', 17));
    if (text.starts_with("wire-bytes ")) bytes = std::atof(text.c_str() + 11);
  }
  pclose(pipe);
  char summary[64];
  std::snprintf(summary, sizeof summary, "%s %.1f KB", encoding.c_str(), bytes / 1024);
  return summary;
}

// The CPU time of this process (the in-process server's threads; not wrk's, a child) so far.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The filled site with the calendar's template, served by the real host on the server CPUs.
class FilledSite : private platform::NoCopy {
 public:
  explicit FilledSite(const std::string& server_cpus) {
    const auto filled = Clock::now();
    Fill(site_);
    std::printf("filled %d reservations, %d items, %d members in %.1f s\n", kReservations, kItems, kMembers,
                std::chrono::duration<double>(Clock::now() - filled).count());
    if (const char* keep = std::getenv("CALENDAR_BENCH_DATABASE")) {
      fs::copy_file(site_.DatabaseFile(), keep, fs::copy_options::overwrite_existing);  // for looking at query plans
    }
    testing_support::CopySiteFiles(site_.Root(), {"calendar.asp"});
    testing_support::AddSignInHook(site_.Root());
    entries_.assign(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
    entries_.push_back(testing_support::kSignInHookPage);
    registry_ = std::make_unique<pelko::PageRegistry>(std::span<const pelko::PageEntry>(entries_));
    bench::PinTo(server_cpus);
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), *registry_);
  }
  ~FilledSite() { Stop(); }

  testing_support::FixtureSite& Site() { return site_; }
  int Port() const { return server_->Port(); }
  void Stop() { server_.reset(); }

 private:
  testing_support::FixtureSite site_;
  std::vector<pelko::PageEntry> entries_;
  std::unique_ptr<pelko::PageRegistry> registry_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

// The members that CALENDAR_BENCH_MEMBERS names (0 when unset; at most kMembers).
int MembersAsked() {
  const char* members_text = std::getenv("CALENDAR_BENCH_MEMBERS");
  return std::clamp(members_text ? std::atoi(members_text) : 0, 0, kMembers);
}

// The filled site served on the server CPUs (see "serve" above) until standard input ends.
int Serve(const std::string& server_cpus) {
  FilledSite filled(server_cpus);
  std::printf("port %d\n", filled.Port());
  const int sessions = std::clamp(MembersAsked(), 8, kMembers);
  for (int c = 0; c < sessions; ++c) {
    testing_support::Browser browser(filled.Port());
    testing_support::SignInThroughHook(browser, "m" + std::to_string(1 + c));
    std::printf("cookie %s\n", browser.Cookie().c_str());
  }
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}

// The views' server times as the first view after a change and with nothing changed (see
// "changed" above), in alternated requests.
int Changed(int runs, const std::string& server_cpus, const std::string& list) {
  FilledSite filled(server_cpus);
  const int port = filled.Port();
  testing_support::Browser browser(port);
  testing_support::SignInThroughHook(browser, "m1");
  db::Connection writer = filled.Site().Connect();
  // The writer writes as a page does: on a handle that has read the counters at the request's
  // start (whose triggers log its writes to Reservations).
  bool schema_changed = false;
  pelko::ReadCounterSnapshot(writer, schema_changed);
  std::printf("load average %s; %d runs each\n%-24s %14s %14s %8s\n", bench::LoadAverage().c_str(), runs, "view",
              "unchanged ms", "changed ms", "ratio");
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string target = kTarget + list.substr(at, end - at);
    WarmEveryWorker(port, browser.Cookie(), target);
    std::vector<double> unchanged, changed;
    for (int i = 0; i < runs; ++i) {
      unchanged.push_back(TimedGet(port, target, browser.Cookie()).first_byte_ms);
      writer.Execute("UPDATE Reservations SET Notes = Notes WHERE ID = 1");  // January 2025
      changed.push_back(TimedGet(port, target, browser.Cookie()).first_byte_ms);
    }
    const double still = Percentile(unchanged, 50), moved = Percentile(changed, 50);
    std::printf("%-24s %14.3f %14.3f %8.2f\n", list.substr(at, end - at).c_str(), still, moved, moved / still);
    at = end + 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "serve") return Serve(argc > 2 ? argv[2] : "");
  if (argc > 1 && std::string(argv[1]) == "changed") {
    return Changed(argc > 2 ? std::max(1, std::atoi(argv[2])) : 200, argc > 3 ? argv[3] : "",
                   argc > 4 ? argv[4]
                            : "day_time_left,day_reservation_name,day_sign,month_week,month_time,month_time_compact,"
                              "month_sign,month_reservation_name");
  }
  const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string nginx_port = argc > 3 ? argv[3] : "18141";
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 100;
  const std::string view_argument = argc > 5 ? argv[5] : "-";
  const bool compare_all = view_argument == "all";
  // The named views ("a,b,c" names several), none for "-" and "all".
  const std::string only_view = view_argument == "-" || compare_all ? "" : "," + view_argument + ",";
  const auto named = [&](const std::string& view) { return only_view.find("," + view + ",") != std::string::npos; };
  const std::string server_cpus = argc > 6 ? argv[6] : "";
  const std::string client_cpus = argc > 7 ? argv[7] : "";
  const std::string coding = argc > 8 ? argv[8] : "plain";
  if (coding != "plain" && coding != "gzip" && coding != "both") {
    std::fprintf(stderr, "coding: plain, gzip or both\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  FilledSite filled(server_cpus);
  testing_support::FixtureSite& site = filled.Site();
  const int port = filled.Port();
  if (const char* kept_mb = std::getenv("CALENDAR_BENCH_KEPT_MB")) {
    pelko::Installation installation = pelko::CurrentInstallation();
    installation.kept_answer_bytes = static_cast<std::size_t>(std::atoll(kept_mb)) * 1024 * 1024;
    pelko::UseInstallation(installation);
  }
  const int members = MembersAsked();
  // One signed-in session per client (or per member asked in turn); they all see every reservation.
  std::vector<std::string> cookies;
  for (int c = 0; c < std::max({1, clients, members}); ++c) {
    testing_support::Browser browser(port);
    testing_support::SignInThroughHook(browser, "m" + std::to_string(1 + c));
    cookies.push_back(browser.Cookie());
  }

  std::printf("%-24s %16s %16s %11s %9s\n", "view (March 2026)", "server p50/p99", "whole p50/p99", "statements", "KB");
  const char* views[] = {
      "month_week",  "month_time", "month_time_compact", "day_time_left",        "month_reservation_name",
      "month_event", "month_sign", "month_queuenr",      "day_reservation_name", "day_event",
      "day_sign",    "day_queuenr"};
  for (const char* view : views) {
    if (!only_view.empty() && !named(view)) continue;
    const Timing timing = TimeView(port, cookies.front(), site.DatabaseFile(), kTarget + view, runs);
    std::printf("%-24s %7.2f %7.2f ms %7.2f %7.2f ms %11lld %9.1f\n", view, timing.server_p50_ms, timing.server_p99_ms,
                timing.whole_p50_ms, timing.whole_p99_ms, timing.statements, static_cast<double>(timing.bytes) / 1024);
    if (const char* pages = std::getenv("CALENDAR_BENCH_PAGES")) {  // the views' bytes, for compression_bench
      testing_support::HttpConnection connection(port);
      std::ofstream(fs::path(pages) / (std::string(view) + ".html"), std::ios::binary)
          << connection.Get(kTarget + view, {{"Cookie", cookies.front()}}).body;
    }
  }

  // The compared views beside nginx serving the same bytes: the named view, every view for "all",
  // the month by week view for "-".
  std::printf("load average before the comparison: %s\n", bench::LoadAverage().c_str());
  std::vector<std::string> compared;
  for (const char* view : views) {
    if (compare_all || (only_view.empty() ? std::string(view) == "month_week" : named(view)))
      compared.emplace_back(view);
  }
  const fs::path nginx_dir = fs::temp_directory_path() / ("calendar_bench_nginx_" + std::to_string(::getpid()));
  fs::create_directories(nginx_dir / "www");
  std::vector<std::size_t> plain_bytes;
  for (const std::string& view : compared) {
    testing_support::HttpConnection connection(port);
    const std::string body = connection.Get(kTarget + view, {{"Cookie", cookies.front()}}).body;
    plain_bytes.push_back(body.size());
    std::ofstream(nginx_dir / "www" / (view + ".html"), std::ios::binary) << body;
  }
  // wrk thread k keeps cookie k: one session per client; with members asked in turn, thread k
  // takes cookies k, k + clients, ... one a request (no two threads share a session).
  std::string lua = "cookies = {";
  for (const std::string& cookie : cookies) lua += "\"" + cookie + "\",";
  lua +=
      "}\nlocal n = 0\nfunction setup(thread) n = n + 1; thread:set(\"id\", n) end\n"
      "function init(args) wrk.headers[\"Cookie\"] = cookies[((id - 1) % #cookies) + 1]; at = id end\n";
  if (members > 0) {
    lua += "function request() wrk.headers[\"Cookie\"] = cookies[at]; at = at + " + std::to_string(clients) +
           "; if at > #cookies then at = id end; return wrk.format() end\n";
  }
  std::ofstream(nginx_dir / "sessions.lua") << lua;
  const std::string pin_client = client_cpus.empty() ? "" : "taskset -c " + client_cpus + " ";
  // nginx compresses each answer at level 1 when the request accepts gzip (bench/nginx.h).
  auto nginx_server = std::make_unique<bench::Nginx>(nginx_dir / "www", std::atoi(nginx_port.c_str()),
                                                     nginx_dir / "nginx", bench::CpuNumbers(server_cpus), true);
  const bool nginx = nginx_server->Running();
  std::vector<bool> codings;  // gzip or not
  if (coding != "gzip") codings.push_back(false);
  if (coding == "gzip" || coding == "both") codings.push_back(true);
  std::printf(
      "%d keep-alive clients (wrk), one session each, %d interleaved rounds of 3 s; server CPUs %s, "
      "client CPUs %s; %s\n",
      clients, rounds, server_cpus.empty() ? "any" : server_cpus.c_str(),
      client_cpus.empty() ? "any" : client_cpus.c_str(),
      coding == "plain" ? "uncompressed" : "gzip: Accept-Encoding: gzip to both, nginx at gzip_comp_level 1");
  struct Summary {
    std::string view;
    std::size_t plain_bytes = 0;
    std::string wire_page, wire_nginx;  // what each answered with Accept-Encoding: gzip
    double ratio[2] = {-1, -1};         // uncompressed, gzip
    double page_p99[2] = {-1, -1};
    double cpu_ms[2] = {-1, -1};  // server CPU time per answer
  };
  std::vector<Summary> summaries;
  for (std::size_t v = 0; v < compared.size(); ++v) {
    const std::string& view = compared[v];
    const std::string page_url = "http://127.0.0.1:" + std::to_string(port) + kTarget + view;
    const std::string nginx_url = "http://127.0.0.1:" + nginx_port + "/" + view + ".html";
    Summary summary{view, plain_bytes[v]};
    summary.wire_page = WireCoding(page_url, cookies.front());
    summary.wire_nginx = nginx ? WireCoding(nginx_url, "") : "-";
    std::printf("%s: %zu bytes; with Accept-Encoding: gzip calendar.asp answers %s, nginx %s\n", view.c_str(),
                plain_bytes[v], summary.wire_page.c_str(), summary.wire_nginx.c_str());
    for (const bool gzip : codings) {
      const std::string wrk = pin_client + "wrk --latency -t" + std::to_string(clients) + " -c" +
                              std::to_string(clients) + " -d3s " + (gzip ? "-H 'Accept-Encoding: gzip' " : "");
      std::vector<double> ratios, page_p99s, cpu_each;
      for (int round = 0; round < rounds; ++round) {
        const double cpu_before = ProcessCpuSeconds();
        const auto wall_before = Clock::now();
        // Both with the same script (nginx reads no cookie): each request costs the client the same.
        const std::string script = "-s " + (nginx_dir / "sessions.lua").string() + " ";
        const bench::WrkFigures page = bench::RunWrk(wrk + script + "'" + page_url + "'");
        const double served =
            page.requests_per_second * std::chrono::duration<double>(Clock::now() - wall_before).count();
        const double cpu_ms = served > 0 ? (ProcessCpuSeconds() - cpu_before) * 1000 / served : 0;
        const bench::WrkFigures static_file = nginx ? bench::RunWrk(wrk + script + nginx_url) : bench::WrkFigures{};
        const double ratio =
            static_file.requests_per_second > 0 ? page.requests_per_second / static_file.requests_per_second : 0;
        ratios.push_back(ratio);
        page_p99s.push_back(page.p99_ms);
        cpu_each.push_back(cpu_ms);
        std::printf(
            "  %s round %d: calendar.asp %8.0f/s (p99 %.1f ms, %.2f ms CPU each)   nginx %8.0f/s (p99 %.1f ms)%s   "
            "ratio %.3f\n",
            gzip ? "gzip" : "uncompressed", round + 1, page.requests_per_second, page.p99_ms, cpu_ms,
            static_file.requests_per_second, static_file.p99_ms, nginx ? "" : " (nginx did not start)", ratio);
      }
      summary.ratio[gzip ? 1 : 0] = Percentile(ratios, 50);
      summary.page_p99[gzip ? 1 : 0] = Percentile(page_p99s, 50);
      summary.cpu_ms[gzip ? 1 : 0] = Percentile(cpu_each, 50);
    }
    summaries.push_back(summary);
  }
  std::printf("\nratio calendar/nginx, median of %d rounds (-: not measured)\n%-24s %10s %14s %14s %14s\n", rounds,
              "view", "KB", "uncompressed", "gzip", "gzip KB");
  for (const Summary& summary : summaries) {
    char plain[32] = "-", gzip[32] = "-";
    if (summary.ratio[0] >= 0) std::snprintf(plain, sizeof plain, "%.3f", summary.ratio[0]);
    if (summary.ratio[1] >= 0) std::snprintf(gzip, sizeof gzip, "%.3f", summary.ratio[1]);
    std::printf("%-24s %10.1f %14s %14s %14s\n", summary.view.c_str(), static_cast<double>(summary.plain_bytes) / 1024,
                plain, gzip, summary.wire_page.c_str());
  }
  // Each view's p99 and server CPU per answer beside the day view's (day_time_left), when it was
  // compared: the month views' p99 should stay within a few times the day view's.
  const auto day = std::find_if(summaries.begin(), summaries.end(),
                                [](const Summary& summary) { return summary.view == "day_time_left"; });
  if (day != summaries.end()) {
    std::printf(
        "\np99 and server CPU per answer beside day_time_left's, medians of %d rounds\n%-24s %-13s %9s %9s %9s %9s\n",
        rounds, "view", "coding", "p99 ms", "x day", "CPU ms", "x day");
    for (const Summary& summary : summaries) {
      for (const int c : {0, 1}) {
        if (summary.page_p99[c] < 0 || day->page_p99[c] <= 0 || day->cpu_ms[c] <= 0) continue;
        std::printf("%-24s %-13s %9.2f %9.2f %9.2f %9.2f\n", summary.view.c_str(), c == 1 ? "gzip" : "uncompressed",
                    summary.page_p99[c], summary.page_p99[c] / day->page_p99[c], summary.cpu_ms[c],
                    summary.cpu_ms[c] / day->cpu_ms[c]);
      }
    }
  }
  std::printf("load average after the comparison: %s\n", bench::LoadAverage().c_str());
  {
    db::Connection connection = site.Connect();
    const pelko::KeptAnswers& kept = db::SharedWithFile<pelko::KeptAnswers>(connection);
    std::printf("%d members asked in turn; kept answers: %zu holding %.1f MB (bound %.0f MB); server RSS %.1f MB\n",
                members, kept.Count(), static_cast<double>(kept.Bytes()) / (1024 * 1024),
                static_cast<double>(pelko::KeptAnswerBytes()) / (1024 * 1024), bench::ResidentMegabytes());
    connection.Close();
  }
  nginx_server.reset();
  filled.Stop();
  std::error_code ignored;  // nginx may still be removing its pid file
  fs::remove_all(nginx_dir, ignored);
  return 0;
}
