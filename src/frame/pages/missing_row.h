// src/frame/pages/missing_row.h: missing_row.asp, the page that names a row missing from the database.
//
// Page class `cmissing_row` (ProgID Pelko.cmissing_row). The frame answers a page whose required
// row is missing with this template (frame/missing_row.h); opened by its own address the page
// knows of no missing row: it answers "not found" with its page naming none, and reads and
// changes nothing else. Layer: frame (Pelko), message pages.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cmissing_row : public Page {
 public:
  void Execcmissing_row();

 private:
  Frame frame_;
};

}  // namespace pelko
