// src/reservations/queue_promotion.h: the queue snapshot, the promotion of waiting reservations and the promotion mail.
//
// A page that changes the booking queue (the update and the deletion of reservations) takes a
// QueueSnapshot of the waiting reservations before its change, recomputes the queue, and then
// promotes every reservation that waited before and now holds its slot on the same item: it gets
// its confirmation deadline (Confirm_Until = now + Confir_Waiting_Time hours) inside the page's
// write transaction, and after the commit its owner and the fixed recipients of the queue
// settings get the promotion mail through the configured mail way. The actor's own reservations
// are never promoted. Layer: reservations (Pelko).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace pelko {
class Frame;
}

namespace pelko::reservations {

// QueueSnapshot: the reservations that wait (QueueNr above 1) when it is taken, each with its item.
// Only the queues of `items` can change in the request, so only they are read.
class QueueSnapshot {
 public:
  static QueueSnapshot Take(db::Connection& connection, std::span<const std::string> items);
  // The item of a reservation that waited; nothing for one that did not.
  std::optional<std::string> WaitingItem(long long id) const;
  // A sign change moved reservations from `from` to `to`: those of them that waited, now on `to`,
  // count as having waited there.
  void FollowSignChange(db::Connection& connection, std::string_view from, std::string_view to);
  std::size_t size() const { return waiting_.size(); }

 private:
  // Index of `sign` in signs_, added when new.
  std::size_t SignIndex(std::string_view sign);
  // Each waiting reservation's id with the index of its item in signs_, by id: an item's queue can
  // hold thousands of waiting rows, so the snapshot keeps no text of its own per row.
  std::vector<std::pair<long long, std::size_t>> waiting_;
  std::vector<std::string> signs_;
};

// QueuePromotion, in the page's write transaction: every reservation that the recomputation after
// the change gave its slot (`now_holding`: QueueNr 1 after another place, RecomputeQueues), that
// waited in the snapshot on the same item, and is not the actor's own (its trimmed
// Reservation_Name differs from `actor_name`) gets Confirm_Until = now plus the queue settings'
// Confir_Waiting_Time hours (Null hours give Null; without a settings row nothing is set). Gives
// the promoted ids in ascending order.
std::vector<long long> PromoteWaiting(db::Connection& connection, const QueueSnapshot& snapshot,
                                      std::span<const long long> now_holding, std::string_view actor_name);

// What the promotion mails take from the request.
struct PromotionRequest {
  std::string type_of_change;  // this request's kind of change: "$3" update, "$4"/"$5" deletion
  std::string deleted_record;  // the deleted record or series id ("$4"/"$5"), else ""
};

// After the commit: for each promoted reservation, with the session value ReservationId set while
// it is handled, the promotion mail when the settings row's MailComponent is not empty; then the
// closing block. The page's template holds the mail's blocks where the frame's cursor stands
// (`<!--#include file="include/promotion_mail.inc"-->`, from "promotion" to "promotion end"); each
// mail writes them by name with a cursor of its own, and the frame's cursor is left after them. A
// mail that cannot be handed over is not reported; the page goes on.
void SendPromotionMails(Frame& frame, std::span<const long long> promoted, const PromotionRequest& request);
// The same mails for a page whose template holds no promotion blocks: nothing is written to the
// page.
void MailPromoted(Frame& frame, std::span<const long long> promoted, const PromotionRequest& request);

// RecipientSplit: the usable addresses of one address column value, sorted into a mail list
// (index 1) and an SMS list (index 2, addresses whose part before "@" is a number), each address
// followed by ", ".
void RecipientSplit(std::string_view value, std::string& mail_list, std::string& sms_list);

}  // namespace pelko::reservations
