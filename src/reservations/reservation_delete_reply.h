// src/reservations/reservation_delete_reply.h: reservation_delete_reply.asp, deletes a reservation, a series or a comment.
//
// Page class `creservation_delete_reply` (ProgID Pelko.creservation_delete_reply): reached by the
// delete links of the calendar and the list with ID, RecurrRefId, type (1 reservation, 0 calendar
// comment) and the view state to return to. The row must exist and be the user's own unless the
// group holds "V" and "D" on menu item 2. A reservation or its series is announced (rule "D",
// "$4"/"$5") while it still exists, in the same write transaction in which the waiting
// reservations are recorded, the rows deleted, the queues of their items recomputed and the
// reservations that now hold their slot promoted; the notification and promotion mails go only
// after the commit. A comment or comment series is deleted without notification. The result page
// links back to the calendar view or the list.
// Layer: reservations (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class creservation_delete_reply : public Page {
 public:
  void Execcreservation_delete_reply();

 private:
  int RecordKind() const;
  void Guard(int kind);
  void DeleteReservations();
  void DeleteComments();
  void ResultPage(int kind);
  void ReturnLink();

  Frame frame_;
  mail::Notifier notifier_{frame_};
  long long id_ = 0;
  long long series_ = 0;  // the series key when the whole series goes, else 0
};

}  // namespace pelko
