// src/mail/pending_mails.cpp: the held hand-overs and their release after the commit.
#include "mail/pending_mails.h"

#include <utility>

namespace pelko::mail {

void PendingMails::Hold(std::function<void()> hand_over) { hand_overs_.push_back(std::move(hand_over)); }

void PendingMails::Send() {
  std::vector<std::function<void()>> due = std::move(hand_overs_);
  hand_overs_.clear();
  for (const std::function<void()>& hand_over : due) hand_over();
}

}  // namespace pelko::mail
