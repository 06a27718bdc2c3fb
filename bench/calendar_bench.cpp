// bench/calendar_bench.cpp: server time of the calendar's twelve views over a large database,
// the statements each view runs, and the month by week view's request rate beside nginx serving
// the same bytes as a static file.
//
// Fills a fixture site with 50,000 reservations over 20 items and 200 members spread over two
// years, serves the site's own calendar template with the page host in-process on loopback,
// signs in a member who sees every reservation, and times each view (p50 and p99 of the request
// as the client sees it). Then loads the month by week view and the same bytes from Debian's
// nginx with wrk (keep-alive clients) and prints both rates and their ratio. Measures and
// prints; never fails. Usage: calendar_bench [wrk threads] [wrk connections] [nginx port] [runs per view] [view]
// (one view only when named; the nginx comparison runs when no view is named or it is month_week)
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "wrk.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReservations = 50000;
constexpr int kItems = 20;
constexpr int kMembers = 200;

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void Fill(testing_support::FixtureSite& site) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute("UPDATE Group_Rights SET Menuitem1 = 'VI', Menuitem2 = 'VUD', Menuitem4 = 'VS', Menuitem6 = 'VS', "
                     "Menuitem9 = 'VS', Menuitem16 = 'VS' WHERE UserGroup = 'Member'");
  for (int m = 0; m < kMembers; ++m) {
    connection.Execute("INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, Phone_Private) "
                       "VALUES (?, ?, ?, '', 'Member', '_Eng', '555 0101')",
                       "m" + std::to_string(m), "Member" + std::to_string(m), "Pilot");
  }
  for (int i = 0; i < kItems; ++i) {
    connection.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES (?, 'C172', 'm0')", "HB-" + std::to_string(100 + i));
  }
  const char* events[] = {"Flight", "Training", "Maintenance"};
  const char* colours[] = {"#1F6FD1", "#2E8B57", "#C0392B"};
  for (int e = 0; e < 3; ++e) {
    connection.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES (?, ?, 'm0')", events[e], colours[e]);
  }
  unsigned seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
  };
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
        "Member" + std::to_string(member) + ", Pilot", "m" + std::to_string(member), "HB-" + std::to_string(100 + next(kItems)),
        events[next(3)], date + Two(hour) + ":00:00", date + Two(std::min(hour + length, 23)) + ":30:00",
        next(10) == 0 ? 2 : 1, static_cast<double>(r), next(4) == 0 ? "Cross-country" : "");
  }
  transaction.Commit();
  connection.Close();
}

struct Timing {
  double p50_ms = 0, p99_ms = 0;
  long long statements = 0;
  std::size_t bytes = 0;
};

