// src/calendar/kept_reservations.cpp: the kept reservations of the calendar's periods, and the
// readers of calendar_data.h that give them (ReadReservations, ReadMonthMarks).
#include "calendar/kept_reservations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/regional.h"

namespace pelko::calendar {
namespace {

// The period read of ReadReservations behind the counter (counted_read.h): its bounds b.f and
// b.t are Null (no row overlaps them, and the date indexes find none at once) when the counter
// equals the kept one (?1), else the period's bounds (?2, ?3). The owner condition's values
// follow. Every row carries the change log's last entry.
constexpr std::string_view kKeptPeriodSql =
    "WITH b AS (SELECT Counter, CASE WHEN Counter = ?1 THEN NULL ELSE ?2 END AS f, "
    "CASE WHEN Counter = ?1 THEN NULL ELSE ?3 END AS t, (SELECT max(Seq) FROM Reservation_Change_Log) AS s "
    "FROM Reservation_Changes LIMIT 1) "
    "SELECT b.Counter, r.ID, r.Login_Id, r.Reservation_Name, r.Sign, r.Event, r.Notes, r.QueueNr, r.RecurrRefId, "
    "r.QTimer, r.Date_Start, r.Date_End, b.s FROM b LEFT JOIN Reservations r ON {owner} AND "
    "((r.Date_Start >= b.f AND r.Date_Start <= b.t) OR (r.Date_End >= b.f AND r.Date_End <= b.t) OR "
    "(r.Date_Start < b.f AND r.Date_End > b.t AND substr(r.Date_Start, 1, 10) < substr(r.Date_End, 1, 10))) "
    "ORDER BY r.QTimer, r.Date_Start, r.Sign, r.Reservation_Name, r.ID";

// What changed of a kept period since the change log's entry ?4: the first row has the counter,
// the log's last entry and how many entries follow ?4 (one a counted write when the log holds
// every write since); then a row for each ID written since (last column), with the row's columns
// as kKeptPeriodSql reads them when it passes the owner condition and overlaps the period
// (?2, ?3), else Null.
constexpr std::string_view kPeriodChangesSql =
    "WITH l AS (SELECT Old_ID, New_ID FROM Reservation_Change_Log WHERE Seq > ?4), "
    "ids(ID) AS (SELECT Old_ID FROM l WHERE Old_ID IS NOT NULL UNION SELECT New_ID FROM l WHERE New_ID IS NOT NULL) "
    "SELECT Counter, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "(SELECT max(Seq) FROM Reservation_Change_Log), (SELECT count(*) FROM Reservation_Change_Log WHERE Seq > ?4), "
    "NULL FROM (SELECT Counter FROM Reservation_Changes LIMIT 1) "
    "UNION ALL SELECT NULL, r.ID, r.Login_Id, r.Reservation_Name, r.Sign, r.Event, r.Notes, r.QueueNr, "
    "r.RecurrRefId, r.QTimer, r.Date_Start, r.Date_End, NULL, NULL, ids.ID FROM ids LEFT JOIN Reservations r "
    "ON r.ID = ids.ID AND {owner} AND ((r.Date_Start >= ?2 AND r.Date_Start <= ?3) OR "
    "(r.Date_End >= ?2 AND r.Date_End <= ?3) OR (r.Date_Start < ?2 AND r.Date_End > ?3 AND "
    "substr(r.Date_Start, 1, 10) < substr(r.Date_End, 1, 10)))";

// The month-mark rows' columns: the counter (first row only), the kind of row (kMonthRow,
// kSpanRow, kWrittenMonthRow), a start and an end text, and two numbers (the first row: the log
// entries after the kept one, the log's last entry; a month where a written row started or
// starts: whether a visible reservation starts in it now, and whether the start lies in it).
constexpr int kMonthRow = 1;
constexpr int kSpanRow = 2;
constexpr int kWrittenMonthRow = 3;

// The months of the window (from ?, while before ?) in which a visible reservation starts (and
// does not end before it); the first bound Null when the counter equals the kept one (?1).
constexpr std::string_view kMarkMonthsSql =
    "WITH RECURSIVE months(first) AS (SELECT (SELECT CASE WHEN Counter = ?1 THEN NULL ELSE ? END "
    "FROM Reservation_Changes LIMIT 1) UNION ALL SELECT date(first, '+1 month') FROM months WHERE first < ?) "
    "SELECT Counter, NULL, NULL, NULL, NULL, (SELECT max(Seq) FROM Reservation_Change_Log) FROM Reservation_Changes "
    "UNION ALL SELECT NULL, 1, substr(first, 1, 7), first, NULL, NULL FROM months WHERE EXISTS (SELECT 1 FROM "
    "Reservations WHERE {owner} AND Date_Start >= months.first AND Date_Start < date(months.first, '+1 month') "
    "AND Date_End >= months.first) ";

// The months where a row written since the log's entry ?2 started or starts: each start text's
// month ("YYYY-MM-01"), whether a visible reservation starts in it now, and whether the start lies
// in that month as the months' statement compares texts (a text that is no plain date may not).
// Starts that are no text lie in no month.
constexpr std::string_view kWrittenMonthsSql =
    "WITH l(s) AS (SELECT Old_Start FROM Reservation_Change_Log WHERE Seq > ?2 "
    "UNION ALL SELECT New_Start FROM Reservation_Change_Log WHERE Seq > ?2), "
    "w(first, s) AS (SELECT DISTINCT substr(s, 1, 7) || '-01', s FROM l WHERE typeof(s) = 'text') "
    "SELECT Counter, NULL, NULL, NULL, (SELECT count(*) FROM Reservation_Change_Log WHERE Seq > ?2), "
    "(SELECT max(Seq) FROM Reservation_Change_Log) FROM (SELECT Counter FROM Reservation_Changes LIMIT 1) "
    "UNION ALL SELECT NULL, 3, substr(first, 1, 7), first, EXISTS (SELECT 1 FROM Reservations WHERE {owner} "
    "AND Date_Start >= w.first AND Date_Start < date(w.first, '+1 month') AND Date_End >= w.first), "
    "ifnull(s >= first AND s < date(first, '+1 month'), 0) FROM w ";

// The visible multi-day reservations touching the window (from ?, before ?), and the visible
// reservations that start first and end last; each bound that leads a date index to its rows is
// Null when the counter equals the kept one (?1), so that a current counter finds no row at once.
// The owner condition's values come before the window's.
constexpr std::string_view kMarkSpansSql =
    "UNION ALL SELECT NULL, 2, substr(Date_Start, 1, 7), substr(Date_End, 1, 10), NULL, NULL FROM Reservations "
    "WHERE {owner} AND substr(Date_Start, 1, 10) < substr(Date_End, 1, 10) AND Date_End >= (SELECT CASE WHEN "
    "Counter = ?1 THEN NULL ELSE ? END FROM Reservation_Changes LIMIT 1) AND Date_Start < ? "
    "UNION ALL SELECT NULL, 2, * FROM (SELECT substr(Date_Start, 1, 7), substr(Date_End, 1, 10), NULL, NULL "
    "FROM Reservations WHERE {owner} AND Date_Start >= (SELECT CASE WHEN Counter = ?1 THEN NULL ELSE -9e999 END "
    "FROM Reservation_Changes LIMIT 1) AND Date_Start IS NOT NULL AND Date_End IS NOT NULL "
    "ORDER BY Date_Start LIMIT 1) "
    "UNION ALL SELECT NULL, 2, * FROM (SELECT substr(Date_Start, 1, 7), substr(Date_End, 1, 10), NULL, NULL "
    "FROM Reservations WHERE {owner} AND Date_End >= (SELECT CASE WHEN Counter = ?1 THEN NULL ELSE -9e999 END "
    "FROM Reservation_Changes LIMIT 1) AND Date_Start IS NOT NULL AND Date_End IS NOT NULL "
    "ORDER BY Date_End DESC LIMIT 1)";

// The log entry bound for "after `logged`": every entry when the log was empty.
vb::Variant LogEntryAfter(std::optional<long long> logged) {
  return vb::Variant(logged.value_or(std::numeric_limits<long long>::min()));
}

// Whether the first row of a change read (the counter in column 0, the number of log entries
// after the kept one in `entries`) shows that the log holds every write since the counter stood
// at `kept`: one entry a step of the counter.
bool LogHoldsEveryWrite(const db::RowView& row, int entries, long long kept) {
  if (row.IsNull(0) || row.IsNull(entries)) return false;
  const auto steps = static_cast<unsigned long long>(row.Integer(0)) - static_cast<unsigned long long>(kept);
  return steps == static_cast<unsigned long long>(row.Integer(entries));
}

std::optional<long long> OptionalInteger(const db::RowView& row, int column) {
  if (row.IsNull(column)) return std::nullopt;
  return row.Integer(column);
}

// A period row's place in the booking order (read before its values, which may convert them).
BookingOrder OrderOf(const db::RowView& row) {
  return {row.Order(9), row.Order(10), row.Order(4), row.Order(3), row.IsNull(1) ? 0 : row.Integer(1)};
}

std::string KeyOf(const SqlCondition& owner, const Period& period) {
  std::string key = ConditionKey(owner);
  // The kept texts of the rows follow the regional settings (tests change them in scope).
  const vb::Regional& regional = vb::CurrentRegional();
  key += '\x1f';
  key += std::to_string(static_cast<int>(regional.date_order)) + regional.date_separator + '\x1f' +
         regional.time_separator + (regional.hours_24 ? "1" : "0");
  for (const double bound : {period.from.serial, period.to.serial}) {
    char text[32];
    key += '\x1f';
    key.append(text, std::to_chars(text, text + sizeof text, bound).ptr);
  }
  return key;
}

}  // namespace

KeptReservations& KeptReservations::Of(const db::Connection& connection) {
  return db::SharedWithFile<KeptReservations>(connection);
}

namespace {

// The reservations of the rows after the counter. Those read as the period's kept rows `before`
// held them (a booking elsewhere moved the counter) share their texts.
class ReservationsReader {
 public:
  explicit ReservationsReader(std::shared_ptr<const KeptPeriod> before) : before_(std::move(before)) {
    if (before_) rows_.reserve(before_->Rows().size());
  }
  void Add(const db::RowView& row) {
    if (rows_.empty()) logged_ = OptionalInteger(row, 12);
    BookingOrder order = OrderOf(row);
    Reservation reservation;
    if (!ReadReservationRow(row, 1, reservation, Before(row))) return;
    rows_.push_back(std::move(reservation));
    order_.push_back(std::move(order));
  }
  std::shared_ptr<const KeptPeriod> Finish() {
    return std::make_shared<const KeptPeriod>(std::move(rows_), std::move(order_), logged_);
  }

