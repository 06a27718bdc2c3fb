// src/frame/pages/view_denied.h: view_denied.asp, the view denied page: a fixed message inside the full page frame.
//
// Page class `cview_denied` (ProgID Pelko.cview_denied); its execute method runs the frame around the
// message box (message_box.h). Layer: frame (Pelko), message pages.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cview_denied : public Page {
 public:
  void Execcview_denied();

 private:
  Frame frame_;
};

}  // namespace pelko
