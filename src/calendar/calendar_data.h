// src/calendar/calendar_data.h: the rows a calendar page shows, read once per page.
//
// Each list is read with one statement and indexed in memory, so a view runs the same few
// statements whatever the number of rows: the reservations that pass the owner filter and touch
// the shown period (in booking order), the calendar comments of the period, the events with their
// colours (the row views' users, items and drop-down values: heading_tables.h). The months that
// hold visible reservations (the month marks) come from one statement too.
// Layer: calendar pages (Pelko).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/detail_text.h"
#include "calendar/row_groups.h"
#include "frame/frame.h"
#include "platform/db/connection.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
class RowView;
}  // namespace db

namespace pelko::calendar {

// What the views write of a reservation that depends on its row alone (and the regional
// settings), worked out when the row is read and kept with it.
struct ReservationTexts {
  DetailLines detail;                // the detail text's lines (plain text)
  std::string notes;                 // its notes as typed
  std::string series;                // SeriesId of its RecurrRefId
  std::string start_time, end_time;  // ShortTime of its start and end
  // Reservation_Name, Sign and Event in lower case (Null as ""): the keys the row views group by.
  std::string name_key, sign_key, event_key;
};

struct Reservation {
  long long id = 0;
  vb::Variant login_id, name, sign, event, notes, queue_nr, recurr_ref_id;
  vb::DateTime start, end;  // both present: rows without a date are not read
  double qtimer = 0;
  int start_day = 0, end_day = 0;                 // yyyymmdd of Date_Start and Date_End
  long long start_s = 0, end_s = 0;               // Date_Start and Date_End in whole seconds (see Seconds)
  std::shared_ptr<const ReservationTexts> texts;  // null for a reservation not read from a row
};

// The texts of a reservation as ReadReservationRow works them out.
ReservationTexts WorkOutTexts(const Reservation& reservation);

struct Comment {
  long long id = 0;
  vb::Variant login_id, notes, recurr_ref_id;
  vb::DateTime start, end;
  int start_day = 0, end_day = 0;
  long long start_s = 0, end_s = 0;
};

// A period [from, to], both bounds inclusive.
struct Period {
  vb::DateTime from, to;
};

// A date and time in whole seconds since the serial's origin: cell bounds and entry periods
// compare exactly, whatever rounding a serial carries.
long long Seconds(vb::DateTime date);
// The whole day (serial days) of a time in seconds.
long long DayOfSeconds(long long seconds);

// OverlapCondition on whole seconds: the entry's start or end lies within [from, to] (both
// included), or the entry encloses that period.
bool Overlaps(long long start, long long end, long long from, long long to);

// The series id of an entry: RecurrRefId trimmed, "0" when Null or empty.
std::string SeriesId(const vb::Variant& recurr_ref_id);

// A period row's place in the booking order, as the period's statement orders its rows: QTimer,
// Date_Start (by their bytes), Sign, Reservation_Name (as their NOCASE compares), ID.
struct BookingOrder {
  db::OrderValue qtimer, start, sign, name;
  long long id = 0;
};
// Whether `a` comes before `b` in the booking order.
bool BookedBefore(const BookingOrder& a, const BookingOrder& b);

// A period's reservations as kept between requests, with their groups by each row kind's column
// (row_groups.h), worked out when a row view first asks; each row's place in the booking order and
// the last entry of the reservations' change log the rows were read at (none: the log was empty),
// from which a later read brings them up to date (kept_reservations.h). A period found unchanged at
// a later entry shares the rows, places and groups of the one before.
class KeptPeriod {
 public:
  explicit KeptPeriod(std::vector<Reservation> rows) : KeptPeriod(std::move(rows), {}, std::nullopt) {}
  KeptPeriod(std::vector<Reservation> rows, std::vector<BookingOrder> order, std::optional<long long> logged)
      : shared_(std::make_shared<Shared>(std::move(rows), std::move(order))), logged_(logged) {}
  // The rows of `kept` as they are, read at the log's entry `logged`.
  KeptPeriod(const KeptPeriod& kept, std::optional<long long> logged) : shared_(kept.shared_), logged_(logged) {}
  const std::vector<Reservation>& Rows() const { return shared_->rows; }
  // Empty where the rows were not read with their places.
  const std::vector<BookingOrder>& Order() const { return shared_->order; }
  std::optional<long long> Logged() const { return logged_; }
  const RowGroups& GroupsBy(std::string_view kind) const;

