// bench/booking_bench.cpp: the booking queue's costs at 10,000 and 100,000 stored reservations:
// the queue recomputation alone (nothing changed, and after one new booking); and the server time
// of reservation_add_reply.asp booking a free slot with 5,000 and with 50,000 reservations over
// 20 items stored, in alternated batches, with the ratio of the two. Measures and prints; never
// fails (`--smoke`: the short run of smoke.h).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <utility>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "alternated.h"
#include "booking_post.h"
#include "random_bookings.h"
#include "smoke.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "support/page_kit.h"
#include "support/page_runner.h"

namespace {

using pelko::reservations::QueueRecompute;
using pelko::reservations::QueueTimestamp;

// The first day of the stored bookings, and the queue timestamp before the first of them.
const double kFirstDay = vb::FromFields({2026, 1, 1, 0, 0, 0}).serial;
double FirstStamp() { return QueueTimestamp(vb::FromFields({2025, 6, 1, 0, 0, 0})); }

// A fixture site holding `count` reservations on twelve items over two years, a quarter of them
// overlapping an earlier booking, with their queue places already computed.
class BookedSite {
 public:
  explicit BookedSite(long long count) {
    db::Connection connection = site_.Connect();
    db::Transaction transaction = connection.BeginTransaction();
    bench::AddRandomBookings(connection, count,
                             {.name = "Doe, Jane", .login_id = "member", .first = kFirstDay, .stamp = FirstStamp()});
    transaction.Commit();
    QueueRecompute(connection);
  }
  testing_support::FixtureSite& Site() { return site_; }

 private:
  testing_support::FixtureSite site_;
};

BookedSite& SiteOf(long long count) {
  static std::map<long long, std::unique_ptr<BookedSite>> sites;
  auto& site = sites[count];
  if (!site) site = std::make_unique<BookedSite>(count);
  return *site;
}

void BM_RecomputeNothingChanged(benchmark::State& state) {
  db::Connection connection = SiteOf(state.range(0)).Site().Connect();
  for (auto _ : state) benchmark::DoNotOptimize(QueueRecompute(connection));
}

// One new overlapping booking stored and queued in one transaction, then removed (untimed).
void BM_RecomputeAfterOneBooking(benchmark::State& state) {
  db::Connection connection = SiteOf(state.range(0)).Site().Connect();
  for (auto _ : state) {
    db::Transaction transaction = connection.BeginTransaction();
    connection.Execute(
        "INSERT INTO Reservations (Date_Start, Date_End, Sign, QTimer, QueueNr, QueueRefId) "
        "VALUES ('2026-06-01 10:00:00', '2026-06-01 12:00:00', 'D-E1', 1e12, 0, 0)");
    benchmark::DoNotOptimize(QueueRecompute(connection));
    transaction.Commit();
    state.PauseTiming();
    connection.Execute("DELETE FROM Reservations WHERE QTimer = 1e12");
    QueueRecompute(connection);
    state.ResumeTiming();
  }
}

// The computation alone, on rows in memory.
void BM_ComputeQueueInMemory(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<pelko::reservations::QueueRow> rows;
  double stamp = 0;
  for (long long i = 0; i < state.range(0); ++i) {
    const long long start = static_cast<long long>(random() % (730 * 24)) * 3600;
    rows.push_back({i + 1, static_cast<long long>(random() % 12), start, start + (1 + random() % 6) * 3600,
                    stamp += 1 + random() % 100});
  }
  for (auto _ : state) benchmark::DoNotOptimize(pelko::reservations::ComputeQueue(rows));
}

// A fixture site for the booking page: the member "member" (Doe, Jane), the items D-E0 to D-E19,
// the event Flight, and `count` reservations of another member over the items and two years, a
// quarter of them overlapping an earlier booking, with their queue places.
class BookingPageSite {
 public:
  explicit BookingPageSite(long long count) {
    testing_support::NewUser member = testing_support::Person("member", "Doe", "Jane");
    member.user_type = "realuser";
    testing_support::AddUser(site_, member);
    site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 0, MailComponent = ''");
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
    db::Connection connection = site_.Connect();
    db::Transaction transaction = connection.BeginTransaction();
    for (int item = 0; item < kItems; ++item) {
      connection.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES (?, 'C172')", "D-E" + std::to_string(item));
    }
    bench::AddRandomBookings(connection, count, {.items = kItems, .first = kFirstDay, .stamp = FirstStamp()});
    transaction.Commit();
    QueueRecompute(connection);
  }

  // One booking of D-E7 on 3 April 2029, 10:00 to 12:00, a day no stored reservation reaches; the
  // page's time. The booking is deleted afterwards, untimed.
  double BookFreeSlot(bench::SmokeRun& run) {
    const bench::BookingTime time = bench::TimeBooking(site_, "Doe, Jane", "D-E7; C172");
    if (time.failed) run.Failed();
    site_.Execute("DELETE FROM Reservations WHERE Login_Id = 'member'");
    return time.wall;
  }

 private:
  static constexpr int kItems = 20;
  testing_support::FixtureSite site_;
};

}  // namespace

int main(int argc, char** argv) {
  bench::SmokeRun run(argc, argv);
  benchmark::Initialize(run.Argc(), run.Argv());
  for (const auto& [name, function] : {std::pair{"BM_RecomputeNothingChanged", &BM_RecomputeNothingChanged},
                                       std::pair{"BM_RecomputeAfterOneBooking", &BM_RecomputeAfterOneBooking},
                                       std::pair{"BM_ComputeQueueInMemory", &BM_ComputeQueueInMemory}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Arg(run.Rows(10000))
        ->Arg(run.Rows(100000))
        ->Unit(benchmark::kMillisecond);
  }
  // Both sites are made before the first batch, so that no batch pays for a site.
  BookingPageSite small(run.Rows(5000));
  BookingPageSite large(run.Rows(50000));
  bench::BatchTimes times;
  bench::RegisterAlternated(times, "BM_BookFreeSlot",
                            {{"5000", [&] { return small.BookFreeSlot(run); }},
                             {"50000", [&] { return large.BookFreeSlot(run); }}},
                            run.Rounds(6), run.Rounds(30));
  benchmark::RunSpecifiedBenchmarks();
  times.PrintRatio("A booking on a free slot, 50,000 against 5,000 reservations", "50000", "5000");
  benchmark::Shutdown();
  return run.Status();
}
