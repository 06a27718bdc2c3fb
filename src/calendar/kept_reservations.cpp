// src/calendar/kept_reservations.cpp: the kept reservations of the calendar's periods.
#include "calendar/kept_reservations.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/regional.h"

namespace pelko::calendar {
namespace {

// The period read of ReadReservations behind the counter (counted_read.h): its bounds b.f and
// b.t are Null (no row overlaps them, and the date indexes find none at once) when the counter
// equals the kept one (?1), else the period's bounds (?2, ?3). The owner condition's values
// follow.
constexpr std::string_view kKeptPeriodSql =
    "WITH b AS (SELECT Counter, CASE WHEN Counter = ?1 THEN NULL ELSE ?2 END AS f, "
    "CASE WHEN Counter = ?1 THEN NULL ELSE ?3 END AS t FROM Reservation_Changes LIMIT 1) "
    "SELECT b.Counter, r.ID, r.Login_Id, r.Reservation_Name, r.Sign, r.Event, r.Notes, r.QueueNr, r.RecurrRefId, "
    "r.QTimer, r.Date_Start, r.Date_End FROM b LEFT JOIN Reservations r ON {owner} AND "
    "((r.Date_Start >= b.f AND r.Date_Start <= b.t) OR (r.Date_End >= b.f AND r.Date_End <= b.t) OR "
    "(r.Date_Start < b.f AND r.Date_End > b.t AND substr(r.Date_Start, 1, 10) < substr(r.Date_End, 1, 10))) "
    "ORDER BY r.QTimer, r.Date_Start, r.Sign, r.Reservation_Name";

// The rows that decide the month marks (ReadMonthMarks) behind the counter: each bound that
// leads a date index to its rows is Null when the counter equals the kept one (?1), so that a
// current counter finds no row at once; the first row is the counter's. The months of the
// window (from ?, while before ?) in which a visible reservation starts (and does not end before
// it), the visible multi-day reservations touching the window (from ?, before ?), and the visible
// reservations that start first and end last. The owner condition's values follow the window's
// in each part.
constexpr std::string_view kKeptMarksSql =
    "WITH RECURSIVE months(first) AS (SELECT (SELECT CASE WHEN Counter = ?1 THEN NULL ELSE ? END "
    "FROM Reservation_Changes LIMIT 1) UNION ALL SELECT date(first, '+1 month') FROM months WHERE first < ?) "
    "SELECT Counter, NULL, NULL FROM Reservation_Changes "
    "UNION ALL SELECT NULL, substr(first, 1, 7), first FROM months WHERE EXISTS (SELECT 1 FROM Reservations "
    "WHERE {owner} AND Date_Start >= months.first AND Date_Start < date(months.first, '+1 month') "
    "AND Date_End >= months.first) "
    "UNION ALL SELECT NULL, substr(Date_Start, 1, 7), substr(Date_End, 1, 10) FROM Reservations WHERE {owner} "
    "AND substr(Date_Start, 1, 10) < substr(Date_End, 1, 10) AND Date_End >= (SELECT CASE WHEN Counter = ?1 "
    "THEN NULL ELSE ? END FROM Reservation_Changes LIMIT 1) AND Date_Start < ? "
    "UNION ALL SELECT NULL, * FROM (SELECT substr(Date_Start, 1, 7), substr(Date_End, 1, 10) FROM Reservations "
    "WHERE {owner} AND Date_Start >= (SELECT CASE WHEN Counter = ?1 THEN NULL ELSE -9e999 END "
    "FROM Reservation_Changes LIMIT 1) AND Date_Start IS NOT NULL AND Date_End IS NOT NULL "
    "ORDER BY Date_Start LIMIT 1) "
    "UNION ALL SELECT NULL, * FROM (SELECT substr(Date_Start, 1, 7), substr(Date_End, 1, 10) FROM Reservations "
    "WHERE {owner} AND Date_End >= (SELECT CASE WHEN Counter = ?1 THEN NULL ELSE -9e999 END "
    "FROM Reservation_Changes LIMIT 1) AND Date_Start IS NOT NULL AND Date_End IS NOT NULL "
    "ORDER BY Date_End DESC LIMIT 1)";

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
    Reservation reservation;
    if (ReadReservationRow(row, 1, reservation, Before(row))) rows_.push_back(std::move(reservation));
  }
  std::shared_ptr<const KeptPeriod> Finish() { return std::make_shared<const KeptPeriod>(std::move(rows_)); }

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
};

}  // namespace

Kept<KeptPeriod> KeptReservations::Read(db::Connection& connection, const SqlCondition& owner, const Period& period,
                                        const CounterSnapshot* counters) {
  std::vector<vb::Variant> parameters{vb::Variant(period.from), vb::Variant(period.to)};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  return periods_.Read(KeyOf(owner, period), connection, ReplaceAll(kKeptPeriodSql, "{owner}", owner.text), parameters,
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

// The month-mark rows after the counter's, each read into its numbers once.
class MarkRowsReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1) && row.IsNull(2)) return;  // the counter's row
    const std::string_view start = row.Text(1);
    const std::string_view end = row.Text(2);
    // Only the first seven characters name the month ("YYYY-MM").
    const auto start_month = start.size() < 7 ? std::nullopt : DashedNumbers<2>(start.substr(0, 7));
    const auto end_month = end.size() < 7 ? std::nullopt : DashedNumbers<2>(end.substr(0, 7));
    if (!start_month || !end_month) return;
    const int first = (*start_month)[0] * 12 + (*start_month)[1];
    const int last = (*end_month)[0] * 12 + (*end_month)[1];
    if (first < 0 || last < 0) return;
    const auto end_day = DashedNumbers<3>(end);
    rows_.push_back({first, last, end_day ? (*end_day)[0] * 10000 + (*end_day)[1] * 100 + (*end_day)[2] : 0});
  }
  std::shared_ptr<const std::vector<MonthMarkRow>> Finish() {
    return std::make_shared<const std::vector<MonthMarkRow>>(std::move(rows_));
  }

 private:
  std::vector<MonthMarkRow> rows_;
};

std::string Day(int year, int month, int day) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace

Kept<std::vector<MonthMarkRow>> KeptReservations::MonthMarkRows(db::Connection& connection, const SqlCondition& owner,
                                                                int option_year, const CounterSnapshot* counters) {
  std::vector<vb::Variant> parameters{vb::Variant(Day(option_year - 2, 1, 1)),
                                      vb::Variant(Day(option_year + 2, 12, 1))};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  parameters.emplace_back(Day(option_year - 2, 1, 1));
  parameters.emplace_back(Day(option_year + 3, 1, 1));
  for (int i = 0; i < 2; ++i) parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  return marks_.Read(ConditionKey(owner) + '\x1f' + std::to_string(option_year), connection,
                     ReplaceAll(kKeptMarksSql, "{owner}", owner.text), parameters, [] { return MarkRowsReader(); },
                     {counters, "Reservations"});
}

}  // namespace pelko::calendar
