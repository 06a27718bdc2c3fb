// src/mail/mail_settings_select.h: mail_settings_select.asp, the rule lookup delivered as a page of its own.
//
// Page class `cmail_settings_select` (ProgID Pelko.cmail_settings_select). No page links to it;
// it has no sign-in guard and opens no connection, so a direct request writes blocks 0 and 1 and
// then ends with the error response when the lookup reaches for the connection. Layer: mail subsystem (Pelko).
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
