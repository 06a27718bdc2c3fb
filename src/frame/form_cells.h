// src/frame/form_cells.h: what the form pages share about their rows.
//
// The alternating cell colours of form rows (the skin's bright and dark cell colours). Layer: page
// frame (Pelko).
#pragma once

#include "frame/stored_markup.h"

namespace pelko {

class Frame;

// The cell colour alternation: every shown row flips the index between 1 (dark) and 2 (bright)
// before it is written, so the first shown row is bright; rows left out change nothing.
class RowColours {
 public:
  explicit RowColours(const Frame& frame);
  StoredMarkup NextRow() {
    row_color_ = 2 / row_color_;
    return row_color_ == 1 ? dark_ : bright_;
  }

 private:
  StoredMarkup dark_;
  StoredMarkup bright_;
  int row_color_ = 1;
};

}  // namespace pelko
