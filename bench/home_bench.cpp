// bench/home_bench.cpp: server time of the home page and the day overview with 50,000 reservations
// and 200 members, when no reminder is due.
//
// Makes a fixture site with 200 members (every one with a reminder that is not due: already
// served, or further ahead than 61 days), twelve aircraft and 50,000 reservations over two years,
// a few of them with a passed confirmation deadline of other members. Then it runs, in-process
// through the page runner (the page's own work, no HTTP), the home page of a member coming from
// the sign-in (reminder run and all), the same page on a later visit, and the day overview of a
// busy day, and prints the median, 99th percentile and largest time of each.
// Usage: home_bench [runs per page (default 2000)]. Measures and prints; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "support/page_runner.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PageRequest;

constexpr int kMembers = 200;
constexpr int kReservations = 50000;

void Fill(testing_support::FixtureSite& site) {
  db::Connection connection = site.Connect();
  std::mt19937 random(7);
  const vb::DateTime today = vb::Date();
  db::Transaction transaction = connection.BeginTransaction();
  for (int m = 0; m < kMembers; ++m) {
    // Half served already (1 stored, date within the last weeks), half more than 61 days ahead.
    const bool served = m % 2 == 0;
    connection.Execute(
        "INSERT INTO Users (Login_Id, Password, Lastname, Firstname, Middlename, UserGroup, UserLanguage, Email_1, "
        "ReminderDate, ReminderMessage, remindersent) VALUES (?, 'x', ?, 'Pilot', '', 'Member', '_Eng', ?, ?, "
        "'Medical check', ?)",
        "m" + std::to_string(m), "Member" + std::to_string(m), "m" + std::to_string(m) + "@club.test",
        vb::DateAdd("d", served ? -static_cast<double>(m % 40) : 70.0 + m, today),
        served ? vb::Variant(1) : vb::Variant::Null());
  }
  for (int a = 0; a < 12; ++a) {
    connection.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES (?, 'm0')", "HB-" + std::to_string(100 + a));
  }
  connection.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#2E86DE', 'm0')");
  const double first = vb::DateAdd("d", -365, today).serial;
  for (int r = 0; r < kReservations; ++r) {
    const double start = first + static_cast<double>(random() % (730 * 24)) / 24.0;
    const bool offered = r % 500 == 0;  // an open confirmation offer, always of member 0 or 100
    const int member = offered ? (r / 500 % 2) * 100 : static_cast<int>(random() % kMembers);
    const vb::Variant confirm = offered ? vb::Variant(vb::DateAdd("d", -3, today)) : vb::Variant::Null();
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Event, Date_Start, Date_End, Sign, Login_Id, QueueNr, "
        "Confirm_Until, Notes) VALUES (?, 'Flight', ?, ?, ?, ?, 1, ?, 'Notes')",
        "Member" + std::to_string(member) + ", Pilot", vb::DateTime{start}, vb::DateTime{start + 2.0 / 24.0},
        "HB-" + std::to_string(100 + random() % 12), "m" + std::to_string(member), confirm);
  }
  transaction.Commit();
}

struct Figures {
  double median, p99, max;
};

Figures Measure(testing_support::FixtureSite& site, const PageRequest& request, int runs) {
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const testing_support::PageRun run = testing_support::RunPage(site, request);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (run.failed() || !run.redirect.empty()) {
      std::printf("  run failed: %s %s\n", run.error.c_str(), run.redirect.c_str());
      break;
    }
  }
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
  return {at(0.5), at(0.99), times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  testing_support::FixtureSite site;
  const auto fill_start = Clock::now();
  Fill(site);
  std::printf("fixture: %d members, %d reservations (%.1f s to fill)\n", kMembers, kReservations,
              std::chrono::duration<double>(Clock::now() - fill_start).count());

  // Member 1 has no open confirmation offer of its own (offers belong to members 0, 100, ...).
  PageRequest home = PageRequest::SignedIn("home", "m1");
  home.session.emplace_back("UserName", vb::Variant("Member1, Pilot"));
  home.session.emplace_back("UserLanguage_Is_Set", vb::Variant("Is_Set"));
  PageRequest from_sign_in = home;
  from_sign_in.query = {{"origin", "login"}};
  PageRequest day = home;
  day.page = "date_selection";
  day.query = {{"date", vb::FormatShortDate(vb::Date())}};
  day.session.emplace_back("Admin_ID", vb::Variant("m0"));  // every reservation of the day

  const struct {
    const char* name;
    const PageRequest& request;
  } pages[] = {{"home.asp?origin=login (reminder run, nothing due)", from_sign_in},
               {"home.asp (a later visit)", home},
               {"date_selection.asp (today, all reservations visible)", day}};
  for (const auto& page : pages) {
    Measure(site, page.request, std::min(runs, 50));  // warm the handle pool and the page cache
    const Figures figures = Measure(site, page.request, runs);
    std::printf("%-55s median %.2f ms, p99 %.2f ms, max %.2f ms (%d runs)\n", page.name, figures.median, figures.p99,
                figures.max, runs);
  }
  return 0;
}
