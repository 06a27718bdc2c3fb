// bench/report_soak_bench.cpp: the server's resident memory under a club's mixed use for some
// minutes: members on their pages and the calendar, members booking and deleting, and an
// administrator on the administration pages running a small stored report over and over.
//
// The server runs in a process of its own (forked before any thread starts, pinned to the server
// CPUs) on a copy of a fixture site with three reservations; this process drives it over loopback
// from the client CPUs. Six members loop on the home page, the calendar's views (months 3 to 6 of
// 2027, with details) and their reservation list; two members book an item through the served
// booking form and delete the booking again through the list's link; the administrator opens the
// user directory and the settings pages and runs the report `SELECT count(*) AS A FROM
// Reservations` from its stored link. Prints the server's resident memory each minute, the
// requests answered per kind, any answer that was no page, and at the end the last minute's
// memory against the first's and the load average. Measures and prints; never fails.
// Usage: report_soak_bench [minutes (10)] [server CPUs (0-1)] [client CPUs (2-5)]
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/connection.h"
#include "machine.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;

constexpr const char* kPassword = "Cub Pilot 12";
constexpr int kViewers = 6;
constexpr int kBookers = 2;

// The members, the administrator, an item, an event, three reservations and the stored report.
void FillSite(testing_support::FixtureSite& site) {
  for (int i = 1; i <= kViewers + kBookers; ++i) {
    testing_support::NewUser member =
        testing_support::Person("m" + std::to_string(i), "Member" + std::to_string(i), "Jo");
    member.user_type = "realuser";
    member.password = kPassword;
    testing_support::AddUser(site, member);
  }
  testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Bea", "Administrator");
  boss.user_type = "realuser";
  boss.password = kPassword;
  testing_support::AddUser(site, boss);
  testing_support::SetGroupRights(site, "Member", {{1, "VI"}, {2, "VUD"}, {4, "VS"}, {6, "V"}, {9, "VS"}, {16, "VS"}});
  site.Execute("UPDATE Program_Settings SET MailComponent = ''");
  site.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'Administrator')");
  site.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EONE', 'C172', 'Administrator')");
  for (const char* day : {"2027-03-10", "2027-04-14", "2027-05-19"}) {
    site.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End, QueueNr, QTimer) "
        "VALUES ('Member1, Jo', 'm1', 'D-EONE', 'Flight', ? || ' 08:00:00', ? || ' 10:00:00', 1, 1)",
        std::string(day), std::string(day));
  }
  site.Execute("DELETE FROM Reports");
  site.Execute("INSERT INTO Reports (ReportName_Eng, SQL) VALUES ('Count', 'SELECT count(*) AS A FROM Reservations')");
}

// Serves a copy of `database` in this (forked) process until `commands` ends; first writes the port.
[[noreturn]] void ServeUntilClosed(const std::filesystem::path& database, const std::string& cpus, int port_out,
                                   int commands) {
  bench::PinTo(cpus);
  {
    testing_support::ServedCopy served(database, "report-soak",
                                       {"default.asp", "login.asp", "home.asp", "view_denied.asp",
                                        "record_not_found.asp", "calendar.asp", "reservation_add.asp",
                                        "reservation_add_reply.asp", "reservation_check_date.asp",
                                        "reservation_view.asp", "reservation_delete_reply.asp", "user_main.asp",
                                        "program_settings.asp", "group_settings.asp", "event_view.asp", "item_view.asp",
                                        "report_gen.asp", "report_gen_result.asp", "report_file.asp"});
    const int port = served.Port();
    if (::write(port_out, &port, sizeof port) != sizeof port) ::_exit(1);
    char ignored = 0;
    while (::read(commands, &ignored, 1) > 0) {
    }
  }
  ::_exit(0);
}

// What the clients did, by kind, and the answers that were no page.
struct Tally {
  std::atomic<long> views{0};
  std::atomic<long> bookings{0};
  std::atomic<long> deletions{0};
  std::atomic<long> reports{0};
  std::atomic<long> admin_pages{0};
  std::atomic<long> failures{0};
};

