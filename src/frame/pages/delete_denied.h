// src/frame/pages/delete_denied.h: delete_denied.asp, the delete denied page: a fixed message inside the full page frame.
//
// Page class `cdelete_denied` (ProgID Pelko.cdelete_denied); its execute method runs the frame around the
// message box (message_box.h). Layer: frame (Pelko), message pages.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cdelete_denied : public Page {
 public:
  void Execcdelete_denied();

 private:
  Frame frame_;
};

}  // namespace pelko
