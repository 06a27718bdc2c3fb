// src/calendar/kept_reservations.cpp: the kept reservations of the calendar's periods.
#include "calendar/kept_reservations.h"

#include <charconv>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/regional.h"

namespace pelko::calendar {
namespace {

// Periods and owners a file keeps at most; more (many members without the right to see every
// reservation) start the kept set afresh.
constexpr std::size_t kMaxSlots = 32;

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

std::string KeyOf(const SqlCondition& owner, const Period& period) {
  std::string key = owner.text;
  for (const vb::Variant& value : owner.parameters) {
    key += '\x1f';
    key += std::to_string(static_cast<int>(value.Type()));
    key += ':';
    key += value.ToText();
  }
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

void KeptReservations::Keep(const std::string& key, const Counted<std::vector<Reservation>>& read) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (slots_.size() >= kMaxSlots && !slots_.contains(key)) slots_.clear();
  slots_[key] = read;
}

namespace {

// The reservations of the rows after the counter.
class ReservationsReader {
 public:
  void Add(const db::RowView& row) {
    Reservation reservation;
    if (ReadReservationRow(row, 1, reservation)) rows_.push_back(std::move(reservation));
  }
  std::shared_ptr<const std::vector<Reservation>> Finish() {
    return std::make_shared<const std::vector<Reservation>>(std::move(rows_));
  }

 private:
  std::vector<Reservation> rows_;
};

}  // namespace

std::shared_ptr<const std::vector<Reservation>> KeptReservations::Read(db::Connection& connection,
                                                                        const SqlCondition& owner,
                                                                        const Period& period) {
  const std::string key = KeyOf(owner, period);
  Counted<std::vector<Reservation>> kept;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (const auto found = slots_.find(key); found != slots_.end()) kept = found->second;
  }
  std::vector<vb::Variant> parameters{vb::Variant(period.from), vb::Variant(period.to)};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  const std::string sql = ReplaceAll(kKeptPeriodSql, "{owner}", owner.text);
  const Counted<std::vector<Reservation>> read =
      ReadCounted(connection, sql, kept, parameters, [] { return ReservationsReader(); });
  if (read.value != kept.value || read.counter != kept.counter) Keep(key, read);
  return read.value;
}

}  // namespace pelko::calendar