// A page as served (the reservation list opens with its texts for the page's script, then the document).
bool IsPage(const HttpReply& reply) {
  return reply.status == 200 && reply.body.find("<!DOCTYPE html>") != std::string::npos;
}

void Count(Tally& tally, std::atomic<long>& kind, const HttpReply& reply) {
  if (IsPage(reply)) ++kind;
  else if (tally.failures++ < 5) std::fprintf(stderr, "no page (%d): %.200s\n", reply.status, reply.body.c_str());
}

void SignedIn(Browser& browser, const std::string& login) {
  const HttpReply reply = testing_support::SignIn(browser, login, kPassword);
  if (reply.status != 302) throw std::runtime_error("the sign-in of " + login + " was refused");
}

// A member on the home page, the calendar's views and the reservation list, round after round.
void View(int port, int member, const std::atomic<bool>& stop, Tally& tally) {
  static constexpr const char* kViews[] = {"",           "month_time", "month_time_compact", "day_time_left",
                                           "month_sign", "day_event",  "month_event",        "day_sign"};
  Browser browser(port);
  SignedIn(browser, "m" + std::to_string(member));
  for (int round = 0; !stop; ++round) {
    const std::string month = std::to_string(3 + round % 4);
    const std::string view = kViews[(round + member) % std::size(kViews)];
    const std::string calendar = "/calendar.asp?month=" + month + "&year=2027&Details=true" +
                                 (view.empty() ? "" : "&yaxis=" + view + "&calendardate=15/" + month + "/2027");
    Count(tally, tally.views, browser.Get(calendar, {{"Referer", browser.Address("/home.asp")}}));
    if (round % 4 == 0) Count(tally, tally.views, browser.Get("/home.asp"));
    if (round % 8 == 0) Count(tally, tally.views, browser.Get("/reservation_view.asp"));
  }
}

// A member who books the item through the served form and deletes the booking through the list's link.
void BookAndDelete(int port, int member, const std::atomic<bool>& stop, Tally& tally) {
  Browser browser(port);
  SignedIn(browser, "m" + std::to_string(member));
  for (int round = 0; !stop; ++round) {
    const HttpReply form_page = browser.Get("/reservation_add.asp", {{"Referer", browser.Address("/home.asp")}});
    testing_support::ServedForm form =
        testing_support::ReadForm(form_page.body, "action=\"reservation_add_reply.asp\"");
    const std::string day = std::to_string(1 + (round + member * 7) % 28);
    const std::string month = std::to_string(3 + round % 4);
    form.Set("Date_Day_Start", day);
    form.Set("Date_Month_Start", month);
    form.Set("Date_Year_Start", "2027");
    form.Set("Time_Hour_Start", std::to_string(8 + member));
    form.Set("Time_Minute_Start", "00");
    form.Set("Date_Day_End", day);
    form.Set("Date_Month_End", month);
    form.Set("Date_Year_End", "2027");
    form.Set("Time_Hour_End", std::to_string(9 + member));
    form.Set("Time_Minute_End", "00");
    for (const std::string& sign : testing_support::OptionValues(form_page.body, "Sign")) {
      if (sign.starts_with("D-EONE")) form.Set("Sign", sign);
    }
    const std::vector<std::string> events = testing_support::OptionValues(form_page.body, "Event");
    form.Set("Event", std::find(events.begin(), events.end(), "Flight") != events.end() ? "Flight" : "");
    const HttpReply booked =
        browser.Post("/reservation_add_reply.asp", form.Body(), {{"Referer", browser.Address("/reservation_add.asp")}});
    Count(tally, tally.bookings, booked);
    const std::string list = "/reservation_view.asp";
    const std::string link =
        testing_support::LinkStartingWith(browser.Get(list).body, "reservation_delete_reply.asp?type=1&ID=");
    if (link.empty()) {
      if (tally.failures++ < 5) std::fprintf(stderr, "the reservation list offers no deletion\n");
      continue;
    }
    Count(tally, tally.deletions, browser.Get("/" + link, {{"Referer", browser.Address(list)}}));
  }
}

