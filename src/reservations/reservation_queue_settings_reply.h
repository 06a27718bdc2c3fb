// src/reservations/reservation_queue_settings_reply.h: reservation_queue_settings_reply.asp, stores the queue settings.
//
// Page class `creservation_queue_settings_reply` (ProgID Pelko.creservation_queue_settings_reply):
// accepts the post of reservation_queue_settings.asp (token "reservation_queue_settings.asp_x",
// "V" on menu item 12; a post whose form holds `submit` also needs "U") and stores it into the single row of
// Reservation_Queue_Settings: trimmed texts, the switches ("ON"), the notes in their stored form,
// and under a Chilkat mail component the POP3 account (the password protected with the
// installation's key; a blank one keeps the stored) and the confirmation waiting time, which
// must be a whole number of hours. The result says whether the settings were stored.
// Layer: reservations (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/unsendable_rows.h"

namespace pelko {

class creservation_queue_settings_reply : public Page {
 public:
  void Execcreservation_queue_settings_reply();

 private:
  // Which result the page shows.
  // kMailRowsLacking: the promotion mail's rows lack a value under the mail way (unsendable_).
  enum class Outcome { kStored, kNotSubmitted, kBadWaitingTime, kMailRowsLacking };
  Outcome Store();
  static int OutcomeText(Outcome outcome);  // the page text of each outcome

  Frame frame_;
  std::vector<mail::UnsendableRow> unsendable_;
};

}  // namespace pelko