 private:
  // The rows and their places, never changed once made; the groups, made as asked (under mutex).
  struct Shared {
    Shared(std::vector<Reservation> kept_rows, std::vector<BookingOrder> kept_order)
        : rows(std::move(kept_rows)), order(std::move(kept_order)) {}
    const std::vector<Reservation> rows;
    const std::vector<BookingOrder> order;
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const RowGroups>, std::less<>> groups;
  };
  std::shared_ptr<Shared> shared_;
  std::optional<long long> logged_;
};

// A period's reservations as a page holds them: the list kept between requests, shared
// read-only (never copied into the page). Like the handle it holds (counted_read.h), it gives a
// reference into the list only while it is held itself.
class ReservationList {
 public:
  ReservationList();  // empty
  explicit ReservationList(Kept<KeptPeriod> kept);
  const std::vector<Reservation>& All() const& { return kept_->Rows(); }
  // Where a function takes the list whole.
  operator const std::vector<Reservation>&() const& { return kept_->Rows(); }
  std::vector<Reservation>::const_iterator begin() const& { return All().begin(); }
  std::vector<Reservation>::const_iterator end() const& { return All().end(); }
  std::size_t size() const { return kept_->Rows().size(); }
  bool empty() const { return kept_->Rows().empty(); }
  const Reservation* data() const& { return All().data(); }
  const Reservation& operator[](std::size_t i) const& { return All()[i]; }
  const RowGroups& GroupsBy(std::string_view kind) const& { return kept_->GroupsBy(kind); }
  // Refused: the list would die before the reference is used.
  const std::vector<Reservation>& All() const&& = delete;
  operator const std::vector<Reservation>&() const&& = delete;
  std::vector<Reservation>::const_iterator begin() const&& = delete;
  std::vector<Reservation>::const_iterator end() const&& = delete;
  const Reservation* data() const&& = delete;
  const Reservation& operator[](std::size_t i) const&& = delete;
  const RowGroups& GroupsBy(std::string_view kind) const&& = delete;

 private:
  Kept<KeptPeriod> kept_;
};

// Reservations passing `owner` that overlap `period`, in booking order (QTimer, Date_Start,
// Sign, Reservation_Name, ID); kept between requests while no reservation is written and brought
// up to date after a write (kept_reservations.h, whose file defines this and ReadMonthMarks, so
// that this file depends on none of it; the request's `counters`, Frame::Counters, confirm them
// without a statement).
ReservationList ReadReservations(db::Connection& connection, const SqlCondition& owner, const Period& period,
                                 const CounterSnapshot* counters = nullptr);
// A reservation from a row whose columns from `first` on are ID, Login_Id, Reservation_Name,
// Sign, Event, Notes, QueueNr, RecurrRefId, QTimer, Date_Start and Date_End; false when either
// date is missing or no date. Its texts are those of `before` when that is the same row as read
// before (every value alike, kind and all: the texts depend on the row alone), else worked out
// anew.
bool ReadReservationRow(const db::RowView& row, int first, Reservation& reservation,
                        const Reservation* before = nullptr);
// Comments overlapping `period`, ordered by Date_Start, Update_Date.
std::vector<Comment> ReadComments(db::Connection& connection, const Period& period);

// The event colours: EventColourMap's colour of a reservation's event (the last Events row of
// that name with a colour; "#000000" when none) and EventColourLookup's (the first row of that
// name, trimmed; "#000000" when none or Null). Names compare without regard to case. The rows
// (colours made legible) are kept with the file behind the Events counter of Event_Changes,
// confirmed by the request's `counters` (Frame::Counters) without a statement; the object holds
// the rows it read for as long as it lives.
class EventColours {
 public:
  struct Row {
    vb::Variant event, colour, login_id;
  };
  using Rows = std::vector<Row>;

  void Read(db::Connection& connection, const CounterSnapshot* counters = nullptr);
  std::string MapColour(const vb::Variant& event) const;
  std::string LookupColour(const vb::Variant& event) const;
  // The rows read, in their order (none before Read); held by this object.
  const Rows& All() const&;
  const Rows& All() const&& = delete;

 private:
  Kept<Rows> rows_;
};

// The month marks of the navigation bar: months (year × 12 + month) of the option years
// (`option_year` ± 2) touched by a visible reservation, and whether one starts before or ends
// after the displayed month.
struct MonthMarks {
  std::set<int> months;
  bool earlier = false;
  bool later = false;
};
MonthMarks ReadMonthMarks(db::Connection& connection, const SqlCondition& owner, int year, int month, int month_length,
                          int option_year, const CounterSnapshot* counters = nullptr);

// The 32 colours that tell reservations apart, by id.
const std::string& PaletteColour(long long id);

}  // namespace pelko::calendar

namespace pelko::calendar {

enum class Part;

// A detail-visibility list: "," then each name, sign or event (trimmed) the `filter` lets pass
// that a reservation touching `month` carries, each followed by ",".
std::string ReadVisibilityList(db::Connection& connection, Part part, const SqlCondition& filter, const Period& month);

}  // namespace pelko::calendar
