// bench/edit_bench.cpp: server time of the reservation update and deletion pages with 100,000
// reservations stored: one reservation moved back and forth (re-queueing, recomputation and the
// promotion of the reservation waiting behind it included), and a weekly series of 52
// occurrences deleted (queue upkeep and the promotion of the 52 reservations waiting behind them
// included); and the promoting move with 5,000 and with 50,000 reservations stored, in alternated
// batches, with the ratio of the two. Runs the pages in-process; measures and prints (`--smoke`: the
// short run of smoke.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "alternated.h"
#include "random_bookings.h"
#include "smoke.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "support/page_runner.h"

namespace {

using testing_support::PageRequest;
using testing_support::RunPage;

// `count` reservations on twelve items over two years, their queue places computed; the member
// "member" of the standard group holds reservation `moved`, which another member's waits behind.
class BookedSite {
 public:
  explicit BookedSite(long long count) {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, usertype, "
        "Email_1) VALUES ('member', 'Doe', 'Jane', '', 'Member', '_Eng', 'realuser', 'member@club.test'), "
        "('other', 'Roe', 'Rick', '', 'Member', '_Eng', 'realuser', 'other@club.test')");
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-E1', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
    db::Connection connection = site_.Connect();
    db::Transaction transaction = connection.BeginTransaction();
    bench::AddRandomBookings(connection, count, {.first = vb::DateSerial(2026, 1, 1).serial, .recurr_ref = 0});
    // The moved reservation (far ahead, booked first) and the one waiting behind it.
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Event, Date_Start, Date_End, Sign, Login_Id, QTimer, "
        "QueueNr, QueueRefId) VALUES ('Doe, Jane', 'Flight', '2030-05-14 10:00:00', '2030-05-14 12:00:00', 'D-E1', "
        "'member', 1, 0, 0), ('Roe, Rick', 'Flight', '2030-05-14 11:00:00', '2030-05-14 12:00:00', 'D-E1', "
        "'other', 2, 0, 0)");
    transaction.Commit();
    pelko::reservations::QueueRecompute(connection);
    db::Recordset last = connection.Execute("SELECT max(ID) AS Last FROM Reservations");
    moved_ = std::stoll(last.Field("Last").ToText()) - 1;
  }
  testing_support::FixtureSite& Site() { return site_; }
  long long Moved() const { return moved_; }

 private:
  testing_support::FixtureSite site_;
  long long moved_ = 0;
};

// The site of the first two benchmarks, made when the first of them runs.
BookedSite& Booked(const bench::SmokeRun& run) {
  static const std::unique_ptr<BookedSite> site = std::make_unique<BookedSite>(run.Rows(100000));
  return *site;
}

PageRequest Move(long long id, const std::string& day) {
  PageRequest request = PageRequest::SignedIn("reservation_edit_reply", "member");
  request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
  request.form = {{"http_referer", "reservation_edit.asp_x"},
                  {"ID", std::to_string(id)},
                  {"Reservation_Name", "Doe, Jane"},
                  {"Event", "Flight"},
                  {"Sign", "D-E1; C172"},
                  {"Date_Day_Start", day},
                  {"Date_Month_Start", "5"},
                  {"Date_Year_Start", "2030"},
                  {"Time_Hour_Start", "10"},
                  {"Time_Minute_Start", "0"},
                  {"Date_Day_End", day},
                  {"Date_Month_End", "5"},
                  {"Date_Year_End", "2030"},
                  {"Time_Hour_End", "12"},
                  {"Time_Minute_End", "0"},
                  {"type", "1"}};
  return request;
}

// A page run of a benchmark failed: told on stderr and in the benchmark's line.
void Failed(benchmark::State& state, bench::SmokeRun& smoke, const char* what, const testing_support::PageRun& run) {
  std::fprintf(stderr, "%s failed: %s\n", what, run.error.c_str());
  state.SkipWithError(run.error.c_str());
  smoke.Failed();
}

// Moving the reservation away frees the slot of the one waiting behind it (promotion); moving it
// back makes it wait. Both directions are timed.
void BM_MoveOneReservation(benchmark::State& state, bench::SmokeRun& smoke) {
  BookedSite& booked = Booked(smoke);
  bool away = true;
  for (auto _ : state) {
    const testing_support::PageRun run = RunPage(booked.Site(), Move(booked.Moved(), away ? "20" : "14"));
    if (run.failed()) Failed(state, smoke, "move", run);
    away = !away;
  }
}

// The member deletes the whole series: the rows go, the queue of D-E1 is recomputed and the 52
// reservations that waited behind the occurrences are promoted (no mail component set).
void BM_DeleteSeriesOf52(benchmark::State& state, bench::SmokeRun& smoke) {
  BookedSite& booked = Booked(smoke);
  for (auto _ : state) {
    state.PauseTiming();
    const long long key = bench::AddWeeklySeries(booked.Site());
    PageRequest request = PageRequest::SignedIn("reservation_delete_reply", "member");
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    request.query = {{"ID", std::to_string(key)}, {"RecurrRefId", std::to_string(key)}, {"type", "1"}};
    state.ResumeTiming();
    const testing_support::PageRun run = RunPage(booked.Site(), request);
    state.PauseTiming();
    if (run.failed()) Failed(state, smoke, "deletion", run);
    booked.Site().Execute("DELETE FROM Reservations WHERE Event = 'Waiting'");
    state.ResumeTiming();
  }
}

// The move that frees the slot of the reservation waiting behind (its promotion included), timed;
// then, untimed, the move back with the moved reservation's first stamp restored, so that the
// other waits behind it again.
double PromotingMove(BookedSite& booked, bench::SmokeRun& smoke) {
  testing_support::PageRun run;
  const double seconds = bench::SecondsOf([&] { run = RunPage(booked.Site(), Move(booked.Moved(), "20")); });
  if (run.failed()) std::fprintf(stderr, "move failed: %s\n", run.error.c_str());
  if (run.failed()) smoke.Failed();
  run = RunPage(booked.Site(), Move(booked.Moved(), "14"));
  if (run.failed()) std::fprintf(stderr, "move back failed: %s\n", run.error.c_str());
  if (run.failed()) smoke.Failed();
  db::Connection connection = booked.Site().Connect();
  connection.Execute("UPDATE Reservations SET QTimer = 1 WHERE ID = ?", booked.Moved());
  pelko::reservations::QueueRecompute(connection);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  bench::SmokeRun run(argc, argv);
  benchmark::Initialize(run.Argc(), run.Argv());
  benchmark::RegisterBenchmark("BM_MoveOneReservation",
                               [&run](benchmark::State& state) { BM_MoveOneReservation(state, run); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(run.Rounds(40));
  benchmark::RegisterBenchmark("BM_DeleteSeriesOf52",
                               [&run](benchmark::State& state) { BM_DeleteSeriesOf52(state, run); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(run.Rounds(20));
  BookedSite small(run.Rows(5000));
  BookedSite large(run.Rows(50000));
  bench::BatchTimes times;
  bench::RegisterAlternated(times, "BM_PromotingMove",
                            {{"5000", [&] { return PromotingMove(small, run); }},
                             {"50000", [&] { return PromotingMove(large, run); }}},
                            run.Rounds(6), run.Rounds(20));
  benchmark::RunSpecifiedBenchmarks();
  times.PrintRatio("An edit that promotes, 50,000 against 5,000 reservations", "50000", "5000");
  benchmark::Shutdown();
  return run.Status();
}
