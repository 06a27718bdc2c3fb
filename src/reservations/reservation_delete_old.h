// src/reservations/reservation_delete_old.h: reservation_delete_old.asp, the purge of old reservations.
//
// Page class `creservation_delete_old` (ProgID Pelko.creservation_delete_old). An administrator,
// prompted by the home page, deletes every reservation and calendar comment that ended more than
// `days` whole days before today, in one transaction, and lands on the home page again. A request
// without an administrator goes to the viewing-denied page; an age limit that is not a whole
// number of 0 or more deletes nothing and shows the page's one block, which says so.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <optional>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class creservation_delete_old : public Page {
 public:
  void Execcreservation_delete_old();

 private:
  void DeleteOlderThan(long long days);

  Frame frame_;
};

namespace reservations {
// The age limit of the request value `days`: a whole number of 0 or more, blanks around allowed.
std::optional<long long> ReadAgeLimit(std::string_view days);
}  // namespace reservations

}  // namespace pelko
