// src/reservations/item_limits.h: an item's three booking limits and their check.
//
// The longest (MaxTime) and shortest (MinTime) reservation in hours and the most reservations an
// item may hold (MaxNrRes). No limit is built in: the rows of Pages marked "MaxTime", "MinTime"
// and "MaxNrRes" name in their column item_add the Aircrafts column that holds each limit, and
// the value is a field of the item's own row. The reply pages of the new and the changed
// reservation check every item and period before they store it, and hand a refusal to the check
// page. Layer: reservations subsystem (Pelko).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::reservations {

enum class LimitKind { kMaxTime, kMinTime, kMaxNrRes };

// A broken limit: which one, the item's Sign and the limit (hours, or a number of reservations).
struct LimitBreach {
  LimitKind kind;
  std::string sign;
  int limit = 0;
  // The check page's address that explains it: "reservation_check_date.asp?restriction=maxtime&
  // sign=<sign>&time=<limit>" (mintime likewise; maxres with "&resnr="), the sign URL-encoded.
  std::string CheckPageAddress() const;
  friend bool operator==(const LimitBreach&, const LimitBreach&) = default;
};

// Checks items against their limits; keeps what it has read for the life of one request (the
// limit columns and each item's limits), never the counts.
class ItemLimits {
 public:
  explicit ItemLimits(db::Connection& connection) : connection_(connection) {}

  // The first limit, in the order MaxTime, MinTime, MaxNrRes, that a reservation of the item
  // `sign` from `start` to `end` breaks; nothing when it breaks none. The duration counts the hour
  // boundaries between start and end (10:50 to 14:05 is 4 hours); MaxTime refuses a duration above
  // the limit, MinTime one below it. MaxNrRes refuses when the item already holds as many
  // reservations as its limit (all of them, past and future, of every member, the rows stored
  // earlier in the same request included); `excluded_id`, the reservation being changed, does not
  // count. A limit field that is empty or not numeric, an item without a row, a Pages row without
  // a column name or naming no column of Aircrafts: no limit. A fractional limit rounds half to
  // even; a limit beyond -32768..32767 counts as the nearest of those.
  std::optional<LimitBreach> Check(std::string_view sign, vb::DateTime start, vb::DateTime end,
                                   std::optional<long long> excluded_id = std::nullopt);

 private:
  struct Limits {
    std::optional<int> max_time, min_time, max_reservations;
  };
  std::string LimitColumn(std::string_view mark);
  std::optional<int> LimitOf(std::string_view sign, std::string_view mark);
  const Limits& LimitsOf(std::string_view sign);

  db::Connection& connection_;
  std::map<std::string, std::string, std::less<>> columns_;  // mark -> Aircrafts column ("" none)
  std::map<std::string, Limits, std::less<>> items_;         // sign -> its limits
};

}  // namespace pelko::reservations
