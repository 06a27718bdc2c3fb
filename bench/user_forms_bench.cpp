// bench/user_forms_bench.cpp: server time of a login id change carried into 100,000 reservations.
//
// Makes a fixture site whose member "member" stamped 100,000 reservations (and a few items,
// events and comments) and runs user_edit_reply.asp in-process, as the host runs it, changing the
// member's login id back and forth; prints the median and the slowest run. Then it runs the same
// UPDATE statements (the Users row and the four writer-stamp tables, in one transaction) alone
// with the sqlite3 command on the same database file and prints their median, and the ratio.
//
//   user_forms_bench [runs]      runs per case (default 9)
// Measures and prints; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/page_runner.h"
#include "users/user_edit_reply.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::RunPage;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long long Fill(FixtureSite& site, int reservations) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, UserType) "
      "VALUES ('member', 'Doe', 'Jane', '', 'Member', '_Eng', 'realuser')");
  for (int i = 0; i < 2000; ++i) {
    connection.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup) VALUES (?, ?, ?, '', 'Member')",
        "user" + std::to_string(i), "Last" + std::to_string(i), "First");
  }
  for (int i = 0; i < reservations; ++i) {
    connection.Execute(
        "INSERT INTO Reservations (Sign, Login_Id, Reservation_Name, Date_Start, Date_End) VALUES "
        "('HB-ONE', ?, 'Doe, Jane', datetime('now', 'localtime', ?), datetime('now', 'localtime', ?))",
        i % 2 == 0 ? "member" : "user1", std::to_string(i % 500 - 250) + " days",
        std::to_string(i % 500 - 250) + " days");
  }
  connection.Execute("INSERT INTO Events (Event, Login_Id) VALUES ('Flight', 'member')");
  connection.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('HB-ONE', 'member')");
  connection.Execute("INSERT INTO Comments (Login_Id) VALUES ('member')");
  transaction.Commit();
  return connection.Execute("SELECT ID FROM Users WHERE Login_Id = 'member'").Field(0).LongValue();
}

double PageRun(FixtureSite& site, long long id, const std::string& from, const std::string& to) {
  PageRequest request = PageRequest::SignedIn("user_edit_reply", from);
  request.headers = {{"Referer", "http://club.test/user_edit.asp?ID=1"}};
  request.form = {{"ID", std::to_string(id)}, {"Login_Id", to}, {"Firstname", "Jane"}, {"Lastname", "Doe"}};
  const Clock::time_point start = Clock::now();
  const testing_support::PageRun run = RunPage(site, request);
  const double ms = Millis(Clock::now() - start);
  if (run.failed() || !run.redirect.empty())
    std::printf("  page run failed: %s %s\n", run.error.c_str(), run.redirect.c_str());
  return ms;
}

double Sqlite3Run(const std::string& file, long long id, const std::string& from, const std::string& to) {
  const std::string sql = "BEGIN IMMEDIATE; UPDATE Users SET Login_Id = '" + to + "' WHERE ID = " + std::to_string(id) +
                          "; UPDATE Aircrafts SET Login_Id = '" + to + "' WHERE Login_Id = '" + from +
                          "'; UPDATE Comments SET Login_Id = '" + to + "' WHERE Login_Id = '" + from +
                          "'; UPDATE Events SET Login_Id = '" + to + "' WHERE Login_Id = '" + from +
                          "'; UPDATE Reservations SET Login_Id = '" + to + "' WHERE Login_Id = '" + from + "'; COMMIT;";
  const std::string command = "sqlite3 '" + file + "' \"" + sql + "\"";
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) std::printf("  sqlite3 failed\n");
  return Millis(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  FixtureSite site;
  const long long id = Fill(site, 100000);
  std::printf("login id change carried into 50,000 of 100,000 reservations (%d runs each)\n", runs);
  std::vector<double> page;
  for (int i = 0; i < runs; ++i) {
    page.push_back(i % 2 == 0 ? PageRun(site, id, "member", "member2") : PageRun(site, id, "member2", "member"));
  }
  if (runs % 2 == 1) PageRun(site, id, "member2", "member");
  db::CloseIdleHandles(site.DatabaseFile());
  std::vector<double> alone;
  for (int i = 0; i < runs; ++i) {
    alone.push_back(i % 2 == 0 ? Sqlite3Run(site.DatabaseFile().string(), id, "member", "member2")
                               : Sqlite3Run(site.DatabaseFile().string(), id, "member2", "member"));
  }
  const double page_median = Median(page);
  const double alone_median = Median(alone);
  std::printf("  user_edit_reply.asp  median %8.1f ms  slowest %8.1f ms\n", page_median,
              *std::max_element(page.begin(), page.end()));
  std::printf("  sqlite3 alone        median %8.1f ms  slowest %8.1f ms\n", alone_median,
              *std::max_element(alone.begin(), alone.end()));
  std::printf("  ratio page / sqlite3 %.2f\n", page_median / alone_median);
  return 0;
}
