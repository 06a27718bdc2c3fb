// src/reservations/reservation_check_date.h: reservation_check_date.asp, what became of a booking.
//
// Page class `creservation_check_date` (ProgID Pelko.creservation_check_date). The booking pages
// and the home page redirect here: it states the item limit that refused a booking, or lists for
// each new, changed or promoted reservation the reservations that overlap it on its item in
// booking order (and, for promoted ones, the user's lapsed reservations); then it releases the
// user's reservations still marked new. It shows only reservations the user may see in the
// reservation list: others' examined ids count as gone, others' persons stay hidden.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "reservations/overlap_listing.h"

namespace pelko {

class creservation_check_date : public Page {
 public:
  void Execcreservation_check_date();

 private:
  void ReadRequest();
  void Opening();
  void Heading();
  void LimitMessage();
  void IntroSentence();
  void CheckReservations();
  void CheckReservation(std::optional<long long> id);
  void ClosingText();
  void ReleaseNewMarks();
  bool LapsedListFollows() const;  // confirmation mode with lapsed ids: the list writes text 11
  void LapsedList();
  void ListLapsed(std::optional<long long> id);

  Frame frame_;
  reservations::OverlapListing listing_{frame_};
  std::string mode_;         // add_or_change
  std::string res_id_;       // res_id as sent
  std::string off_res_id_;   // off_res_id as sent
  std::string restriction_;  // restriction as sent
  bool confirm_ = false;     // add_or_change is "confirm"
};

}  // namespace pelko
