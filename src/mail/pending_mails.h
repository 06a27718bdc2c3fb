// src/mail/pending_mails.h: mails composed before a change is committed, handed over after the commit.
//
// A page whose notification has to be composed before its change (the queries of a deletion
// notice read the rows that go) but may go out only when the change stands collects the
// hand-overs (sends, queue-file writes) in a PendingMails, commits, and then calls Send. Mails
// still held when the object goes (the change rolled back, the request ended by an error) are
// dropped unsent. Layer: mail subsystem (Pelko).
#pragma once

#include <functional>
#include <vector>

namespace pelko::mail {

class PendingMails {
 public:
  // Keeps one hand-over for later.
  void Hold(std::function<void()> hand_over);
  // Runs the held hand-overs in the order held, each once, and forgets them.
  void Send();
  bool Empty() const { return hand_overs_.empty(); }

 private:
  std::vector<std::function<void()>> hand_overs_;
};

}  // namespace pelko::mail
