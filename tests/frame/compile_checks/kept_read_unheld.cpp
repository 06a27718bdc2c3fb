// tests/frame/compile_checks/kept_read_unheld.cpp: kept values read through a handle nobody holds.
//
// Compiled (syntax only) by the test Kept.UnheldReadIsRefused, which expects the compiler to
// refuse each marked case: a loop over the rows of a handle that dies before the loop runs
// (RANGE_OVER_READ), a field reached through a dying handle (ARROW_ON_READ), a reference bound to
// the value of one (REFERENCE_TO_READ), and the calendar's list read the same ways
// (LIST_OF_READ, ROW_OF_READ); built with one of them at a time, and with none as the control
// (every handle held in a variable) that must compile.
#include <vector>

#include "calendar/calendar_data.h"
#include "calendar/kept_reservations.h"
#include "frame/frame_cache.h"
#include "platform/db/connection.h"

int CountMarks(db::Connection& connection, const pelko::SqlCondition& owner, const pelko::calendar::Period& period) {
  int count = 0;
  const pelko::Kept<pelko::calendar::KeptMonthMarks> marks =
      pelko::calendar::KeptReservations::Of(connection).MonthMarkRows(connection, owner, 2027);
  for (const pelko::calendar::MonthMarkRow& row : marks->months) count += row.start_month;
  const pelko::Kept<pelko::KeptRow> settings = pelko::FrameCache::Of(connection).SelectedSettings(connection);
  if (settings) count += static_cast<int>(settings->Field("Skin_Selected").ToText().size());
  const pelko::Kept<std::vector<pelko::LanguageCount>> held =
      pelko::FrameCache::Of(connection).UserLanguages(connection);
  const std::vector<pelko::LanguageCount>& languages = *held;
  count += static_cast<int>(languages.size());
  const pelko::calendar::ReservationList list = pelko::calendar::ReadReservations(connection, owner, period);
  for (const pelko::calendar::Reservation& reservation : list.All()) count += static_cast<int>(reservation.id);
#if defined(RANGE_OVER_READ)
  for (const pelko::calendar::MonthMarkRow& row :
       pelko::calendar::KeptReservations::Of(connection).MonthMarkRows(connection, owner, 2027)->months) {
    count += row.start_month;
  }
#elif defined(ARROW_ON_READ)
  count += static_cast<int>(
      pelko::FrameCache::Of(connection).SelectedSettings(connection)->Field("Skin_Selected").ToText().size());
#elif defined(REFERENCE_TO_READ)
  const std::vector<pelko::LanguageCount>& unheld = *pelko::FrameCache::Of(connection).UserLanguages(connection);
  count += static_cast<int>(unheld.size());
#elif defined(LIST_OF_READ)
  for (const pelko::calendar::Reservation& reservation :
       pelko::calendar::ReadReservations(connection, owner, period).All()) {
    count += static_cast<int>(reservation.id);
  }
#elif defined(ROW_OF_READ)
  const pelko::calendar::Reservation& first = pelko::calendar::ReadReservations(connection, owner, period)[0];
  count += static_cast<int>(first.id);
#endif
  return count;
}
