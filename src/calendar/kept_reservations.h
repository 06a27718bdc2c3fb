// src/calendar/kept_reservations.h: the reservations of a period, kept between requests and
// never stale.
//
// The calendar shows the same periods again and again while its rows seldom change. The
// reservations read for a period and an owner condition are kept with the database file (shared
// by the requests of every thread) together with the Reservation_Changes counter they were read
// at, which triggers move on every write to Reservations by any program
// (frame/data_model/change_counters.h). Each read is one counted statement
// (frame/counted_read.h): a request costs one statement whether the rows were kept or not, and a
// write to the file is seen by the next request. The rows that decide the month marks are kept
// the same way. Nothing kept depends on the time of day.
// Layer: calendar pages (Pelko).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calendar/calendar_data.h"
#include "frame/counted_read.h"

namespace pelko::calendar {

// A row that decides the month marks: a reservation's start month ("YYYY-MM") and its end day
// ("YYYY-MM-DD"), or a month of the window in which one starts (its first day twice over).
struct MonthMarkRow {
  std::string start_month;
  std::string end_day;
};

class KeptReservations {
 public:
  // The kept reservations of the connection's database file.
  static KeptReservations& Of(const db::Connection& connection);

  // What ReadReservations gives for `owner` and `period`, kept or read anew.
  std::shared_ptr<const KeptPeriod> Read(db::Connection& connection, const SqlCondition& owner, const Period& period);
  // The rows that decide ReadMonthMarks for `owner` in the option years around `option_year`
  // (two before, two after), kept or read anew.
  std::shared_ptr<const std::vector<MonthMarkRow>> MonthMarkRows(db::Connection& connection, const SqlCondition& owner,
                                                                 int option_year);

 private:
  template <class Slots, class Value>
  void Keep(Slots& slots, const std::string& key, const Value& read);
  // The value kept in `slots` under `key` when current, else read by `sql` and kept.
  template <class Slots, class MakeReader>
  auto ReadInto(Slots& slots, const std::string& key, db::Connection& connection, std::string_view sql,
                std::span<const vb::Variant> parameters, const MakeReader& make_reader);

  std::mutex mutex_;
  std::map<std::string, Counted<KeptPeriod>> slots_;                 // by owner condition, its values and the period
  std::map<std::string, Counted<std::vector<MonthMarkRow>>> marks_;  // by owner condition, its values and the year
};

}  // namespace pelko::calendar
