// bench/items_bench.cpp: server time of the item list and of a sign rename on large tables.
//
// Makes a fixture site with 2,000 items (every item with a sign, type, class and service state
// drawn from value lists with colours) and runs item_view.asp in-process, as the host runs it,
// for each of the eight sort orders, a search over one column and a search over all columns, on
// a middle page; prints the median and the 99th percentile per case. Then it stores 100,000
// reservations of one item, half of them in the future, and runs item_edit_reply.asp renaming
// that item's sign with referential integrity on, printing the time of each rename.
//
//   items_bench [runs]      runs per list case (default 200)
// Measures and prints; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "items/item_edit_reply.h"
#include "items/item_view.h"
#include "platform/db/connection.h"
#include "support/page_runner.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace testing_support::page_test;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void FillItems(FixtureSite& site, int count) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  const char* const types[] = {"C172", "PA28", "DR400", "ASK21", "Discus", "DA40"};
  const char* const classes[] = {"SEP", "MEP", "TMG", "Glider"};
  for (int i = 0; i < count; ++i) {
    connection.Execute(
        "INSERT INTO Aircrafts (Sign, Immatriculation, Type, Class, In_Duty, Seats, Login_Id, Notes) "
        "VALUES (?, ?, ?, ?, ?, '2', 'member', 'Hangar 2')",
        "HB-" + std::to_string(10000 + i), "REG" + std::to_string(i), types[i % 6], classes[i % 4],
        i % 3 == 0 ? "No" : "Yes");
  }
  connection.Execute(
      "INSERT INTO DropDownValues (TYPE) VALUES ('@:@font color=#1F5FAD¬:¬C172@:@/font¬:¬'), "
      "('@:@font color=#C0392B¬:¬PA28@:@/font¬:¬')");
  transaction.Commit();
}

void ListCases(FixtureSite& site, int runs) {
  const char* const orders[] = {"Sign_Up",    "Sign_Down",    "Type_Up",  "Type_Down",
                                "In_Duty_Up", "In_Duty_Down", "Class_Up", "Class_Down"};
  struct Case {
    std::string name;
    host::NameValueList query;
  };
  std::vector<Case> cases;
  for (const char* order : orders) cases.push_back({order, {{"orderby", order}, {"page", "50"}}});
  cases.push_back({"search Type", {{"SearchWhere", "Type"}, {"SearchFor", "pa2"}, {"page", "10"}}});
  cases.push_back({"search All", {{"SearchWhere", "All"}, {"SearchFor", "hangar"}, {"page", "50"}}});

  std::printf("item_view.asp, 2000 items, %d runs per case (ms)\n", runs);
  std::printf("%-16s %8s %8s\n", "case", "median", "p99");
  for (const Case& c : cases) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      PageRequest request = PageRequest::SignedIn("item_view");
      request.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
      request.session.emplace_back("item_view_s", vb::Variant("mailsent"));
      request.query = c.query;
      const auto start = Clock::now();
      const auto run = RunPage(site, request);
      times.push_back(Millis(Clock::now() - start));
      if (run.failed()) std::printf("  failed: %s\n", run.error.c_str());
    }
    std::printf("%-16s %8.2f %8.2f\n", c.name.c_str(), Percentile(times, 0.5), Percentile(times, 0.99));
  }
}

void SignRename(FixtureSite& site) {
  site.Execute("UPDATE Program_Settings SET Referential_Integrity = 1 WHERE Skin_Selected = 1");
  site.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('HB-RENAME', 'member')");
  {
    db::Connection connection = site.Connect();
    db::Transaction transaction = connection.BeginTransaction();
    for (int i = 0; i < 100000; ++i) {
      const int day = (i % 2 == 0 ? 1 : -1) * (1 + i / 2 % 3000);
      connection.Execute(
          "INSERT INTO Reservations (Reservation_Name, Sign, Login_Id, Date_Start, Date_End) "
          "VALUES ('Doe, Jane', 'HB-RENAME', 'member', datetime('now', 'localtime', ? || ' days'), "
          "datetime('now', 'localtime', ? || ' days', '+2 hours'))",
          std::to_string(day), std::to_string(day));
    }
    transaction.Commit();
  }
  db::Connection connection = site.Connect();
  const long long id = connection.Execute("SELECT ID FROM Aircrafts WHERE Sign = 'HB-RENAME'").Field(0).LongValue();
  std::printf("\nitem_edit_reply.asp renaming a sign with 100000 reservations (50000 in the future)\n");
  const char* const signs[] = {"HB-NEW1", "HB-NEW2", "HB-NEW3", "HB-RENAME"};
  for (const char* sign : signs) {
    PageRequest request = PageRequest::SignedIn("item_edit_reply");
    request.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
    request.form = {{"ID", std::to_string(id)}, {"Sign", sign}, {"http_referer", "item_edit.asp_x"}};
    const auto start = Clock::now();
    const auto run = RunPage(site, request);
    const double ms = Millis(Clock::now() - start);
    const long long moved =
        connection.Execute("SELECT count(*) FROM Reservations WHERE Sign = ?", sign).Field(0).LongValue();
    std::printf("  to %-10s %8.2f ms  (%lld reservations carry it)%s\n", sign, ms, moved,
                run.failed() ? " failed" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  FixtureSite site;
  FillItems(site, 2000);
  ListCases(site, runs);
  SignRename(site);
  return 0;
}
