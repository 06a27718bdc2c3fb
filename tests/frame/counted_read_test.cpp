// tests/frame/counted_read_test.cpp: the frame's counters read once per request
// (ReadCounterSnapshot): kept counters cost no statement while nothing was committed, a commit of
// anyone costs the next request the counters' read alone, and readers on threads never keep
// counters older than a commit that came before their request.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/counted_read.h"
#include "platform/db/connection.h"
#include "support/loops_together.h"
#include "support/other_program.h"
#include "support/page_runner.h"

namespace frame_test {
namespace {

class CounterSnapshots : public ::testing::Test {
 protected:
  // The snapshot through `connection`, with the statements its read started.
  std::optional<pelko::CounterSnapshot> Read(db::Connection& connection, long long* statements = nullptr) {
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    bool schema_changed = false;
    std::optional<pelko::CounterSnapshot> snapshot = pelko::ReadCounterSnapshot(connection, schema_changed);
    if (statements != nullptr) *statements = db::StatementsStarted(site_.DatabaseFile()) - before;
    return snapshot;
  }

  testing_support::FixtureSite site_;
};

TEST_F(CounterSnapshots, KeptCountersCostNoStatementUntilACommit) {
  testing_support::OtherProgram other(site_.DatabaseFile());
  db::Connection connection = site_.Connect();
  ASSERT_TRUE(Read(connection).has_value());
  struct Case {
    const char* what;
    std::function<void()> between;
    long long statements;  // of the read after `between`
    bool settings_moved;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0, false},
      // A commit that moves no counter is a commit still: the counters are read again, once.
      {"another program's commit of an uncounted row",
       [&] { other.Run("UPDATE Menuitems SET MenuitemNumber = MenuitemNumber"); }, 1, false},
      {"another program's commit of the settings",
       [&] { other.Run("UPDATE Program_Settings SET Menu_Color = 'Navy' WHERE Skin_Selected = 1"); }, 1, true},
      {"a write through the same connection",
       [&] { connection.Execute("UPDATE Program_Settings SET Menu_Color = 'Teal' WHERE Skin_Selected = 1"); }, 1, true},
      {"a truncating checkpoint", [&] { other.Run("PRAGMA wal_checkpoint(TRUNCATE)"); }, 1, false},
  };
  for (const Case& c : cases) {
    const std::optional<long long> settings = Read(connection)->Value("Settings");
    c.between();
    long long statements = 0;
    const std::optional<pelko::CounterSnapshot> after = Read(connection, &statements);
    ASSERT_TRUE(after.has_value()) << c.what;
    EXPECT_EQ(statements, c.statements) << c.what;
    EXPECT_EQ(after->Value("Settings") != settings, c.settings_moved) << c.what;
    Read(connection, &statements);
    EXPECT_EQ(statements, 0) << c.what << ", the read after";
  }
}

// A counted read whose statement is prepared anew for the handle's own temporary schema (a page's
// scratch table) or for a change the process has seen already costs the read and a look at the
// schema, never the counters' whole set-up; a change of the file's schema by another program still
// steps the counter.
TEST_F(CounterSnapshots, AHandlesOwnTemporarySchemaCostsACountedReadNoSetUpOfTheCounters) {
  testing_support::OtherProgram other(site_.DatabaseFile());
  db::Connection connection = site_.Connect();
  std::optional<long long> counter;
  const auto read = [&] {
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    counter = pelko::RunCounted(
                  connection, "SELECT c.Counter, ?1 FROM Reservation_Changes c", std::nullopt, {}, [] {},
                  [](const db::RowView&) {})
                  .counter;
    return db::StatementsStarted(site_.DatabaseFile()) - before;
  };
  read();
  const long long steady = read();
  const std::optional<long long> before = counter;
  connection.Execute("CREATE TEMP TABLE Scratch (x)");
  EXPECT_LE(read(), steady + 8) << "after the handle's own temporary table";
  EXPECT_EQ(counter, before);
  EXPECT_EQ(read(), steady);
  other.Run("CREATE TABLE Another (x)");
  read();
  EXPECT_NE(counter, before) << "another program's change of the schema steps the counter";
  EXPECT_LE(read(), steady + 8) << "after a change this process has seen";
}

// Requests on threads, each on a connection of its own, read the counters while another program
// commits settings one after another: a request never takes the settings' counter for less than
// what was committed before it began.
TEST_F(CounterSnapshots, ReadersOnThreadsNeverKeepCountersOlderThanACommit) {
  constexpr int kReaders = 3;
  testing_support::OtherProgram writer(site_.DatabaseFile());
  std::vector<db::Connection> readers;
  for (int r = 0; r < kReaders; ++r) readers.push_back(site_.Connect());
  const auto settings_now = [&] {
    db::Connection connection = site_.Connect();
    return *Read(connection)->Value("Settings");
  };
  std::atomic<long long> committed{settings_now()};
  std::vector<std::function<std::string()>> loops;
  loops.emplace_back([&]() -> std::string {
    writer.Run("UPDATE Program_Settings SET Menu_Color = 'Navy' WHERE Skin_Selected = 1");
    committed.store(committed.load() + 1);
    return "";
  });
  for (int r = 0; r < kReaders; ++r) {
    loops.emplace_back([&, r]() -> std::string {
      const long long before = committed.load();
      bool schema_changed = false;
      const std::optional<pelko::CounterSnapshot> snapshot =
          pelko::ReadCounterSnapshot(readers[static_cast<std::size_t>(r)], schema_changed);
      if (!snapshot) return "no counters";
      const long long settings = snapshot->Value("Settings").value_or(-1);
      if (settings < before)
        return "counters kept across a commit: " + std::to_string(settings) + " after " + std::to_string(before);
      return "";
    });
  }
  const std::vector<std::string> failures =
      testing_support::RunLoopsTogether(std::chrono::milliseconds(1500), 200, loops);
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(settings_now(), committed.load());
}

// Readers on threads, each keeping what it reads behind the reservations' counter in one shared
// slot, while another program rebuilds Reservations again and again (a new table of the rows
// and one more, the old one dropped, the new one renamed: no trigger counts the row): no reader
// gives a count older than a rebuild committed before its read.
TEST_F(CounterSnapshots, ReadersOnThreadsSeeEveryRebuiltTable) {
  constexpr int kReaders = 3;
  struct CountReader {
    long long rows = 0;
    void Add(const db::RowView& row) { rows = row.Integer(1); }
    std::shared_ptr<const long long> Finish() const { return std::make_shared<const long long>(rows); }
  };
  std::mutex mutex;
  pelko::Counted<long long> slot;
  testing_support::OtherProgram writer(site_.DatabaseFile());
  std::vector<db::Connection> readers;
  for (int r = 0; r < kReaders; ++r) readers.push_back(site_.Connect());
  std::atomic<long long> committed{std::stoll(writer.Rows("SELECT count(*) FROM Reservations"))};
  std::vector<std::function<std::string()>> loops;
  loops.emplace_back([&]() -> std::string {
    writer.Run(
        "BEGIN; CREATE TABLE Rebuilt AS SELECT * FROM Reservations; "
        "INSERT INTO Rebuilt (Reservation_Name, Sign, Date_Start, Date_End) "
        "VALUES ('Roe, Al', 'HB-ABC', '2026-03-12 13:00:00', '2026-03-12 14:00:00'); "
        "DROP TABLE Reservations; ALTER TABLE Rebuilt RENAME TO Reservations; COMMIT");
    committed.store(committed.load() + 1);
    return "";
  });
  for (int r = 0; r < kReaders; ++r) {
    loops.emplace_back([&, r]() -> std::string {
      const long long before = committed.load();
      db::Connection& connection = readers[static_cast<std::size_t>(r)];
      bool schema_changed = false;
      const std::optional<pelko::CounterSnapshot> snapshot = pelko::ReadCounterSnapshot(connection, schema_changed);
      const pelko::Kept<long long> rows =
          pelko::ReadKept(mutex, slot, connection,
                          "SELECT c.Counter, CASE WHEN c.Counter IS ?1 THEN NULL ELSE (SELECT count(*) FROM "
                          "Reservations) END "
                          "FROM Reservation_Changes c",
                          {}, [] { return CountReader(); }, {snapshot ? &*snapshot : nullptr, "Reservations"});
      if (*rows < before)
        return "a kept count from before a rebuild: " + std::to_string(*rows) + " after " + std::to_string(before);
      return "";
    });
  }
  const std::vector<std::string> failures =
      testing_support::RunLoopsTogether(std::chrono::milliseconds(1500), 20, loops);
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace frame_test
