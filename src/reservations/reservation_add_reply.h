// src/reservations/reservation_add_reply.h: reservation_add_reply.asp, stores a new reservation.
//
// Page class `creservation_add_reply` (ProgID Pelko.creservation_add_reply): receives the post of
// the reservation form, checks its token, the rights "V" and "I" on menu item 1 and that the
// person, event and items are ones the form offers, then in one write transaction stores one
// reservation per item and occurrence (each item's limits checked first, each row with its
// booking stamp) and recomputes the queue, or stores one calendar comment per occurrence when no
// item was chosen. After the commit it sends the insert notification and either hands a booking
// that waits in a queue to reservation_check_date.asp or shows what was booked.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "reservations/item_limits.h"
#include "reservations/period_input.h"
#include "reservations/recurrence.h"

namespace pelko {

class creservation_add_reply : public Page {
 public:
  void Execcreservation_add_reply();

 private:
  void ReadPost();
  bool PostOffered();
  void StoreBooking();
  std::optional<reservations::LimitBreach> StoreReservations(db::Connection& connection);
  void CollectNewIds(db::Connection& connection);
  bool NewRowWaits(db::Connection& connection);
  void StoreComments(db::Connection& connection);
  void PageTitleCell();
  void ReservationResultOutput();
  void RejectedParts();
  void Details();
  StoredMarkup MonthName(std::string_view month) const;
  FormedValue PeriodName() const;
  FormedValue WeekdayName() const;

  Frame frame_;
  mail::Notifier notifier_{frame_};
  std::string actor_;
  vb::DateOrder order_ = vb::DateOrder::kDayMonthYear;
  reservations::PostedPeriod period_;
  reservations::RecurrenceInput recurrence_;
  reservations::SeriesPlan plan_;
  std::string sign_list_;
  std::vector<std::string> item_elements_;  // the posted items, split by the values offered
  bool stored_reservations_ = false;
  bool waits_ = false;
  std::string new_id_list_, first_new_id_, first_new_insert_date_;
};

}  // namespace pelko
