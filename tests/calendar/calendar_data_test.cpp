// tests/calendar/calendar_data_test.cpp: the date-bounded reads of the calendar: which
// reservations a shown period reads (an entry that encloses the period among them), and the
// month marks with the earlier and later marks, for a viewer who sees all and one who sees only
// their own reservations; the kept reservations, month marks and event colours that the
// request's counter snapshot confirms without a statement, and see another program's writes.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "calendar/calendar_data.h"
#include "calendar/calendar_fixture.h"
#include "frame/counted_read.h"
#include "platform/db/connection.h"
#include "support/other_program.h"

namespace calendar_test {
namespace {

using pelko::SqlCondition;
using pelko::calendar::MonthMarks;
using pelko::calendar::Period;
using pelko::calendar::ReadMonthMarks;
using pelko::calendar::ReadReservations;

const SqlCondition kEveryone{"(1 = 1)", {}};
const SqlCondition kMemberOnly{"(Login_Id = ?)", {vb::Variant("member")}};

Period Days(int year, int month, int first, int last) {
  return {vb::DateSerial(year, month, first),
          vb::DateTime{vb::DateSerial(year, month, last).serial + 86399.0 / 86400.0}};
}

class CalendarData : public CalendarSite {
 protected:
  std::set<long long> Read(const SqlCondition& owner, const Period& period) {
    db::Connection connection = site_.Connect();
    std::set<long long> ids;
    for (const auto& reservation : ReadReservations(connection, owner, period)) ids.insert(reservation.id);
    return ids;
  }
  MonthMarks Marks(const SqlCondition& owner, int year, int month, int length, int option_year = 2026) {
    db::Connection connection = site_.Connect();
    return ReadMonthMarks(connection, owner, year, month, length, option_year);
  }
};

TEST_F(CalendarData, APeriodReadsWhatStartsEndsOrLiesAroundIt) {
  const long long inside =
      AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-10 08:00:00", "2026-03-10 09:00:00");
  const long long from_before =
      AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-09 22:00:00", "2026-03-10 01:00:00");
  const long long into_after =
      AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-10 23:00:00", "2026-03-11 02:00:00");
  const long long around =
      AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-02-20 10:00:00", "2026-04-02 10:00:00");
  const long long at_midnight =
      AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-11 00:00:00", "2026-03-11 01:00:00");
  const long long day_before =
      AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-09 10:00:00", "2026-03-09 23:59:59");
  AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-04-03 10:00:00", "2026-04-05 10:00:00");
  const long long others =
      AddReservation("Boss, Bob", "boss", "HB-A", "Flight", "2026-03-10 12:00:00", "2026-03-10 13:00:00");

  EXPECT_EQ(Read(kEveryone, Days(2026, 3, 10, 10)),
            (std::set<long long>{inside, from_before, into_after, around, others}));
  EXPECT_EQ(Read(kMemberOnly, Days(2026, 3, 10, 10)), (std::set<long long>{inside, from_before, into_after, around}));
  EXPECT_EQ(Read(kEveryone, Days(2026, 3, 11, 11)), (std::set<long long>{into_after, around, at_midnight}));
  EXPECT_EQ(Read(kEveryone, Days(2026, 3, 1, 31)),
            (std::set<long long>{inside, from_before, into_after, around, at_midnight, day_before, others}));
  EXPECT_EQ(Read(kEveryone, Days(2026, 4, 6, 30)), std::set<long long>{});
}

TEST_F(CalendarData, MonthMarksCoverEveryMonthAVisibleReservationTouches) {
  AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2025-11-28 10:00:00", "2026-01-03 10:00:00");
  AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-10 10:00:00", "2026-03-10 12:00:00");
  AddReservation("Boss, Bob", "boss", "HB-A", "Flight", "2026-06-30 22:00:00", "2026-07-01 02:00:00");
  AddReservation("Boss, Bob", "boss", "HB-A", "Flight", "2023-05-05 10:00:00", "2023-05-05 11:00:00");
  // Outside the option years of 2026: it marks no option but still tells of later months.
  AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2029-02-01 10:00:00", "2029-02-01 11:00:00");

  const auto month = [](int year, int m) { return year * 12 + m; };
  const MonthMarks all = Marks(kEveryone, 2026, 3, 31);
  EXPECT_EQ(all.months, (std::set<int>{month(2025, 11), month(2025, 12), month(2026, 1), month(2026, 3), month(2026, 6),
                                       month(2026, 7)}));
  EXPECT_TRUE(all.earlier);
  EXPECT_TRUE(all.later);

  const MonthMarks own = Marks(kMemberOnly, 2026, 3, 31);
  EXPECT_EQ(own.months, (std::set<int>{month(2025, 11), month(2025, 12), month(2026, 1), month(2026, 3)}));

  // The marks beside the shown month: nothing of the member's before November 2025, nothing
  // of anyone's after February 2029.
  struct Case {
    const SqlCondition* owner;
    int year, month, length;
    bool earlier, later;
  };
  const Case cases[] = {
      {&kMemberOnly, 2025, 11, 30, false, true}, {&kMemberOnly, 2025, 12, 31, true, true},
      {&kEveryone, 2023, 5, 31, false, true},    {&kEveryone, 2029, 2, 28, true, false},
      {&kMemberOnly, 2029, 3, 31, true, false},
  };
  for (const Case& c : cases) {
    const MonthMarks marks = Marks(*c.owner, c.year, c.month, c.length);
    EXPECT_EQ(marks.earlier, c.earlier) << c.month << "/" << c.year;
    EXPECT_EQ(marks.later, c.later) << c.month << "/" << c.year;
  }

  // The option years follow today's year, not the shown one: a month shown in 2029 still marks
  // the months of 2025.
  EXPECT_TRUE(Marks(kEveryone, 2029, 2, 28).months.count(month(2025, 12)) > 0);
}

// The rows behind the marks are kept between requests: writes of another program are seen by the
// next read, for each owner condition.
TEST_F(CalendarData, KeptMonthMarksFollowWritesOfAnotherProgram) {
  AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-10 10:00:00", "2026-03-10 12:00:00");
  const auto month = [](int year, int m) { return year * 12 + m; };
  ASSERT_EQ(Marks(kEveryone, 2026, 3, 31).months, std::set<int>{month(2026, 3)});
  ASSERT_EQ(Marks(kMemberOnly, 2026, 3, 31).months, std::set<int>{month(2026, 3)});
  testing_support::OtherProgram other(site_.DatabaseFile());

  other.Run(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) "
      "VALUES ('Doe, Jane', 'member', 'HB-B', '2026-05-02 10:00:00', '2026-05-02 11:00:00', 1)");
  MonthMarks marks = Marks(kMemberOnly, 2026, 3, 31);
  EXPECT_EQ(marks.months, (std::set<int>{month(2026, 3), month(2026, 5)}));
  EXPECT_FALSE(marks.earlier);
  EXPECT_TRUE(marks.later);