 private:
  // The kept row of the row's ID: mostly the one after the last found (the order seldom changes),
  // else looked up by ID.
  const Reservation* Before(const db::RowView& row) {
    if (!before_ || row.IsNull(1)) return nullptr;
    const std::vector<Reservation>& rows = before_->Rows();
    const long long id = row.Integer(1);
    if (next_ < rows.size() && rows[next_].id == id) return &rows[next_++];
    if (by_id_.empty()) {
      for (std::size_t i = 0; i < rows.size(); ++i) by_id_.emplace(rows[i].id, i);
    }
    const auto found = by_id_.find(id);
    if (found == by_id_.end()) return nullptr;
    next_ = found->second + 1;
    return &rows[found->second];
  }

  std::shared_ptr<const KeptPeriod> before_;
  std::size_t next_ = 0;
  std::unordered_map<long long, std::size_t> by_id_;
  std::vector<Reservation> rows_;
  std::vector<BookingOrder> order_;
  std::optional<long long> logged_;
};

// The kept period brought up to date from the rows of kPeriodChangesSql: the kept rows of the IDs
// written since leave, the rows of those IDs now in the period join in their places of the booking
// order, every other kept row stays as it is (all of them shared where none was written). Null
// when the log does not hold every write since (or there is no kept period).
class PeriodPatcher {
 public:
  PeriodPatcher(std::shared_ptr<const KeptPeriod> kept, long long kept_counter)
      : kept_(std::move(kept)), kept_counter_(kept_counter) {}
  void Add(const db::RowView& row) {
    if (first_) {
      first_ = false;
      whole_ = kept_ && kept_->Order().size() == kept_->Rows().size() && LogHoldsEveryWrite(row, 13, kept_counter_);
      logged_ = OptionalInteger(row, 12);
      return;
    }
    if (!whole_) return;
    written_.insert(row.Integer(14));
    if (row.IsNull(1)) return;
    BookingOrder order = OrderOf(row);
    Reservation reservation;
    if (!ReadReservationRow(row, 1, reservation, KeptRow(order.id))) return;
    added_.push_back({std::move(order), std::move(reservation)});
  }
  std::shared_ptr<const KeptPeriod> Finish() {
    if (!whole_) return nullptr;
    const std::vector<Reservation>& kept_rows = kept_->Rows();
    const bool none_left = std::none_of(kept_rows.begin(), kept_rows.end(),
                                        [&](const Reservation& row) { return written_.contains(row.id); });
    if (added_.empty() && none_left) return std::make_shared<const KeptPeriod>(*kept_, logged_);
    std::sort(added_.begin(), added_.end(),
              [](const Added& a, const Added& b) { return BookedBefore(a.order, b.order); });
    const std::vector<Reservation>& rows = kept_->Rows();
    const std::vector<BookingOrder>& order = kept_->Order();
    std::vector<Reservation> merged_rows;
    std::vector<BookingOrder> merged_order;
    merged_rows.reserve(rows.size() + added_.size());
    merged_order.reserve(rows.size() + added_.size());
    auto next = added_.begin();
    for (std::size_t i = 0; i <= rows.size(); ++i) {
      while (next != added_.end() && (i == rows.size() || BookedBefore(next->order, order[i]))) {
        merged_rows.push_back(std::move(next->row));
        merged_order.push_back(std::move(next->order));
        ++next;
      }
      if (i == rows.size() || written_.contains(rows[i].id)) continue;
      merged_rows.push_back(rows[i]);
      merged_order.push_back(order[i]);
    }
    return std::make_shared<const KeptPeriod>(std::move(merged_rows), std::move(merged_order), logged_);
  }

