// bench/bulk_bench.cpp: changes that reach many reservations, beside the bare statements that make
// the same change: an item's sign renamed in 50,000 future reservations (item_edit_reply.asp), an
// event renamed in 50,000 future reservations (event_edit_reply.asp), and a weekly series of 52
// occurrences deleted with 100,000 reservations stored (reservation_delete_reply.asp, the 52
// reservations waiting behind the occurrences promoted). The pages run in-process; the bare
// statements are written into a file and run by the sqlite3 command line tool on the same
// database file (`sqlite3 <file> < <statements>`, the tool's start included; its start alone is
// printed too), in alternated batches. Measures and prints; never fails (`--smoke`: the short run
// of smoke.h).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "alternated.h"
#include "random_bookings.h"
#include "smoke.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace {

using testing_support::PageRequest;
using testing_support::PageRun;
using testing_support::RunPage;

// Reservations over two years from 2027 (all in the future): `count` of them, on `items` items
// named D-E0 ..., a quarter overlapping an earlier booking, event Flight, with their queue places.
void AddReservations(testing_support::FixtureSite& site, long long count, int items) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  bench::AddRandomBookings(connection, count,
                           {.items = items, .first = vb::DateSerial(2027, 1, 1).serial, .recurr_ref = 0});
  transaction.Commit();
  pelko::reservations::QueueRecompute(connection);
}

void AddUsers(testing_support::FixtureSite& site) {
  site.Execute(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, usertype, "
      "Email_1) VALUES ('member', 'Doe', 'Jane', '', 'Member', '_Eng', 'realuser', 'member@club.test'), "
      "('other', 'Roe', 'Rick', '', 'Member', '_Eng', 'realuser', 'other@club.test'), "
      "('boss', 'Boss', 'Big', '', 'Administrator', '_Eng', 'realuser', 'boss@club.test')");
  site.Execute("UPDATE Program_Settings SET Referential_Integrity = 1, MailComponent = ''");
}

std::filesystem::path WriteStatements(const testing_support::FixtureSite& site, const std::string& name,
                                      const std::string& statements) {
  const std::filesystem::path file = site.Root() / name;
  std::ofstream(file) << statements;
  return file;
}

// 50,000 future reservations of one item (D-E0) and one event (Flight); each rename goes back and
// forth between two names, by the page and by the bare statements in turn.
class RenameSite {
 public:
  explicit RenameSite(bench::SmokeRun& run) : run_(run) {
    AddUsers(site_);
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-E0', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
    AddReservations(site_, run.Rows(50000), 1);
  }

  double SignByPage() {
    PageRequest request = PageRequest::SignedIn("item_edit_reply", "boss");
    request.form = {{"ID", "1"}, {"Sign", NextSign()}};
    request.headers = {{"Referer", "http://club.test/item_edit.asp?ID=1"}};
    return Timed(request, sign_);
  }
  double SignBare() {
    const std::string next = NextSign();
    const double seconds =
        bench::Sqlite3Seconds(site_.DatabaseFile(),
                              WriteStatements(site_, "sign.sql",
                                              "BEGIN;\nUPDATE Aircrafts SET Sign = '" + next +
                                                  "', Login_Id = 'boss', Update_Date = datetime('now', 'localtime') "
                                                  "WHERE ID = 1;\n"
                                                  "UPDATE Reservations SET Sign = '" +
                                                  next + "' WHERE Sign = '" + sign_ +
                                                  "' AND Date_Start > datetime('now', 'localtime');\nCOMMIT;\n"));
    sign_ = next;
    return seconds;
  }
  double EventByPage() {
    PageRequest request = PageRequest::SignedIn("event_edit_reply", "boss");
    request.form = {{"ID", "1"}, {"Event", NextEvent()}};
    request.headers = {{"Referer", "http://club.test/event_edit.asp?ID=1"}};
    return Timed(request, event_);
  }
  double EventBare() {
    const std::string next = NextEvent();
    const double seconds =
        bench::Sqlite3Seconds(site_.DatabaseFile(),
                              WriteStatements(site_, "event.sql",
                                              "BEGIN;\nUPDATE Events SET Event = '" + next +
                                                  "', Login_Id = 'boss', Update_Date = datetime('now', 'localtime') "
                                                  "WHERE ID = 1;\n"
                                                  "UPDATE Reservations SET Event = '" +
                                                  next + "' WHERE Event = '" + event_ +
                                                  "' AND Date_Start > datetime('now', 'localtime');\nCOMMIT;\n"));
    event_ = next;
    return seconds;
  }