  other.Run(
      "UPDATE Reservations SET Login_Id = 'boss', Date_Start = '2026-01-02 10:00:00', "
      "Date_End = '2026-01-02 11:00:00' WHERE Sign = 'HB-B'");
  EXPECT_EQ(Marks(kMemberOnly, 2026, 3, 31).months, std::set<int>{month(2026, 3)});
  marks = Marks(kEveryone, 2026, 3, 31);
  EXPECT_EQ(marks.months, (std::set<int>{month(2026, 1), month(2026, 3)}));
  EXPECT_TRUE(marks.earlier);
  EXPECT_FALSE(marks.later);

  other.Run("DELETE FROM Reservations WHERE Sign = 'HB-B'");
  EXPECT_EQ(Marks(kEveryone, 2026, 3, 31).months, std::set<int>{month(2026, 3)});
}

// With the request's counter snapshot (Frame::Counters), kept reservations, month marks and event
// colours cost no statement while nothing was written; a write of another program to any of them
// is in the next request's read (a new snapshot).
TEST_F(CalendarData, KeptRowsConfirmedByTheSnapshotCostNoStatementAndFollowWrites) {
  AddReservation("Doe, Jane", "member", "HB-A", "Flight", "2026-03-10 10:00:00", "2026-03-10 12:00:00");
  site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#123456')");
  const auto month = [](int year, int m) { return year * 12 + m; };
  db::Connection connection = site_.Connect();
  // One request's reads: the ids of the day, the months marked, the event's colour, and the
  // statements they started.
  struct Seen {
    std::set<long long> ids;
    std::set<int> months;
    std::string colour;
    long long statements = 0;
  };
  const auto request = [&] {
    bool schema_changed = false;
    const std::optional<pelko::CounterSnapshot> counters = pelko::ReadCounterSnapshot(connection, schema_changed);
    EXPECT_TRUE(counters.has_value());
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    Seen seen;
    for (const auto& reservation : ReadReservations(connection, kEveryone, Days(2026, 3, 10, 10), &*counters)) {
      seen.ids.insert(reservation.id);
    }
    seen.months = ReadMonthMarks(connection, kEveryone, 2026, 3, 31, 2026, &*counters).months;
    pelko::calendar::EventColours events;
    events.Read(connection, &*counters);
    seen.colour = events.MapColour(vb::Variant("flight"));
    seen.statements = db::StatementsStarted(site_.DatabaseFile()) - before;
    return seen;
  };
  const Seen first = request();
  EXPECT_EQ(first.ids.size(), 1U);
  EXPECT_EQ(first.months, std::set<int>{month(2026, 3)});
  const Seen kept = request();
  EXPECT_EQ(kept.statements, 0);
  EXPECT_EQ(kept.ids, first.ids);
  EXPECT_EQ(kept.colour, first.colour);

  testing_support::OtherProgram other(site_.DatabaseFile());
  other.Run(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) "
      "VALUES ('Doe, Jane', 'member', 'HB-B', '2026-03-10 14:00:00', '2026-05-02 11:00:00', 1)");
  const Seen booked = request();
  EXPECT_EQ(booked.ids.size(), 2U);
  EXPECT_EQ(booked.months, (std::set<int>{month(2026, 3), month(2026, 4), month(2026, 5)}));
  EXPECT_EQ(booked.colour, first.colour);

  other.Run("UPDATE Events SET Color = '#FEDCBA' WHERE Event = 'Flight'");
  const Seen recoloured = request();
  EXPECT_NE(recoloured.colour, first.colour);
  EXPECT_EQ(recoloured.ids, booked.ids);
  EXPECT_EQ(request().statements, 0);
}

}  // namespace
}  // namespace calendar_test
