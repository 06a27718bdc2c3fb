// src/reservations/reservation_queue_settings.h: reservation_queue_settings.asp, the form of the queue settings.
//
// Page class `creservation_queue_settings` (ProgID Pelko.creservation_queue_settings): shows the
// single Reservation_Queue_Settings row for editing (guard "V" on menu item 12): the promotion
// message's recipients, subject and body, the mail and SMS switches, the notes, and under a
// Chilkat mail component the POP3 account and the confirmation waiting time. The stored POP3
// password never reaches the page. The save button needs "U" on menu item 12. Issues the token
// "reservation_queue_settings.asp_x". Layer: reservations (Pelko).
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/value/variant.h"

namespace pelko {

class creservation_queue_settings : public Page {
 public:
  void Execcreservation_queue_settings();

 private:
  void HeadScript(bool chilkat);
  void Row(std::string_view colour, int label, const vb::Variant& value);
  void Switches(bool email, bool sms);
  void PromotionSenderNote(bool email, bool sms);

  Frame frame_;
};

// The queue settings' mail component is a Chilkat one: MailComponent, trimmed, holds "Chilkat" in
// any letter case.
bool IsChilkatComponent(const vb::Variant& mail_component);

}  // namespace pelko
