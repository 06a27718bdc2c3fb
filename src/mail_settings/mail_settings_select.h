// src/mail_settings/mail_settings_select.h: mail_settings_select.asp, the rule lookup delivered as a page of its own.
//
// Page class `cmail_settings_select` (ProgID Pelko.cmail_settings_select). No page links to it and
// it has no sign-in guard; a direct request runs the lookup of its own name on a connection of its
// own and writes its three blocks, nothing else. Layer: mail settings subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cmail_settings_select : public Page {
 public:
  void Execcmail_settings_select();

 private:
  Frame frame_;
};

}  // namespace pelko