 private:
  struct Added {
    BookingOrder order;
    Reservation row;
  };
  // The kept row of `id`, whose texts a row read again with the same values shares.
  const Reservation* KeptRow(long long id) const {
    const std::vector<Reservation>& rows = kept_->Rows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Reservation& row) { return row.id == id; });
    return found != rows.end() ? &*found : nullptr;
  }

  std::shared_ptr<const KeptPeriod> kept_;
  long long kept_counter_;
  bool first_ = true;
  bool whole_ = false;
  std::optional<long long> logged_;
  std::unordered_set<long long> written_;
  std::vector<Added> added_;
};

}  // namespace

Kept<KeptPeriod> KeptReservations::Read(db::Connection& connection, const SqlCondition& owner, const Period& period,
                                        const CounterSnapshot* counters) {
  std::vector<vb::Variant> parameters{vb::Variant(period.from), vb::Variant(period.to)};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  const auto change_parameters = [&](const KeptPeriod& kept) {
    std::vector<vb::Variant> values{vb::Variant(period.from), vb::Variant(period.to), LogEntryAfter(kept.Logged())};
    values.insert(values.end(), owner.parameters.begin(), owner.parameters.end());
    return values;
  };
  return periods_.ReadPatched(
      KeyOf(owner, period), connection, ReplaceAll(kPeriodChangesSql, "{owner}", owner.text), change_parameters,
      ReplaceAll(kKeptPeriodSql, "{owner}", owner.text), parameters,
      [](const std::shared_ptr<const KeptPeriod>& kept, long long counter) { return PeriodPatcher(kept, counter); },
      [](const std::shared_ptr<const KeptPeriod>& before) { return ReservationsReader(before); },
      {counters, "Reservations"});
}

