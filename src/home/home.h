// src/home/home.h: home.asp, the start page a member sees after signing in.
//
// Page class `chome` (ProgID Pelko.chome). It fixes the session language once from the member's
// user row (or asks the member to choose one), runs the users' reminder mails when the request
// comes from the sign-in (reminder_mailer.h), offers an administrator once per sign-in to purge
// old reservations, hands a member with promoted reservations over to confirm them
// (queue_confirm_redirect.h), and shows the record counts and the notice text of the settings.
// It has no access guard: every signed-in member may open it. Layer: home pages (Pelko).
#pragma once

#include <string>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

// The numbers of rows of the four tables the home page counts.
struct RecordCountsOf {
  long long reservations = 0;
  long long events = 0;
  long long items = 0;
  long long users = 0;
};

class chome : public Page {
 public:
  void Execchome();

 private:
  bool UserLanguageOnce();
  void Reminders();
  void OldReservationPrompt();
  void QueueConfirmRedirect();
  void RecordCounts();
  void CountsTable();
  void NoticesLine();
  void KeptMailsNotice();
  void StandardGroupNotice();
  void CalendarBlockNames();

  bool FromSignIn() const;

  std::string login_id_;
  RecordCountsOf counts_;
  Frame frame_;
};

}  // namespace pelko
