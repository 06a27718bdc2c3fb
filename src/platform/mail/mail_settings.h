// src/platform/mail/mail_settings.h: the installation values that the mail components need.
//
// The local relay of the CDONTS stand-in, the queue folder and secret key of SendQ, the SMTP
// time-out that bounds every call, the bound of a page's whole wait on mail (HandOverDeadline)
// and of a page's wait for a server to greet.
// Taken from the installation settings once; tests fill it directly. Layer: platform (Tessel).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/config/installation_settings.h"
#include "platform/mail/smtp_client.h"

namespace platform::mail {

// One bound for several mail calls together. The first call starts it; each call may then take
// its own time-out, cut to what is left of the bound, and none once it has passed. A page shares
// one among all its mail calls, so that a relay that stalls holds the page for the bound, not for
// a time-out per mail or host row.
class HandOverDeadline {
 public:
  explicit HandOverDeadline(std::chrono::milliseconds bound) : bound_(bound) {}
  // The time the next call may take; nothing when the bound has passed.
  std::optional<std::chrono::milliseconds> TimeForCall(std::chrono::milliseconds timeout);
  // Lets no further call be made (a server did not answer: the page waits on it no more).
  void End();

 private:
  std::chrono::milliseconds bound_;
  std::optional<std::chrono::steady_clock::time_point> end_;
  bool ended_ = false;
};

// The reason a call that was not made gives (the page's deadline had passed).
inline constexpr const char* kPageWaitPassed = "the page's time for mail had run out; the call was not made";

struct MailSettings {
  std::string local_relay_host = "127.0.0.1";
  int local_relay_port = 25;
  std::filesystem::path queue_dir = "mailqueue";
  std::string secret_key;  // hex; protects the SMTP passwords in the queue files
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};
  // A page's whole wait on mail (the bound of the deadline a page shares among its calls).
  std::chrono::milliseconds page_wait{std::chrono::seconds(3)};
  // A page's wait for a server to connect, greet and take the login (with a deadline only): a
  // server slower than that takes no mail from the page, which queues it for the queue worker.
  std::chrono::milliseconds page_greeting{std::chrono::seconds(1)};
  // The deadline shared by the calls made with copies of these settings; none: each call has its
  // time-out (the queue worker, the command line).
  std::shared_ptr<HandOverDeadline> deadline;

  // The times the next SMTP call may take: the time-out, cut by the deadline when there is one,
  // and then the page's wait for the greeting; nothing when the deadline has passed (the call is
  // not made: the mail waits in the queue).
  std::optional<SmtpTimes> TimeForCall() const;
  // After a call: one that timed out ends the deadline, so that a page waits on a server that
  // does not answer once and hands every later mail to the queue at once.
  void AfterCall(const SmtpOutcome& outcome) const;

  static MailSettings FromInstallation(const InstallationSettings& settings);
};

}  // namespace platform::mail