namespace {

// The leading whole number of `text` from `at` on, as sscanf's "%d" reads it (blanks, then a
// sign and digits), moving `at` past it; none when there is no digit.
std::optional<int> LeadingNumber(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  std::size_t end = at;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  const std::size_t digits = end;
  while (end < text.size() && end - digits < 9 && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == digits) return std::nullopt;
  int value = 0;
  const std::size_t first = text[at] == '+' ? at + 1 : at;
  std::from_chars(text.data() + first, text.data() + end, value);
  at = end;
  return value;
}

// The N whole numbers of "Y-M" (N = 2) or "Y-M-D" (N = 3) as sscanf's "%d-%d" or "%d-%d-%d"
// reads them; none when fewer are there.
template <std::size_t N>
std::optional<std::array<int, N>> DashedNumbers(std::string_view text) {
  std::array<int, N> numbers{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '-') return std::nullopt;
      ++at;
    }
    const std::optional<int> number = LeadingNumber(text, at);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  return numbers;
}

// A month-mark row of a start and an end text, read into its numbers once; none when the texts
// hold no month (or one before year 0).
std::optional<MonthMarkRow> MarkRowOf(std::string_view start, std::string_view end) {
  // Only the first seven characters name the month ("YYYY-MM").
  const auto start_month = start.size() < 7 ? std::nullopt : DashedNumbers<2>(start.substr(0, 7));
  const auto end_month = end.size() < 7 ? std::nullopt : DashedNumbers<2>(end.substr(0, 7));
  if (!start_month || !end_month) return std::nullopt;
  const int first = (*start_month)[0] * 12 + (*start_month)[1];
  const int last = (*end_month)[0] * 12 + (*end_month)[1];
  if (first < 0 || last < 0) return std::nullopt;
  const auto end_day = DashedNumbers<3>(end);
  return MonthMarkRow{first, last, end_day ? (*end_day)[0] * 10000 + (*end_day)[1] * 100 + (*end_day)[2] : 0};
}

