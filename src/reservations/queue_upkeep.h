// src/reservations/queue_upkeep.h: the queue step of every change that deletes or moves reservations.
//
// A change that deletes reservations or moves them to another item (a reservation or series
// deleted or edited, an event deleted with its reservations, an item's sign changed, a user
// deleted) can leave a booking waiting behind a row that is gone or now on another item. Such a
// change, inside its write transaction, names the items whose queues it can touch, takes
// QueueUpkeep::Before them before its writes and calls Settle after them: the queues of those
// items, and of every item the record of changed queues names (QueueRecompute), are recomputed
// and every reservation of those items that now holds its slot after waiting is promoted
// (its confirmation deadline set, see PromoteWaiting). After the commit the page sends the
// promotion mails: SendPromotionMails where its template holds the promotion blocks, MailPromoted
// where it does not. Layer: reservations (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"
#include "reservations/queue_promotion.h"

namespace pelko::reservations {

class QueueUpkeep {
 public:
  // Before the change's writes, inside its transaction: the waiting reservations of `items`
  // (blank and repeated signs are left out).
  static QueueUpkeep Before(db::Connection& connection, std::vector<std::string> items);
  // After the change's writes, still inside its transaction: the queues recomputed and the
  // reservations promoted; gives their ids in ascending order. The actor's own are not promoted.
  std::vector<long long> Settle(db::Connection& connection, std::string_view actor_name) const;
  // Between the two, for an item's sign change: the waiting reservations it moved from `from` to
  // `to` are the same bookings, so they may be promoted on `to`.
  void FollowSignChange(db::Connection& connection, std::string_view from, std::string_view to) {
    snapshot_.FollowSignChange(connection, from, to);
  }

 private:
  QueueUpkeep(std::vector<std::string> items, QueueSnapshot snapshot)
      : items_(std::move(items)), snapshot_(std::move(snapshot)) {}
  std::vector<std::string> items_;
  QueueSnapshot snapshot_;
};

// The items (signs) of the reservations that `where` selects, for QueueUpkeep::Before: SQL text
// with "?" placeholders fixed by the caller, its values in `values`.
std::vector<std::string> ItemsOfReservations(db::Connection& connection, std::string_view where,
                                             const std::vector<vb::Variant>& values);

}  // namespace pelko::reservations
