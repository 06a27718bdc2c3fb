// src/reservations/overlap_listing.h: the list of reservations that overlap one reservation.
//
// The check page shows, for each reservation it examines, every reservation of the same item
// whose period touches it, in booking order: the person, the item in its colour, the period, the
// event in its colour, a mark on the examined one, the queue position and the last change. The
// person and the link to the person's record are shown only for the rows the user may see (the
// owner rule of the reservation list); other rows keep their place in the queue without them.
// Layer: reservations subsystem (Pelko).
#pragma once

#include <string>

#include "platform/value/variant.h"

namespace pelko {
class BlockCursor;
class Frame;
}  // namespace pelko

namespace pelko::reservations {

class OverlapListing {
 public:
  explicit OverlapListing(Frame& frame) : frame_(frame) {}

  // Writes one row for every reservation of the item `sign` that overlaps [start, end], ascending
  // by booking stamp, marking `marked_id`. The row's blocks repeat per row from where `at`
  // stands, which stays there.
  void Write(const std::string& sign, vb::DateTime start, vb::DateTime end, long long marked_id, const BlockCursor& at);

 private:
  // The person cell of a row the user may see: the name linked to its user, or the name with the
  // user found by login id, or "Reservator not found".
  void PersonCell(const vb::Variant& name, const vb::Variant& login_id);
  void UserLink(const vb::Variant& user_id, const std::string& text);

  Frame& frame_;
};

}  // namespace pelko::reservations
