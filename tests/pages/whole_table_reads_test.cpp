// tests/pages/whole_table_reads_test.cpp: the pages members open every day cost no more for a
// club's years of reservations than for its first weeks.
//
// A table or index read whole costs every row it holds on every request; SQLite counts the rows
// such reads step through (db::FullScanSteps). Each page runs once to fill what the frame keeps,
// then is counted; then 3,000 reservations of four years ago are added (far from every period shown)
// and the page is counted again: the rows stepped through must not grow with them. (A small
// table read whole, as the value list's colours are for each entry of a day, stays as it was.)
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace pages_test {
namespace {

using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;
using testing_support::RunPage;

// Adds `count` reservations an hour apart, the first `hours_from_now` hours from now.
void AddReservations(FixtureSite& site, int count, int hours_from_now) {
  site.Execute(
      "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k + 1 < ?1) "
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Date_Start, Date_End, Sign, Event, QueueNr) "
      "SELECT 'Other, Olga', 'other', datetime('now', (?2 + k) || ' hours'), datetime('now', (?2 + k) || "
      "' hours', '+1 hour'), 'HB-ABC', 'Training', 1 FROM n",
      count, hours_from_now);
}

TEST(WholeTableReads, TheDailyPagesCostTheSameWithYearsOfOldReservations) {
  FixtureSite site;
  testing_support::AddUser(site, {.login_id = "member", .group = "Member"});
  site.Execute("INSERT INTO Aircrafts (Sign) VALUES ('HB-ABC')");
  AddReservations(site, 1500, -750);
  const std::string today = vb::FormatShortDate(vb::Date());
  struct Row {
    const char* name;
    std::string page;
    host::NameValueList query;
  };
  const std::vector<Row> rows = {
      {"home", "home", {}},
      {"home from the sign-in", "home", {{"origin", "login"}}},
      {"the day overview", "date_selection", {{"date", today}}},
      {"the calendar", "calendar", {}},
      {"the calendar by week", "calendar", {{"yaxis", "week"}}},
      {"the reservation list", "reservation_view", {}},
  };
  const auto steps = [&](const Row& row) {
    PageRequest request = PageRequest::SignedIn(row.page, "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));  // as the sign-in keeps it
    request.query = row.query;
    RunPage(site, request);  // what the frame and the page keep, read anew after the change
    const long long before = db::FullScanSteps(site.DatabaseFile());
    const PageRun run = RunPage(site, request);
    EXPECT_FALSE(run.failed()) << row.name << ": " << run.error;
    return db::FullScanSteps(site.DatabaseFile()) - before;
  };
  std::vector<long long> young;
  for (const Row& row : rows) young.push_back(steps(row));
  AddReservations(site, 3000, -4 * 365 * 24);  // four years ago
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_LE(steps(rows[i]), young[i] + 50) << rows[i].name << ": rows stepped through in whole-table reads";
  }
}

}  // namespace
}  // namespace pages_test