// The administrator on the administration pages, running the stored report from its link.
void Administer(int port, long long report, const std::atomic<bool>& stop, Tally& tally) {
  static constexpr const char* kAdminPages[] = {"/user_main.asp", "/program_settings.asp", "/group_settings.asp",
                                                "/item_view.asp", "/event_view.asp",       "/report_gen.asp"};
  Browser browser(port);
  SignedIn(browser, "boss");
  const std::string run = "/report_gen_result.asp?RepId=" + std::to_string(report) + "&lng=_Eng";
  for (int round = 0; !stop; ++round) {
    Count(tally, tally.reports, browser.Get(run, {{"Sec-Fetch-Site", "same-origin"}}));
    Count(tally, tally.admin_pages,
          browser.Get(kAdminPages[round % std::size(kAdminPages)], {{"Referer", browser.Address("/home.asp")}}));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string server_cpus = argc > 2 ? argv[2] : "0-1";
  const std::string client_cpus = argc > 3 ? argv[3] : "2-5";

  testing_support::FixtureSite site;
  FillSite(site);
  long long report = 0;
  {
    db::Connection connection = site.Connect();
    report = connection.Execute("SELECT ID FROM Reports").Field(0).LongValue();
  }
  db::CloseIdleHandles(site.DatabaseFile());  // no SQLite handle crosses the fork

  int port_pipe[2];
  int command_pipe[2];
  if (::pipe(port_pipe) != 0 || ::pipe(command_pipe) != 0) return 1;
  const pid_t server = ::fork();
  if (server == 0) {
    ::close(command_pipe[1]);
    ServeUntilClosed(site.DatabaseFile(), server_cpus, port_pipe[1], command_pipe[0]);
  }
  ::close(command_pipe[0]);
  int port = 0;
  if (::read(port_pipe[0], &port, sizeof port) != sizeof port) {
    std::puts("the server did not start; nothing measured");
    return 0;
  }
  bench::PinTo(client_cpus);
  std::printf("server pid %d on CPUs %s, clients on %s; %d members viewing, %d booking, 1 administrator\n",
              static_cast<int>(server), server_cpus.c_str(), client_cpus.c_str(), kViewers, kBookers);
  std::printf("load average at the start: %s\n", bench::LoadAverage().c_str());
  std::printf("minute 0: resident %.1f MB\n", bench::ResidentMegabytes(server));
  std::fflush(stdout);

  std::atomic<bool> stop = false;
  Tally tally;
  std::vector<std::thread> clients;
  const auto client = [&](auto body, auto... arguments) {
    clients.emplace_back([&, body, arguments...] {
      try {
        body(port, arguments..., stop, tally);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "a client stopped: %s\n", error.what());
        ++tally.failures;
      }
    });
  };
  for (int i = 1; i <= kViewers; ++i) client(View, i);
  for (int i = kViewers + 1; i <= kViewers + kBookers; ++i) client(BookAndDelete, i);
  client(Administer, report);

  double first_minute = 0;
  double last = 0;
  bool crashed = false;
  for (int minute = 1; minute <= minutes && !crashed; ++minute) {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    int status = 0;
    crashed = ::waitpid(server, &status, WNOHANG) == server;
    last = bench::ResidentMegabytes(server);
    if (minute == 1) first_minute = last;
    std::printf(
        "minute %d: resident %.1f MB; views %ld, bookings %ld, deletions %ld, reports %ld, admin pages %ld, "
        "no page %ld; load %s\n",
        minute, last, tally.views.load(), tally.bookings.load(), tally.deletions.load(), tally.reports.load(),
        tally.admin_pages.load(), tally.failures.load(), bench::LoadAverage().c_str());
    if (crashed) std::printf("the server ended (status %d)\n", status);
    std::fflush(stdout);
  }
  stop = true;
  for (std::thread& thread : clients) thread.join();
  if (!crashed) {
    std::printf("at the end: %.1f MB = %.2f x the first minute's %.1f MB (within 1.2: %s); no crash\n", last,
                first_minute > 0 ? last / first_minute : 0.0, first_minute,
                first_minute > 0 && last <= 1.2 * first_minute ? "yes" : "no");
  }
  std::printf("load average at the end: %s\n", bench::LoadAverage().c_str());
  ::close(command_pipe[1]);
  if (!crashed) ::waitpid(server, nullptr, 0);
  return 0;
}