Timing TimeView(testing_support::Browser& browser, const fs::path& database, const std::string& target, int runs) {
  for (int i = 0; i < 5; ++i) browser.Get(target);
  std::vector<double> times;
  Timing timing;
  for (int i = 0; i < runs; ++i) {
    const long long before = db::StatementsStarted(database);
    const auto start = Clock::now();
    const testing_support::HttpReply reply = browser.Get(target);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    timing.statements = db::StatementsStarted(database) - before;
    timing.bytes = reply.body.size();
    if (reply.status != 200) std::printf("  %s answered %d\n", target.c_str(), reply.status);
  }
  std::sort(times.begin(), times.end());
  timing.p50_ms = times[times.size() / 2];
  timing.p99_ms = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string threads = argc > 1 ? argv[1] : "4";
  const std::string connections = argc > 2 ? argv[2] : "64";
  const std::string nginx_port = argc > 3 ? argv[3] : "18141";
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 100;
  const std::string only_view = argc > 5 ? argv[5] : "";
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  testing_support::FixtureSite site;
  const auto filled = Clock::now();
  Fill(site);
  std::printf("filled %d reservations, %d items, %d members in %.1f s\n", kReservations, kItems, kMembers,
              std::chrono::duration<double>(Clock::now() - filled).count());
  if (const char* keep = std::getenv("CALENDAR_BENCH_DATABASE")) {
    fs::copy_file(site.DatabaseFile(), keep, fs::copy_options::overwrite_existing);  // for looking at query plans
  }
  testing_support::CopySiteFiles(site.Root(), {"calendar.asp"});
  testing_support::AddSignInHook(site.Root());
  std::vector<pelko::PageEntry> entries(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
  entries.push_back(testing_support::kSignInHookPage);
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(entries)};
  auto server = std::make_unique<testing_support::SiteServer>(site.Root(), registry);
  testing_support::Browser browser(server->Port());
  testing_support::SignInThroughHook(browser, "m1");

  std::printf("%-24s %9s %9s %11s %9s\n", "view (March 2026)", "p50 ms", "p99 ms", "statements", "KB");
  const char* views[] = {"month_week", "month_time", "month_time_compact", "day_time_left", "month_reservation_name",
                         "month_event", "month_sign", "month_queuenr", "day_reservation_name", "day_event",
                         "day_sign", "day_queuenr"};
  for (const char* view : views) {
    if (!only_view.empty() && only_view != view) continue;
    const Timing timing = TimeView(browser, site.DatabaseFile(),
                                   std::string("/calendar.asp?month=3&year=2026&calendardate=12/3/2026&yaxis=") + view, runs);
    std::printf("%-24s %9.2f %9.2f %11lld %9.1f\n", view, timing.p50_ms, timing.p99_ms, timing.statements,
                static_cast<double>(timing.bytes) / 1024);
  }

  // The month by week view beside nginx serving the same bytes.
  if (!only_view.empty() && only_view != "month_week") return 0;
  const std::string week_target = "/calendar.asp?month=3&year=2026&yaxis=month_week";
  const std::string body = browser.Get(week_target).body;
  const fs::path nginx_dir = fs::temp_directory_path() / ("calendar_bench_nginx_" + std::to_string(::getpid()));
  fs::create_directories(nginx_dir / "www");
  std::ofstream(nginx_dir / "www" / "week.html") << body;
  std::ofstream(nginx_dir / "nginx.conf")
      << "worker_processes 4;\npid " << (nginx_dir / "nginx.pid").string() << ";\nerror_log "
      << (nginx_dir / "error.log").string() << ";\nevents { worker_connections 1024; }\n"
      << "http { access_log off; keepalive_requests 1000000; client_body_temp_path " << nginx_dir.string()
      << "; proxy_temp_path " << nginx_dir.string() << "; fastcgi_temp_path " << nginx_dir.string()
      << "; uwsgi_temp_path " << nginx_dir.string() << "; scgi_temp_path " << nginx_dir.string()
      << ";\n  server { listen 127.0.0.1:" << nginx_port << "; root " << (nginx_dir / "www").string()
      << "; location / { } } }\n";
  const std::string conf = (nginx_dir / "nginx.conf").string();
  const bool nginx = std::system(("nginx -c " + conf + " -p " + nginx_dir.string() + " 2>/dev/null").c_str()) == 0;
  const std::string wrk = "wrk -t" + threads + " -c" + connections + " -d5s ";
  std::printf("month by week: %zu bytes; wrk -t%s -c%s -d5s, keep-alive\n", body.size(), threads.c_str(),
              connections.c_str());
  const double page_rate = bench::WrkRequestsPerSecond(wrk + "-H 'Cookie: " + browser.Cookie() + "' 'http://127.0.0.1:" +
                                                       std::to_string(server->Port()) + week_target + "'");
  const double nginx_rate =
      nginx ? bench::WrkRequestsPerSecond(wrk + "http://127.0.0.1:" + nginx_port + "/week.html") : 0;
  std::printf("calendar.asp (month_week): %10.0f requests/s\n", page_rate);
  std::printf("nginx, same bytes:         %10.0f requests/s%s\n", nginx_rate, nginx ? "" : " (nginx did not start)");
  std::printf("ratio calendar/nginx: %.3f\n", nginx_rate > 0 ? page_rate / nginx_rate : 0.0);
  if (nginx) std::system(("nginx -c " + conf + " -p " + nginx_dir.string() + " -s quit 2>/dev/null").c_str());
  server.reset();
  fs::remove_all(nginx_dir);
  return 0;
}