 private:
  std::string NextSign() const { return sign_ == "D-E0" ? "D-ENEW" : "D-E0"; }
  std::string NextEvent() const { return event_ == "Flight" ? "Trip" : "Flight"; }
  double Timed(const PageRequest& request, std::string& name) {
    const std::string next = request.form[1].second;
    PageRun run;
    const double seconds = bench::SecondsOf([&] { run = RunPage(site_, request); });
    if (run.failed() || !run.redirect.empty()) {
      std::fprintf(stderr, "rename failed: %s\n", run.error.c_str());
      run_.Failed();
    }
    name = next;
    return seconds;
  }

  bench::SmokeRun& run_;
  testing_support::FixtureSite site_;
  std::string sign_ = "D-E0";
  std::string event_ = "Flight";
};

// 100,000 reservations over twelve items; each step adds a weekly series of 52 occurrences of the
// member on D-E1, each with another member's reservation waiting behind it (untimed), and deletes
// the series, by the page or by the bare statement.
class SeriesSite {
 public:
  explicit SeriesSite(bench::SmokeRun& run) : run_(run) {
    AddUsers(site_);
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-E1', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
    AddReservations(site_, run.Rows(100000), 12);
  }

  double ByPage() {
    const long long key = bench::AddWeeklySeries(site_);
    PageRequest request = PageRequest::SignedIn("reservation_delete_reply", "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    request.query = {{"ID", std::to_string(key)}, {"RecurrRefId", std::to_string(key)}, {"type", "1"}};
    PageRun run;
    const double seconds = bench::SecondsOf([&] { run = RunPage(site_, request); });
    if (run.failed()) {
      std::fprintf(stderr, "deletion failed: %s\n", run.error.c_str());
      run_.Failed();
    }
    Clear();
    return seconds;
  }
  // The tool's start and a statement that changes nothing, for scale.
  double ToolStart() {
    return bench::Sqlite3Seconds(site_.DatabaseFile(), WriteStatements(site_, "start.sql", "SELECT 1;\n"));
  }
  double Bare() {
    const long long key = bench::AddWeeklySeries(site_);
    const double seconds =
        bench::Sqlite3Seconds(site_.DatabaseFile(), WriteStatements(site_, "series.sql",
                                                                    "DELETE FROM Reservations WHERE RecurrRefId = " +
                                                                        std::to_string(key) + ";\n"));
    Clear();
    return seconds;
  }

 private:
  // The waiting reservations (and what a bare deletion left) go, and the queue is placed again.
  void Clear() {
    db::Connection connection = site_.Connect();
    connection.Execute("DELETE FROM Reservations WHERE Event = 'Waiting' OR Login_Id = 'member'");
    pelko::reservations::QueueRecompute(connection);
  }

  bench::SmokeRun& run_;
  testing_support::FixtureSite site_;
};

}  // namespace

int main(int argc, char** argv) {
  bench::SmokeRun run(argc, argv);
  benchmark::Initialize(run.Argc(), run.Argv());
  RenameSite renames(run);
  SeriesSite series(run);
  bench::BatchTimes times;
  bench::RegisterAlternated(times, "BM_SignRename50000",
                            {{"sign page", [&renames] { return renames.SignByPage(); }},
                             {"sign sqlite3", [&renames] { return renames.SignBare(); }}},
                            run.Rounds(5), run.Rounds(4));
  bench::RegisterAlternated(times, "BM_EventRename50000",
                            {{"event page", [&renames] { return renames.EventByPage(); }},
                             {"event sqlite3", [&renames] { return renames.EventBare(); }}},
                            run.Rounds(5), run.Rounds(4));
  bench::RegisterAlternated(times, "BM_SeriesDeletion52At100000",
                            {{"series page", [&series] { return series.ByPage(); }},
                             {"series sqlite3", [&series] { return series.Bare(); }},
                             {"sqlite3 start", [&series] { return series.ToolStart(); }}},
                            run.Rounds(5), run.Rounds(10));
  benchmark::RunSpecifiedBenchmarks();
  times.PrintRatio("A sign rename into 50,000 reservations, page against sqlite3", "sign page", "sign sqlite3");
  times.PrintRatio("An event rename into 50,000 reservations, page against sqlite3", "event page", "event sqlite3");
  times.PrintRatio("A series of 52 deleted at 100,000, page against sqlite3", "series page", "series sqlite3");
  times.PrintRatio("The tool's start alone (SELECT 1) against the series deletion by it", "sqlite3 start",
                   "series sqlite3");
  benchmark::Shutdown();
  return run.Status();
}
