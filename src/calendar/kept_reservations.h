// src/calendar/kept_reservations.h: the reservations of a period, kept between requests and
// never stale.
//
// The calendar shows the same periods again and again while its rows seldom change. The
// reservations read for a period and an owner condition are kept with the database file (shared
// by the requests of every thread) together with the Reservation_Changes counter they were read
// at, which triggers move on every write to Reservations by any program
// (frame/data_model/change_counters.h). Each read is one counted statement
// (frame/counted_read.h): a request costs one statement whether the rows were kept or not, and a
// write to the file is seen by the next request. Nothing kept depends on the time of day.
// Layer: calendar pages (Pelko).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_data.h"
#include "frame/counted_read.h"

namespace pelko::calendar {

class KeptReservations {
 public:
  // The kept reservations of the connection's database file.
  static KeptReservations& Of(const db::Connection& connection);

  // What ReadReservations gives for `owner` and `period`, kept or read anew.
  std::shared_ptr<const std::vector<Reservation>> Read(db::Connection& connection, const SqlCondition& owner,
                                                       const Period& period);

 private:
  void Keep(const std::string& key, const Counted<std::vector<Reservation>>& read);

  std::mutex mutex_;
  std::map<std::string, Counted<std::vector<Reservation>>> slots_;  // by owner condition, its values and the period
};

}  // namespace pelko::calendar
