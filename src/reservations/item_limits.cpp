// src/reservations/item_limits.cpp: the item limit lookups and checks.
#include "reservations/item_limits.h"

#include <algorithm>
#include <cmath>

#include "frame/data_model/schema.h"
#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko::reservations {
namespace {

// The column of Aircrafts whose name equals `name` without regard to case, as the schema spells it.
std::string AircraftColumn(std::string_view name) {
  // Returns the schema's own spelling, not the given text, because LimitOf writes the result into
  // its SQL, where a column name cannot be a bound parameter. No match gives an empty name, which
  // LimitOf takes as no limit.
  for (const data_model::Table& table : data_model::Tables()) {
    if (table.name != "Aircrafts") continue;
    for (const data_model::Column& column : table.columns) {
      if (vb::StrComp(column.name, name, vb::CompareMode::kText) == 0) return column.name;
    }
  }
  return {};
}

// A stored limit as a whole number: trimmed, numeric, rounded half to even, held to 16 bits.
std::optional<int> LimitValue(const vb::Variant& stored) {
  if (stored.IsNull()) return std::nullopt;
  const vb::Variant text(TrimBlanks(stored.ToText()));
  if (!vb::IsNumeric(text)) return std::nullopt;
  // Clamping comes before the conversion because a double outside the range of int has no defined
  // result there. "40000" becomes 32767, "2.5" becomes 2 and "3.5" becomes 4.
  const double value = std::clamp(vb::CDbl(text), -32768.0, 32767.0);
  return static_cast<int>(std::nearbyint(value));  // the default rounding mode: half to even
}

}  // namespace

std::string LimitBreach::CheckPageAddress() const {
  // The last branch takes every kind that is not a time limit, so a new LimitKind needs its own
  // case here and in the value name below.
  const char* restriction = kind == LimitKind::kMaxTime   ? "maxtime"
                            : kind == LimitKind::kMinTime ? "mintime"
                                                          : "maxres";
  const char* value_name = kind == LimitKind::kMaxNrRes ? "&resnr=" : "&time=";
  return std::string("reservation_check_date.asp?restriction=") + restriction + "&sign=" + EscapedUrl(sign) +
         value_name + std::to_string(limit);
}

std::string ItemLimits::LimitColumn(std::string_view mark) {
  auto found = columns_.find(mark);
  if (found != columns_.end()) return found->second;
  db::Recordset row = connection_.Execute("SELECT item_add FROM Pages WHERE Mark = ?", mark);
  const std::string column = row.Eof() ? std::string() : AircraftColumn(TrimBlanks(row.Field("item_add").ToText()));
  // An empty name is stored as well, so a mark without a usable column costs one query per object
  // and not one per item.
  columns_.emplace(std::string(mark), column);
  return column;
}

std::optional<int> ItemLimits::LimitOf(std::string_view sign, std::string_view mark) {
  const std::string column = LimitColumn(mark);  // a name of the schema's fixed list
  if (column.empty()) return std::nullopt;
  // The length of Null is Null, so the condition drops Null fields along with empty ones. If
  // several rows share the Sign, one with a filled field can still supply the limit.
  db::Recordset row = connection_.Execute(
      "SELECT [" + column + "] AS Limit_Value FROM Aircrafts WHERE Sign = ? AND length([" + column + "]) > 0", sign);
  if (row.Eof()) return std::nullopt;
  return LimitValue(row.Field("Limit_Value"));
}

// The returned reference stays valid while further items are added, since a std::map does not move
// its elements.
const ItemLimits::Limits& ItemLimits::LimitsOf(std::string_view sign) {
  auto found = items_.find(sign);
  if (found != items_.end()) return found->second;
  // Filled by position, so the order must match the members of Limits.
  Limits limits{LimitOf(sign, "MaxTime"), LimitOf(sign, "MinTime"), LimitOf(sign, "MaxNrRes")};
  return items_.emplace(std::string(sign), limits).first->second;
}

std::optional<LimitBreach> ItemLimits::Check(std::string_view sign, vb::DateTime start, vb::DateTime end,
                                             std::optional<long long> excluded_id) {
  const Limits& limits = LimitsOf(sign);
  // Minutes do not count by themselves: 10:05 to 10:55 is 0 hours and breaks a MinTime of 1, while
  // 10:55 to 11:05 is 1 hour and keeps it.
  const long long hours = vb::DateDiff("h", start, end);
  if (limits.max_time && hours > *limits.max_time)
    return LimitBreach{LimitKind::kMaxTime, std::string(sign), *limits.max_time};
  if (limits.min_time && hours < *limits.min_time)
    return LimitBreach{LimitKind::kMinTime, std::string(sign), *limits.min_time};
  if (limits.max_reservations) {
    // Counted anew on each call, because a reservation stored a moment ago in the same request has
    // to count. Without an excluded reservation the ID is compared with -1, which relies on no row
    // having that ID.
    db::Recordset count =
        connection_.Execute("SELECT count(ID) AS NrOfAircraftRes FROM Reservations WHERE Sign = ? AND ID <> ?", sign,
                            excluded_id ? vb::Variant(*excluded_id) : vb::Variant(-1));
    // The reservation being checked would be one more, hence "at least": with a limit of 3, two
    // stored rows pass and three refuse. A limit of 0 refuses every reservation.
    if (vb::CDbl(count.Field("NrOfAircraftRes")) >= *limits.max_reservations) {
      return LimitBreach{LimitKind::kMaxNrRes, std::string(sign), *limits.max_reservations};
    }
  }
  return std::nullopt;
}

}  // namespace pelko::reservations