// The month-mark rows of kMarkMonthsSql and kMarkSpansSql, each read into its numbers once.
class MarkRowsReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) {  // the counter's row
      marks_->logged = OptionalInteger(row, 5);
      return;
    }
    const std::optional<MonthMarkRow> mark = MarkRowOf(row.Text(2), row.Text(3));
    if (!mark) return;
    (row.Integer(1) == kMonthRow ? marks_->months : marks_->spans).push_back(*mark);
  }
  std::shared_ptr<const KeptMonthMarks> Finish() { return std::move(marks_); }

 private:
  std::shared_ptr<KeptMonthMarks> marks_ = std::make_shared<KeptMonthMarks>();
};

// The kept month marks brought up to date from the rows of kWrittenMonthsSql and kMarkSpansSql:
// each month where a written row started or starts is marked as it is now, every other kept month
// stays, and the spans are read anew. Null when the log does not hold every write since (or there
// are no kept marks), or a
// written start is a text that names no month it lies in (the months are then read whole).
class MarksPatcher {
 public:
  MarksPatcher(std::shared_ptr<const KeptMonthMarks> kept, long long kept_counter)
      : kept_(std::move(kept)), kept_counter_(kept_counter) {}
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) {  // the counter's row
      whole_ = kept_ && LogHoldsEveryWrite(row, 4, kept_counter_);
      marks_->logged = OptionalInteger(row, 5);
      return;
    }
    const std::optional<MonthMarkRow> mark = MarkRowOf(row.Text(2), row.Text(3));
    if (!mark) {
      if (row.Integer(1) == kWrittenMonthRow) whole_ = false;  // a start that names no month
      return;
    }
    if (row.Integer(1) == kSpanRow) {
      marks_->spans.push_back(*mark);
      return;
    }
    // A start in another month than its text names: the months are read whole.
    if (row.Integer(5) == 0) whole_ = false;
    if (!written_.insert(mark->start_month).second) return;
    if (row.Integer(4) != 0) marks_->months.push_back(*mark);
  }
  std::shared_ptr<const KeptMonthMarks> Finish() {
    if (!whole_) return nullptr;
    for (const MonthMarkRow& month : kept_->months) {
      if (!written_.contains(month.start_month)) marks_->months.push_back(month);
    }
    return std::move(marks_);
  }

 private:
  std::shared_ptr<const KeptMonthMarks> kept_;
  long long kept_counter_;
  bool whole_ = false;
  std::set<int> written_;
  std::shared_ptr<KeptMonthMarks> marks_ = std::make_shared<KeptMonthMarks>();
};

