// src/mail/notify_sender.h: `MailNotifySend`, the change-notification sender of a page.
//
// Finds the page's menu item again, reads the actor's addresses, and walks the menu item's
// Mail_Configuration rows in SMTPHostNumber order: for each it builds the To, CC and Bcc lists
// (the actor's addresses removed when NoMailToActor is set, separators tidied), expands subject
// and body and hands the mail to MailComponentDispatch. At the end TypeOfChange and DeleteRecord
// read "abandon". The addresses and lists are page variables: they live for the request and carry
// from one notification of the page to the next. Layer: mail subsystem (Pelko).
#pragma once

#include <string>

#include "mail/pending_mails.h"
#include "platform/value/variant.h"

namespace pelko {
class Frame;
}

namespace pelko::mail {

// Template blocks the sender writes (or passes) per run.
inline constexpr int kSenderBlocks = 22;

class MailSender {
 public:
  explicit MailSender(Frame& frame) : frame_(frame) {}

  // Sends the notifications of the page's menu item. Writes its blocks at the frame's block
  // cursor (blocks inside the host-row loop once per pass) and leaves the cursor after them.
  // Failed sends are logged and queued, the page goes on; database failures raise (the request
  // ends, stored rows stay). With `held`, the sends and queue writes wait there for the page's
  // commit (the composition, its queries and blocks happen now).
  void MailNotifySend(PendingMails* held = nullptr);

 private:
  void ReadActorAddresses();
  // The host row's lists: column trimmed, actor's addresses removed, separators tidied.
  void BuildLists(const vb::Variant& add_to, const vb::Variant& cc_to, const vb::Variant& bcc_to,
                  bool no_mail_to_actor);

  Frame& frame_;
  std::string first_actor_address_;
  std::string second_actor_address_;
  vb::Variant to_list_{std::string()};
  vb::Variant cc_list_{std::string()};
  vb::Variant bcc_list_{std::string()};
};

// The text of a regular-expression pattern that matches `text` literally.
std::string PatternLiteral(std::string_view text);

}  // namespace pelko::mail
