// src/session/logout.h: logout.asp, the sign-out.
//
// Page class `clogout` (ProgID Pelko.clogout). Speaks the session's language one last time,
// clears the identity and the per-session hand-overs (SignOutReset), abandons the session and
// shows a short signed-out message. Layer: session pages (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class clogout : public Page {
 public:
  void Execclogout();

 private:
  Frame frame_;
};

}  // namespace pelko
