// tests/reservations/booking_queue_test.cpp: booking stamps, OverlapCondition and queue places.
//
// The queue places are checked on small tables of cases and against a direct reading of the
// rule (count and first of the earlier-booked overlapping rows of the same item) on random
// tables with ties, shared bounds, reversed periods and missing values; QueueRecompute against
// a fixture database (letter case of signs, writes only what changes).
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reservation_fixture.h"
#include "frame/data_model/queue_changes.h"
#include "frame/data_model/seed.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "support/other_program.h"
#include "support/page_runner.h"

namespace reservations_test {
namespace {

using pelko::reservations::BookingStamps;
using pelko::reservations::ComputeQueue;
using pelko::reservations::ItemOverlapIds;
using pelko::reservations::OverlapCondition;
using pelko::reservations::QueuePlace;
using pelko::reservations::QueueRecompute;
using pelko::reservations::QueueRow;
using pelko::reservations::QueueTimestamp;

QueueRow Row(long long id, long long item, long long start, long long end, double stamp) {
  return QueueRow{id, item, start, end, stamp};
}

// The rule read directly, pair by pair.
std::vector<QueuePlace> ByTheRule(const std::vector<QueueRow>& rows) {
  std::vector<QueuePlace> places;
  for (const QueueRow& r : rows) {
    QueuePlace place{1, r.id};
    const QueueRow* first = nullptr;
    for (const QueueRow& x : rows) {
      if (x.id == r.id || !x.item || !r.item || *x.item != *r.item) continue;
      if (!x.start || !x.end || !r.start || !r.end || !x.stamp || !r.stamp) continue;
      const long long s = *r.start, e = *r.end;
      const bool meets = (s <= *x.start && *x.start <= e) || (s <= *x.end && *x.end <= e) || (*x.start<s&& * x.end> e);
      if (!meets || !(*x.stamp < *r.stamp)) continue;
      ++place.queue_nr;
      if (!first || *x.stamp < *first->stamp || (*x.stamp == *first->stamp && x.id < first->id)) first = &x;
    }
    if (first) place.queue_ref_id = first->id;
    places.push_back(place);
  }
  return places;
}

TEST(ComputeQueue, CasesOfTheRule) {
  struct Case {
    const char* name;
    std::vector<QueueRow> rows;
    std::vector<QueuePlace> places;
  } const cases[] = {
      {"empty table", {}, {}},
      {"a single reservation holds the slot", {Row(7, 1, 10, 12, 1)}, {{1, 7}}},
      {"back to back: the later booking waits", {Row(1, 1, 10, 12, 1), Row(2, 1, 12, 14, 2)}, {{1, 1}, {2, 1}}},
      {"the same period on two items", {Row(1, 1, 10, 12, 1), Row(2, 2, 10, 12, 2)}, {{1, 1}, {1, 2}}},
      {"three overlapping: all refer to the first",
       {Row(1, 1, 10, 14, 1), Row(2, 1, 11, 13, 2), Row(3, 1, 12, 15, 3)},
       {{1, 1}, {2, 1}, {3, 1}}},
      {"the second of three deleted", {Row(2, 1, 11, 13, 2), Row(3, 1, 12, 15, 3)}, {{1, 2}, {2, 2}}},
      {"a chain: the third refers to the second",
       {Row(1, 1, 10, 12, 1), Row(2, 1, 11, 14, 2), Row(3, 1, 13, 15, 3)},
       {{1, 1}, {2, 1}, {2, 2}}},
      {"equal stamps do not count each other",
       {Row(1, 1, 10, 12, 1), Row(2, 1, 10, 12, 5), Row(3, 1, 10, 12, 5)},
       {{1, 1}, {2, 1}, {2, 1}}},
      {"booking order, not id order", {Row(1, 1, 10, 12, 9), Row(2, 1, 11, 13, 3)}, {{2, 2}, {1, 2}}},
      {"an enclosing reservation", {Row(1, 1, 11, 12, 1), Row(2, 1, 10, 20, 2)}, {{1, 1}, {2, 1}}},
      {"missing item, period or stamp: in no queue",
       {Row(1, 1, 10, 12, 1), QueueRow{2, std::nullopt, 10, 12, 2.0}, QueueRow{3, 1, std::nullopt, 12, 3.0},
        QueueRow{4, 1, 10, 12, std::nullopt}},
       {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputeQueue(c.rows), c.places);
    EXPECT_EQ(ByTheRule(c.rows), c.places);
  }
}

TEST(ComputeQueue, AgreesWithTheRuleOnRandomTables) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 300; ++round) {
    const int count = 1 + static_cast<int>(random() % 60);
    const int items = 1 + static_cast<int>(random() % 3);
    const int span = 5 + static_cast<int>(random() % 40);  // small ranges: shared bounds are frequent
    std::vector<QueueRow> rows;
    for (int i = 0; i < count; ++i) {
      QueueRow row = Row(100 + (i * 7919) % 1000, random() % items, random() % span, 0, random() % 20);
      row.end = *row.start + static_cast<long long>(random() % 8) - (random() % 10 == 0 ? 4 : 0);  // some reversed
      if (random() % 25 == 0) row.stamp.reset();
      if (random() % 25 == 0) row.item.reset();
      rows.push_back(row);
    }
    ASSERT_EQ(ComputeQueue(rows), ByTheRule(rows)) << "round " << round;
  }
}

TEST(QueueTimestamp, FollowsTheFormula) {
  const vb::DateTime moment{vb::FromFields({2024, 2, 1, 10, 0, 0}).serial + 0.5 / 86400.0};
  EXPECT_DOUBLE_EQ(QueueTimestamp(moment), 2024.0 * 31622400 + 32 * 86400 + 36000.5);
  // The last second of a leap year and the first of the next lie one second apart.
  EXPECT_DOUBLE_EQ(QueueTimestamp(vb::FromFields({2025, 1, 1, 0, 0, 0})) -
                       QueueTimestamp(vb::FromFields({2024, 12, 31, 23, 59, 59})),
                   1.0);
}

class QueueDatabase : public ::testing::Test {
 protected:
  void Add(long long id, const char* sign, const char* start, const char* end, double stamp) {
    site_.Execute("INSERT INTO Reservations (ID, Sign, Date_Start, Date_End, QTimer) VALUES (?, ?, ?, ?, ?)", id,
                  sign == nullptr ? vb::Variant::Null() : vb::Variant(sign), start, end, stamp);
  }
  std::string Places() { return reservations_test::QueuePlaces(site_); }
  long long Recompute() {
    db::Connection connection = site_.Connect();
    return QueueRecompute(connection);
  }
  testing_support::FixtureSite site_;
};

TEST_F(QueueDatabase, RecomputeWritesOnlyWhatChanges) {
  EXPECT_EQ(Recompute(), 0);  // an empty table
  Add(1, "D-EABC", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 1.5);
  Add(2, "d-eabc", "2024-05-01 12:00:00", "2024-05-01 14:00:00", 2.5);  // another letter case: same item
  Add(3, "D-EXYZ", "2024-05-01 11:00:00", "2024-05-01 13:00:00", 3.5);
  Add(4, nullptr, "2024-05-01 11:00:00", "2024-05-01 13:00:00", 0.5);  // no item: no queue
  EXPECT_EQ(Recompute(), 4);
  EXPECT_EQ(Places(), "1:1/1 2:2/1 3:1/3 4:1/4 ");
  EXPECT_EQ(Recompute(), 0);
  site_.Execute("DELETE FROM Reservations WHERE ID = 1");
  EXPECT_EQ(Recompute(), 1);
  EXPECT_EQ(Places(), "2:1/2 3:1/3 4:1/4 ");
}

// Every change of an item's queue rows is recorded, by whichever statement; changes of other
// columns, and writes that leave the queue's columns as they were, are not.
TEST_F(QueueDatabase, TheRecordNamesTheItemsWhoseQueueRowsChanged) {
  Add(1, "A", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 1);
  Add(2, "A", "2024-05-01 11:00:00", "2024-05-01 13:00:00", 2);
  Add(3, "B", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 3);
  Recompute();
  struct Case {
    const char* statement;
    const char* recorded;
  } const cases[] = {
      {"UPDATE Reservations SET Notes = 'n', Event = 'e', rfo1 = 'new', Confirm_Until = '2030-01-01 00:00:00', "
       "Reservation_Name = 'x' WHERE ID = 1",
       ""},
      {"UPDATE Reservations SET Sign = Sign, Date_Start = Date_Start, QueueNr = QueueNr WHERE ID = 1", ""},
      {"UPDATE Reservations SET Date_End = '2024-05-01 12:30:00' WHERE ID = 1", "A "},
      {"UPDATE Reservations SET Date_Start = NULL WHERE ID = 2", "A "},
      {"UPDATE Reservations SET QTimer = 9 WHERE ID = 3", "B "},
      {"UPDATE Reservations SET QueueNr = 5 WHERE ID = 2", "A "},
      {"UPDATE Reservations SET QueueRefId = 7 WHERE ID = 3", "B "},
      {"UPDATE Reservations SET Sign = 'c' WHERE ID = 1", "A c "},  // both the old item and the new
      {"UPDATE Reservations SET Sign = NULL WHERE ID = 2", "A "},
      {"INSERT INTO Reservations (Sign) VALUES ('d'), ('D'), (NULL)", "d "},  // one item in two cases
      {"DELETE FROM Reservations WHERE ID = 3", "B "},
      {"DELETE FROM Reservations WHERE Sign IS NULL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    site_.Execute(c.statement);
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT Sign FROM Queue_Changes ORDER BY Sign");
    std::string recorded;
    for (; !rows.Eof(); rows.MoveNext()) recorded += rows.Field(0).ToText() + " ";
    rows.Close();
    EXPECT_EQ(recorded, c.recorded);
    QueueRecompute(connection);
    EXPECT_EQ(connection.Execute("SELECT count(*) FROM Queue_Changes").Field(0).ToText(), "0");
  }
}

// A database made before the record: every queue is placed; once it has the record, which names
// every item at first, the queues the old places missed are put right and later changes recorded.
TEST_F(QueueDatabase, ADatabaseWithoutTheRecordIsPlacedWhole) {
  Add(1, "A", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 1);
  Add(2, "A", "2024-05-01 11:00:00", "2024-05-01 13:00:00", 2);
  Add(3, "B", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 3);
  Recompute();
  const std::string placed = "1:1/1 2:2/1 3:1/3 ";
  ASSERT_EQ(Places(), placed);
  const char* const wrong = "UPDATE Reservations SET QueueNr = 4, QueueRefId = 4";
  {
    testing_support::OtherProgram other(site_.DatabaseFile());
    other.Run("DROP TABLE Queue_Changes");
    other.Run(wrong);
  }
  EXPECT_EQ(Recompute(), 3);
  EXPECT_EQ(Places(), placed);

  site_.Execute(wrong);
  db::Connection connection = site_.Connect();
  data_model::EnsureSchemaScripts(connection);
  EXPECT_EQ(QueueRecompute(connection), 3);
  EXPECT_EQ(Places(), placed);
  data_model::EnsureSchemaScripts(connection);  // again: nothing added
  EXPECT_EQ(QueueRecompute(connection), 0);
  Add(4, "B", "2024-05-01 09:00:00", "2024-05-01 10:00:00", 4);
  EXPECT_EQ(QueueRecompute(connection), 1);
  EXPECT_EQ(Places(), placed + "4:2/3 ");
}

// The recomputation after a change reads only the rows around the periods it touched. Each case
// writes as another program would, then recomputes; a recomputation of every row afterwards must
// find nothing left to write, so a window that leaves out a row whose place changed, or a row
// that such a row waits behind, fails here. `windowed` says whether the record kept a span for
// item A (else A is placed whole), so that the cases show the window at work.
TEST_F(QueueDatabase, AWindowedRecomputationPlacesAsTheWholeOneDoes) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, bool>> steps;  // statement, windowed
  };
  const Case cases[] = {
      {"the head moved away: the one behind it waits behind a row past the old period",
       {{"UPDATE Reservations SET Date_Start = '2030-05-10 10:00:00', Date_End = '2030-05-10 12:00:00' WHERE ID = 3",
         true}}},
      {"a short booking inserted inside: the rows it meets keep the ones they wait behind beyond it",
       {{"INSERT INTO Reservations (ID, Sign, Date_Start, Date_End, QTimer) VALUES "
         "(20, 'A', '2030-05-01 12:45:00', '2030-05-01 12:50:00', 0.1)",
         true}}},
      {"a booking from the evening before booked first: the rows it meets and the chain behind them",
       {{"UPDATE Reservations SET QTimer = 0.2 WHERE ID = 7", true}}},
      {"a period stretched over weeks, then a row moved inside it: the window reaches back by the longest period",
       {{"UPDATE Reservations SET Date_Start = '2030-04-28 00:00:00' WHERE ID = 8", true},
        {"UPDATE Reservations SET Date_Start = '2030-05-01 13:30:00', Date_End = '2030-05-01 13:45:00' WHERE ID = 9",
         true}}},
      {"a wrong place written far away on the same item, then a move",
       {{"UPDATE Reservations SET QueueNr = 5, QueueRefId = 1 WHERE ID = 9; "
         "UPDATE Reservations SET Date_Start = '2030-05-01 07:00:00' WHERE ID = 1",
         true}}},
      {"a row replaced whole on its id: its old period is placed too",
       {{"INSERT OR REPLACE INTO Reservations (ID, Sign, Date_Start, Date_End, QTimer) VALUES "
         "(3, 'A', '2030-05-25 10:00:00', '2030-05-25 11:00:00', 1)",
         true}}},
      {"a row moved to another item, and rows deleted",
       {{"UPDATE Reservations SET Sign = 'B' WHERE ID = 3", true},
        {"DELETE FROM Reservations WHERE ID IN (5, 8)", true}}},
      // A span recorded while the item holds such a row (the second step) places the item whole too.
      {"a date the window cannot compare as text: the item is placed whole while it holds it",
       {{"UPDATE Reservations SET Date_Start = '2030-05-01T11:30:00' WHERE ID = 6", false},
        {"UPDATE Reservations SET Date_Start = '2030-05-01 11:45:00' WHERE ID = 5", true},
        {"UPDATE Reservations SET Date_Start = '2030-05-01 14:00:00' WHERE ID = 6", false},
        {"UPDATE Reservations SET QTimer = 0.5 WHERE ID = 5", true}}},
      {"a period whose start lies after its end",
       {{"UPDATE Reservations SET Date_Start = '2030-05-01 16:00:00', Date_End = '2030-05-01 11:30:00' WHERE ID = 6",
         false},
        {"UPDATE Reservations SET QTimer = 0.3 WHERE ID = 4", true}}},
      {"a row without a period among the queued ones",
       {{"UPDATE Reservations SET Date_End = NULL WHERE ID = 4", false},
        {"UPDATE Reservations SET QTimer = 0.4 WHERE ID = 6", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site_.Execute("DELETE FROM Reservations");
    Add(1, "A", "2030-05-01 08:00:00", "2030-05-01 09:00:00", 5);
    Add(2, "A", "2030-05-01 08:30:00", "2030-05-01 10:30:00", 3);
    Add(3, "A", "2030-05-01 10:00:00", "2030-05-01 12:00:00", 1);  // the head of a chain 3-4-5-6
    Add(4, "A", "2030-05-01 11:00:00", "2030-05-01 13:00:00", 4);
    Add(5, "A", "2030-05-01 12:30:00", "2030-05-01 15:00:00", 2);
    Add(6, "A", "2030-05-01 14:00:00", "2030-05-01 16:00:00", 6);
    Add(7, "A", "2030-04-30 20:00:00", "2030-05-01 09:00:00", 7);  // from the evening before
    Add(8, "A", "2030-05-20 10:00:00", "2030-05-20 12:00:00", 8);  // far away, 9 waits behind it
    Add(9, "A", "2030-05-20 11:00:00", "2030-05-20 12:00:00", 9);
    Add(10, "B", "2030-05-01 10:00:00", "2030-05-01 12:00:00", 0.5);
    Recompute();
    for (const auto& [statement, windowed] : c.steps) {
      SCOPED_TRACE(statement);
      // The server's writes (another program's have every item placed whole).
      for (std::string_view rest = statement; !rest.empty();) {
        const std::size_t end = std::min(rest.find("; "), rest.size());
        site_.Execute(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 2, rest.size()));
      }
      db::Connection connection = site_.Connect();
      EXPECT_EQ(connection.Execute("SELECT count(*) FROM Queue_Change_Periods WHERE Sign = 'A' AND First IS NOT NULL")
                    .Field(0)
                    .ToText(),
                windowed ? "1" : "0");
      QueueRecompute(connection);
      const std::string placed = Places();
      connection.Execute(
          "INSERT INTO Queue_Changes (Sign) SELECT DISTINCT Sign FROM Reservations WHERE Sign IS NOT NULL AND "
          "Sign NOT IN (SELECT Sign FROM Queue_Changes)");
      EXPECT_EQ(QueueRecompute(connection), 0) << placed;
      EXPECT_EQ(Places(), placed);
    }
  }
}

TEST_F(QueueDatabase, OverlapConditionIncludesTheBounds) {
  Add(1, "A", "2024-05-01 08:00:00", "2024-05-01 10:00:00", 1);  // ends at the start
  Add(2, "A", "2024-05-01 14:00:00", "2024-05-01 16:00:00", 2);  // starts at the end
  Add(3, "A", "2024-05-01 09:00:00", "2024-05-01 17:00:00", 3);  // encloses
  Add(4, "A", "2024-05-01 07:00:00", "2024-05-01 09:59:00", 4);  // ends before
  Add(5, "A", "2024-05-01 14:01:00", "2024-05-01 15:00:00", 5);  // starts after
  Add(6, "A", "2024-05-01 11:00:00", "2024-05-01 12:00:00", 6);  // inside
  db::Connection connection = site_.Connect();
  const pelko::SqlCondition overlap =
      OverlapCondition(vb::FromFields({2024, 5, 1, 10, 0, 0}), vb::FromFields({2024, 5, 1, 14, 0, 0}));
  db::Recordset rows =
      connection.ExecuteWith("SELECT ID FROM Reservations WHERE " + overlap.text + " ORDER BY ID", overlap.parameters);
  std::string ids;
  for (; !rows.Eof(); rows.MoveNext()) ids += rows.Field(0).ToText() + " ";
  EXPECT_EQ(ids, "1 2 3 6 ");
}

// The edit's overlap reads look only near the period, yet give what the condition gives over the
// item's every row: a row from long before, touching bounds, a reversed period asked for, and
// rows whose dates do not compare as text.
TEST_F(QueueDatabase, ItemOverlapIdsGiveWhatTheConditionGivesOverEveryRow) {
  Add(1, "A", "2030-04-20 08:00:00", "2030-05-02 09:00:00", 1);  // twelve days long
  Add(2, "A", "2030-05-01 08:00:00", "2030-05-01 10:00:00", 2);
  Add(3, "A", "2030-05-01 14:00:00", "2030-05-01 16:00:00", 3);
  Add(4, "a", "2030-05-01 11:00:00", "2030-05-01 12:00:00", 4);
  Add(5, "B", "2030-05-01 11:00:00", "2030-05-01 12:00:00", 5);
  Add(6, "A", "2030-05-03 11:00:00", "2030-05-03 12:00:00", 6);
  Recompute();
  struct Case {
    const char* name;
    const char* before;  // written first, "" for nothing
    vb::DateTime start, end;
  } const cases[] = {
      {"a period inside the long row", "", vb::FromFields({2030, 5, 1, 11, 30, 0}),
       vb::FromFields({2030, 5, 1, 13, 0, 0})},
      {"bounds touching", "", vb::FromFields({2030, 5, 1, 10, 0, 0}), vb::FromFields({2030, 5, 1, 14, 0, 0})},
      {"after the long row", "", vb::FromFields({2030, 5, 2, 9, 0, 1}), vb::FromFields({2030, 5, 3, 11, 0, 0})},
      {"a period asked for backwards", "", vb::FromFields({2030, 5, 1, 15, 0, 0}),
       vb::FromFields({2030, 5, 1, 9, 0, 0})},
      {"a row whose start lies after its end",
       "UPDATE Reservations SET Date_Start = '2030-05-04 12:00:00', Date_End = '2030-05-01 12:30:00' WHERE ID = 6",
       vb::FromFields({2030, 5, 4, 11, 0, 0}), vb::FromFields({2030, 5, 4, 13, 0, 0})},
      {"a date written otherwise", "UPDATE Reservations SET Date_Start = '2030-05-01T15:30' WHERE ID = 3",
       vb::FromFields({2030, 5, 1, 15, 45, 0}), vb::FromFields({2030, 5, 1, 17, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.before != '\0') site_.Execute(c.before);
    db::Connection connection = site_.Connect();
    const pelko::SqlCondition overlap = OverlapCondition(c.start, c.end);
    std::vector<vb::Variant> parameters = {vb::Variant("A"), vb::Variant(99)};
    parameters.insert(parameters.end(), overlap.parameters.begin(), overlap.parameters.end());
    std::set<long long> expected;
    connection.ForEachRow("SELECT ID FROM Reservations WHERE Sign = ? AND QueueNr <= ? AND " + overlap.text, parameters,
                          [&](const db::RowView& row) { expected.insert(row.Integer(0)); });
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ItemOverlapIds(connection, "A", c.start, c.end, vb::Variant(99)), expected);
    EXPECT_EQ(ItemOverlapIds(connection, "A", c.start, c.end, vb::Variant(1)).size(),
              std::count_if(expected.begin(), expected.end(), [&](long long id) {
                return connection.Execute("SELECT QueueNr FROM Reservations WHERE ID = ?", id).Field(0).ToText() == "1";
              }));
  }
}

TEST_F(QueueDatabase, StampsRiseAboveTheTableAndEachOther) {
  vb::FixedClock clock(vb::FromFields({2024, 3, 1, 12, 0, 0}));
  vb::ScopedClockOverride fixed(clock);
  db::Connection connection = site_.Connect();
  const double now = QueueTimestamp(clock.Now());
  {
    BookingStamps stamps(connection);  // empty table: the clock's stamp, then one step up each
    EXPECT_DOUBLE_EQ(stamps.Next(), now);
    EXPECT_DOUBLE_EQ(stamps.Next(), now + 0.001);
  }
  Add(1, "A", "2024-05-01 08:00:00", "2024-05-01 10:00:00", now + 3600);  // a stamp from an hour later
  clock.Set(vb::FromFields({2024, 3, 1, 12, 30, 0}));                     // the clock went back
  BookingStamps stamps(connection);
  EXPECT_DOUBLE_EQ(stamps.Next(), now + 3600.001);
  clock.Set(vb::FromFields({2024, 3, 2, 0, 0, 0}));  // next day: the clock's stamp is later again
  EXPECT_DOUBLE_EQ(stamps.Next(), QueueTimestamp(clock.Now()));
}

}  // namespace
}  // namespace reservations_test
