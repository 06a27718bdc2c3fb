// src/calendar/kept_reservations.h: the reservations of a period, kept between requests and
// never stale.
//
// The calendar shows the same periods again and again while its rows seldom change. The
// reservations read for a period and an owner condition are kept with the database file (shared
// by the requests of every thread) together with the Reservation_Changes counter they were read
// at, which triggers move on every write to Reservations by any program
// (frame/data_model/change_counters.h). Each read is one counted statement
// (frame/counted_read.h), none when the request's counter snapshot confirms the kept rows: a write
// to the file is seen by the next request. The rows that decide the month marks are kept
// the same way. After a write, the kept rows are brought up to date from the reservations' change
// log (change_counters.h), which the server's own handles write for each of their writes: one
// statement reads the rows of the IDs written since (those now in the period), and
// the kept rows of the others stay as they are, each in its place of the booking order; the month
// marks read again only the months where a written row started or starts. Where the log no longer
// holds every write since the kept read (more writes than it keeps, a log made anew, a write by
// another program), the rows
// are read whole; a row read anew whose values are all as the kept row's shares that row's texts
// instead of working them out again (they depend on the row alone), so the first view after a
// booking works out the texts of the changed rows only. Each kind is held by a
// CountedSlots of its own (counted_read.h), bounded. Nothing
// kept depends on the time of day. Each read gives a handle for its reader to hold (counted_read.h).
// Layer: calendar pages (Pelko).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_data.h"
#include "frame/counted_read.h"

namespace pelko::calendar {

// A row that decides the month marks: a reservation's start month ("YYYY-MM") and its end day
// ("YYYY-MM-DD"), or a month of the window in which one starts (its first day twice over), as
// numbers read once when the row is kept: the months as year × 12 + month, the end day as
// year × 10000 + month × 100 + day. A row whose texts hold no such month (or a month before year 0)
// is not kept; an end day that is no date counts as none (0).
struct MonthMarkRow {
  int start_month = 0;
  int end_month = 0;
  int end_day = 0;
};

// The rows that decide the month marks as kept: the months of the window in which a visible
// reservation starts, the visible multi-day reservations touching the window and those that start
// first and end last, with the last entry of the reservations' change log at their read (none: the
// log was empty).
struct KeptMonthMarks {
  std::vector<MonthMarkRow> months;
  std::vector<MonthMarkRow> spans;
  std::optional<long long> logged;
};

class KeptReservations {
 public:
  // The kept reservations of the connection's database file.
  static KeptReservations& Of(const db::Connection& connection);

  // What ReadReservations gives for `owner` and `period`, kept or read anew. Kept rows that the
  // request's `counters` (Frame::Counters) confirm cost no statement.
  Kept<KeptPeriod> Read(db::Connection& connection, const SqlCondition& owner, const Period& period,
                        const CounterSnapshot* counters = nullptr);
  // The rows that decide ReadMonthMarks for `owner` in the option years around `option_year`
  // (two before, two after), kept or read anew (and confirmed by `counters` alike).
  Kept<KeptMonthMarks> MonthMarkRows(db::Connection& connection, const SqlCondition& owner, int option_year,
                                     const CounterSnapshot* counters = nullptr);

 private:
  // Periods and owners a file keeps at most of each kind; more (many members without the right to
  // see every reservation) start that kind's kept set afresh.
  static constexpr std::size_t kMaxSlots = 32;

  CountedSlots<KeptPeriod> periods_{kMaxSlots};    // by owner condition, its values and the period
  CountedSlots<KeptMonthMarks> marks_{kMaxSlots};  // by owner condition, its values and the year
};

}  // namespace pelko::calendar
