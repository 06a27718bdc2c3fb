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
#include <string_view>
#include <vector>

#include "mail/pending_mails.h"
#include "platform/threads/gated_work.h"
#include "platform/value/variant.h"

namespace db {
class Recordset;
}

namespace pelko {
class BlockCursor;
class Frame;
}  // namespace pelko

namespace pelko::mail {

struct ExpansionContext;
struct HostRowMail;
struct SendRun;

// Template blocks the sender writes (or passes) per run.
inline constexpr int kSenderBlocks = 22;

class MailSender {
 public:
  explicit MailSender(Frame& frame) : frame_(frame) {}

  // Sends the notifications of the page's menu item. Writes its blocks at the frame's block
  // cursor (blocks inside the host-row loop once per pass) and leaves the cursor after them.
  // Failed sends are logged and queued, the page goes on; a host row whose subject or body has a
  // query section that fails or is stopped sends no mail and is logged, the page goes on; other
  // database failures raise (the request ends, stored rows stay). With `held`, the sends and queue writes wait there for the page's
  // commit (the composition, its queries and blocks happen now). A notice whose sections would
  // wait for the club's turn, outside a transaction and without `held`, is finished by the club's
  // worker after the page has ended (HandedOver), held in the queue folder before; the page's
  // answer waits until the worker has composed it. The page passes its host rows' blocks, which
  // hold nothing. `reservation_id` is the booking the notice tells of (%reservation_id; empty for
  // a notice of another kind), kept with the time of the change wherever the notice is composed.
  void MailNotifySend(PendingMails* held = nullptr, std::string_view reservation_id = {});

 private:
  void ReadActorAddresses();
  // The host row's lists: column trimmed, actor's addresses removed, separators tidied.
  void BuildLists(const vb::Variant& add_to, const vb::Variant& cc_to, const vb::Variant& bcc_to,
                  bool no_mail_to_actor);
  // The menu item's host rows in SMTPHostNumber order, each with its lists as they stand after it.
  std::vector<HostRowMail> HostRows(const std::string& menu_item);
  // Hands the notice to the club's worker (platform::HandOverClubWork, which holds the page's
  // answer until the notice is composed) when its sections would wait for the club's turn, it
  // tells of an insert or an update (a deletion's sections read the rows that go) and the page
  // holds no transaction and no mails for a commit; the notice is written to the queue folder's
  // notices/ first (a stop or a kill leaves it for the next start): false, the page finishes it now.
  bool HandedOver(std::vector<HostRowMail>& mails, const vb::Variant& component, ExpansionContext& context,
                  SendRun& run);

  Frame& frame_;
  std::string first_actor_address_;
  std::string second_actor_address_;
  vb::Variant to_list_{std::string()};
  vb::Variant cc_list_{std::string()};
  vb::Variant bcc_list_{std::string()};
};

// The notices that the queue folder holds (notices/: handed to the club's worker by a run of the
// server that stopped or was killed before they were finished), each as the club's work that
// finishes it: `serve` hands them to its club's worker at the start. A file that cannot be read is
// logged and set aside.
std::vector<platform::LaterClubWork> TakeUpHeldNotices();
// Finishes every notice that the queue folder holds, now, on this thread: `serve` calls it at the
// start before it serves a page, so that what each notice reads is what its change left (no
// member has changed anything since the run that held it), whatever its sections read.
void FinishHeldNotices();

// The text of a regular-expression pattern that matches `text` literally.
std::string PatternLiteral(std::string_view text);

}  // namespace pelko::mail
