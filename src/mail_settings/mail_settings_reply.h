// src/mail_settings/mail_settings_reply.h: mail_settings_reply.asp, the store of the mail triggers.
//
// Page class `cmail_settings_reply` (ProgID Pelko.cmail_settings_reply): accepts the post of
// mail_settings.asp (token "mail_settings.asp_x") from a group with "V" and "U" on menu item 12 and
// stores, in one write transaction, the notes into every Mail_Settings row and the trigger letters
// ("S", "I", "U", "D" in this order, a box counting when posted exactly "ON") of every menu item
// that the form lists (a caption in the session language); an item the form does not list keeps
// its letters. Layer: mail settings (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cmail_settings_reply : public Page {
 public:
  void Execcmail_settings_reply();

 private:
  void Store();

  Frame frame_;
};

}  // namespace pelko
