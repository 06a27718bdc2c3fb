// src/reservations/reservation_view.h: reservation_view.asp, the list of reservations.
//
// Page class `creservation_view` (ProgID Pelko.creservation_view), the page of menu item 2. It
// lists the reservations the user may see (all with "S" on the item, else the user's own), 20 to
// a page, searched by one column or five, sorted by ten keys, and in the queue mode grouped by
// queue under a bar of queue positions. A request that comes from the check page confirms the
// user's promoted reservations (their confirmation deadline is cleared). The first view of a
// session sends the view notification. Layer: reservations subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "reservations/reservation_list_query.h"

namespace pelko {

class creservation_view : public Page {
 public:
  void Execcreservation_view();

 private:
  void Opening();
  void ScriptTexts();
  void ConfirmPromoted();
  void Heading();
  void SearchForm();
  void List();
  void Navigation(const reservations::ListPage& page);
  void EmptyListText();

  Frame frame_;
  mail::Notifier notifier_{frame_};
  reservations::ListState state_;
};

}  // namespace pelko
