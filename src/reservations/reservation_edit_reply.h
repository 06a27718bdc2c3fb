// src/reservations/reservation_edit_reply.h: reservation_edit_reply.asp, stores a changed reservation or calendar comment.
//
// Page class `creservation_edit_reply` (ProgID Pelko.creservation_edit_reply): receives the post
// of reservation_edit.asp (token "reservation_edit.asp_x", right "V" on menu item 2). A post with
// an item changes the Reservations row named by ID: the change right, the person, event and item
// the form offers (or the stored ones), the item's limits; then, in one write transaction, the
// row, its re-queueing (a fresh booking stamp when it newly meets a reservation at or ahead of
// its place), the queue recomputation and the promotion deadlines; after the commit the update
// notification and the promotion mails. A reservation that now waits is handed to the check
// page. A post without an item changes the Comments row. The result section shows the posted
// values, or the rejected period with the way back to the form. Layer: reservations (Pelko).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "platform/value/variant.h"
#include "reservations/item_limits.h"

namespace pelko::reservations {
struct PostedPeriod;
}

namespace pelko {

class creservation_edit_reply : public Page {
 public:
  creservation_edit_reply();
  ~creservation_edit_reply() override;
  void Execcreservation_edit_reply();

 private:
  // The stored values of the edited reservation before the change.
  struct StoredReservation {
    long long id = 0;
    vb::Variant name, event, sign, notes, start, end, login_id, queue_nr;
  };

  void ReadPost();
  void ReservationPath();
  StoredReservation FindReservation();
  void CheckOffered(const StoredReservation& stored);
  std::optional<reservations::LimitBreach> StoreAndRequeue(const StoredReservation& stored);
  std::string ChangeList(const StoredReservation& stored);
  void CommentPath();
  void ResultSection();
  void Confirmation();
  void Rejection();
  void PeriodParts();
  void DetailRows();
  std::string MonthName(std::string_view month) const;

  Frame frame_;
  mail::Notifier notifier_{frame_};
  std::unique_ptr<reservations::PostedPeriod> period_;
  std::string posted_sign_;  // the trimmed posted Sign
  std::string new_item_;     // its Sign: the trimmed text before the first ";"
  std::string writer_;       // Admin_ID when not empty, else User_ID
  std::vector<long long> promoted_;
  bool waits_ = false;
};

}  // namespace pelko
