// src/session/loggedout.h: loggedout.asp, where a session that is not signed in is sent.
//
// Page class `cloggedout` (ProgID Pelko.cloggedout). Marks the session as not signed in (only
// isLoggedIn; the identity stays) and shows a short message. Layer: session pages (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cloggedout : public Page {
 public:
  void Execcloggedout();

 private:
  Frame frame_;
};

}  // namespace pelko
