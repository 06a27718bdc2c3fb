// tests/reservations/booking_queue_test.cpp: booking stamps, OverlapCondition and queue places.
//
// The queue places are checked on small tables of cases and against a direct reading of the
// rule (count and first of the earlier-booked overlapping rows of the same item) on random
// tables with ties, shared bounds, reversed periods and missing values; QueueRecompute against
// a fixture database (letter case of signs, writes only what changes).
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "support/page_runner.h"

namespace reservations_test {
namespace {

using pelko::reservations::BookingStamps;
using pelko::reservations::ComputeQueue;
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
  std::string Places() {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT ID, QueueNr, QueueRefId FROM Reservations ORDER BY ID");
    std::string text;
    for (; !rows.Eof(); rows.MoveNext()) {
      text += rows.Field(0).ToText() + ":" + rows.Field(1).ToText() + "/" + rows.Field(2).ToText() + " ";
    }
    return text;
  }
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
