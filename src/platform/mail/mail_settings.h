// src/platform/mail/mail_settings.h: the installation values that the mail components need.
//
// The local relay of the CDONTS stand-in, the queue folder and secret key of SendQ, the SMTP
// time-out that bounds every call and the bound of a page's whole wait on mail (HandOverDeadline).
// Taken from the installation settings once; tests fill it directly. Layer: platform (Tessel).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/config/installation_settings.h"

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

 private:
  std::chrono::milliseconds bound_;
  std::optional<std::chrono::steady_clock::time_point> end_;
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
  // The deadline shared by the calls made with copies of these settings; none: each call has its
  // time-out (the queue worker, the command line).
  std::shared_ptr<HandOverDeadline> deadline;

  // The time the next SMTP call may take: the time-out, cut by the deadline when there is one;
  // nothing when the deadline has passed (the call is not made: the mail waits in the queue).
  std::optional<std::chrono::milliseconds> TimeForCall() const;

  static MailSettings FromInstallation(const InstallationSettings& settings);
};

}  // namespace platform::mail
