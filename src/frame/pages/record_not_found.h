// src/frame/pages/record_not_found.h: record_not_found.asp, the record-not-found page: a message and a back link chosen by the request value what.
//
// Page class `crecord_not_found` (ProgID Pelko.crecord_not_found); its execute method runs the frame around the
// message box (message_box.h). Layer: frame (Pelko), message pages.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class crecord_not_found : public Page {
 public:
  void Execcrecord_not_found();

 private:
  Frame frame_;
};

}  // namespace pelko