std::string Day(int year, int month, int day) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace

Kept<KeptMonthMarks> KeptReservations::MonthMarkRows(db::Connection& connection, const SqlCondition& owner,
                                                     int option_year, const CounterSnapshot* counters) {
  const vb::Variant first_month(Day(option_year - 2, 1, 1));
  const vb::Variant last_month(Day(option_year + 2, 12, 1));
  // The spans' values: the owner condition's before the window's, then twice more.
  std::vector<vb::Variant> spans(owner.parameters.begin(), owner.parameters.end());
  spans.emplace_back(Day(option_year - 2, 1, 1));
  spans.emplace_back(Day(option_year + 3, 1, 1));
  for (int i = 0; i < 2; ++i) spans.insert(spans.end(), owner.parameters.begin(), owner.parameters.end());
  std::vector<vb::Variant> parameters{first_month, last_month};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  parameters.insert(parameters.end(), spans.begin(), spans.end());
  const auto change_parameters = [&](const KeptMonthMarks& kept) {
    std::vector<vb::Variant> values{LogEntryAfter(kept.logged)};
    values.insert(values.end(), owner.parameters.begin(), owner.parameters.end());
    values.insert(values.end(), spans.begin(), spans.end());
    return values;
  };
  const std::string spans_sql(kMarkSpansSql);
  return marks_.ReadPatched(
      ConditionKey(owner) + '\x1f' + std::to_string(option_year), connection,
      ReplaceAll(std::string(kWrittenMonthsSql) + spans_sql, "{owner}", owner.text), change_parameters,
      ReplaceAll(std::string(kMarkMonthsSql) + spans_sql, "{owner}", owner.text), parameters,
      [](const std::shared_ptr<const KeptMonthMarks>& kept, long long counter) { return MarksPatcher(kept, counter); },
      [] { return MarkRowsReader(); }, {counters, "Reservations"});
}

ReservationList ReadReservations(db::Connection& connection, const SqlCondition& owner, const Period& period,
                                 const CounterSnapshot* counters) {
  return ReservationList(KeptReservations::Of(connection).Read(connection, owner, period, counters));
}

MonthMarks ReadMonthMarks(db::Connection& connection, const SqlCondition& owner, int year, int month, int month_length,
                          int option_year, const CounterSnapshot* counters) {
  MonthMarks marks;
  // Only the months of the navigation's option years are kept.
  const int window_first = (option_year - 2) * 12 + 1;
  const int window_last = (option_year + 2) * 12 + 12;
  const int shown = year * 12 + month;
  const int shown_last_day = year * 10000 + month * 100 + month_length;
  const Kept<KeptMonthMarks> rows =
      KeptReservations::Of(connection).MonthMarkRows(connection, owner, option_year, counters);
  for (const std::vector<MonthMarkRow>* part : {&rows->months, &rows->spans}) {
    for (const MonthMarkRow& row : *part) {
      if (row.start_month < shown) marks.earlier = true;
      if (row.end_day > shown_last_day) marks.later = true;
      for (int m = std::max(row.start_month, window_first); m <= std::min(row.end_month, window_last); ++m) {
        marks.months.insert(m);
      }
    }
  }
  return marks;
}

}  // namespace pelko::calendar
