// src/calendar/row_groups.cpp: grouping a period's reservations by a row kind's column.
#include "calendar/row_groups.h"

#include <optional>

#include "calendar/calendar_data.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {

// Groups a period's reservations by one column, so that a row view can list its rows and find a
// row's reservations by value. RowColumn picks the column, and GroupRows fills the list of groups
// and the lookups in a single pass. The results hold pointers into the given vector, which must
// stay alive and unchanged.
const vb::Variant& RowColumn(const Reservation& reservation, std::string_view kind) {
  if (kind == "reservation_name") return reservation.name;
  if (kind == "event") return reservation.event;
  if (kind == "sign") return reservation.sign;
  return reservation.queue_nr;
}

std::shared_ptr<const RowGroups> GroupRows(const std::vector<Reservation>& reservations, std::string_view kind) {
  auto groups = std::make_shared<RowGroups>();
  const bool queue = kind != "reservation_name" && kind != "event" && kind != "sign";
  // The text column in lower case: kept with the reservation's texts.
  const auto key_of = [&](const Reservation& reservation) -> std::string_view {
    // The maps hold only views of keys, so a made key needs a place that does not move: a deque
    // keeps its elements in place as it grows.
    if (!reservation.texts) return groups->made_keys.emplace_back(vb::LCase(RowColumn(reservation, kind).ToText()));
    const ReservationTexts& texts = *reservation.texts;
    return kind == "reservation_name" ? texts.name_key : kind == "event" ? texts.event_key : texts.sign_key;
  };
  // The group of each row value: Null, the queue numbers by their text, the texts by key.
  std::optional<std::size_t> null_group;
  std::unordered_map<std::string, std::size_t> queue_group;
  std::unordered_map<std::string_view, std::size_t> text_group;
  for (const Reservation& reservation : reservations) {
    const vb::Variant& column = RowColumn(reservation, kind);
    const std::size_t next = groups->rows.size();
    std::size_t group = next;
    if (column.IsNull()) {
      group = null_group ? *null_group : *(null_group = next);
      groups->by_null.push_back(&reservation);
    } else if (queue) {
      group = queue_group.try_emplace(vb::LCase(column.ToText()), next).first->second;
      // A queue value that is not a number still gets its group, but no entry by number.
      if (column.IsNumber()) groups->by_number[vb::CDbl(column)].push_back(&reservation);
    } else {
      const std::string_view key = key_of(reservation);
      group = text_group.try_emplace(key, next).first->second;
      groups->by_text[key].push_back(&reservation);
    }
    // A value seen for the first time takes the next free index. With two groups present, a new
    // value gets 2 and a third group is added; a known value keeps 0 or 1.
    if (group == next) groups->rows.emplace_back();
    groups->rows[group].push_back(&reservation);
  }
  return groups;
}

}  // namespace pelko::calendar
