// src/reservations/reservation_list_header.h: the head of the reservation list's table.
//
// In the sort mode a header row whose five column labels each stand between the two sort links of
// their column (descending, ascending); in the queue mode plain labels and the queue bar, whose
// position k (2 to 10) is filled when a listed reservation stands at position k or further back.
// Layer: reservations subsystem (Pelko).
#pragma once

#include "reservations/reservation_list_query.h"

namespace pelko::reservations {

class ListHeader {
 public:
  // `highest_queue`: the highest queue position of the listed rows (ListPage::highest_queue).
  ListHeader(Frame& frame, const ListState& state, const vb::Variant& highest_queue)
      : frame_(frame), state_(state), highest_queue_(highest_queue) {}

  // Writes the blocks from "list head" to "table body" (only for a list that is not empty).
  void Write();

 private:
  void SortLinks();
  void QueueLabels();
  void QueueBar();
  void LabelFont();

  Frame& frame_;
  const ListState& state_;
  const vb::Variant& highest_queue_;
};

}  // namespace pelko::reservations
