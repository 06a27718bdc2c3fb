// src/session/loggedin.h: loggedin.asp, a static page for signed-in sessions only.
//
// Page class `cloggedin` (ProgID Pelko.cloggedin). A session that is not signed in is sent to
// loggedout.asp; a signed-in one gets the page's template as it stands (its one block).
// Layer: session pages (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cloggedin : public Page {
 public:
  void Execcloggedin();

 private:
  Frame frame_;
};

}  // namespace pelko
