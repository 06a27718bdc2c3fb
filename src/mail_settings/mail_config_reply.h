// src/mail_settings/mail_config_reply.h: mail_config_reply.asp, the save and test mail of the mail server form.
//
// Page class `cmail_config_reply` (ProgID Pelko.cmail_config_reply): accepts the post of
// mail_config.asp (token "mail_config.asp_x") from a group with "V" and "U" on menu item 12. With
// a non-empty `submit` it stores the row of the posted `menuitem` and `hostnumber` and copies the
// ticked fields into the chosen rows, in one write transaction; without it, under a mail component
// that sends, it sends a test mail with the posted values and shows its outcome and log. A save
// whose port is no port number, whose changed account lacks its typed password, or which lacks the
// sender address the relay choice needs, stores nothing and says why; a save whose copy removed
// other rows' stored passwords names those rows. A row that does not exist (or a key that is no
// number) goes to record_not_found.asp.
// Layer: mail settings (Pelko).
#pragma once

#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail_settings/mail_config_store.h"
#include "mail_settings/test_mail.h"

namespace pelko {

class cmail_config_reply : public Page {
 public:
  void Execcmail_config_reply();

 private:
  enum class Outcome { kNone, kSaved, kRefused, kTested };

  void FindRow();
  void Save();
  void ResultOutput();
  void RemovedPasswords();
  void TestOutcome();
  int Refusal() const;

  Frame frame_;
  Outcome outcome_ = Outcome::kNone;
  mail_settings::TestMailOutcome test_;
  long long id_ = 0;
  int host_ = 0;
  int item_ = 0;
  mail_settings::StoredAccount stored_;
  mail_settings::SaveRefusal refusal_ = mail_settings::SaveRefusal::kNone;
  std::vector<mail_settings::PasswordRemoved> removed_;
};

}  // namespace pelko
