// src/mail/kept_mails.cpp: the count of kept mails and the form their missing value is set on.
#include "mail/kept_mails.h"

#include "frame/installation.h"
#include "frame/stored_text.h"
#include "platform/mail/mail_queue.h"

namespace pelko::mail {
namespace {

constexpr std::string_view kSettingsPage = "mail_settings.asp";
constexpr std::string_view kFormStart = "mail_config.asp?menuitem=";
constexpr std::string_view kHostPart = "&hostnumber=";

// A number of at most two digits, as the menu items and host numbers are.
bool SmallNumber(std::string_view text) { return !text.empty() && text.size() <= 2 && OnlyDigits(text); }

}  // namespace

std::string KeptMailForm(std::string_view kept_for) {
  if (!kept_for.starts_with(kFormStart)) return std::string(kSettingsPage);
  const std::string_view rest = kept_for.substr(kFormStart.size());
  const std::size_t host = rest.find(kHostPart);
  if (host == std::string_view::npos || !SmallNumber(rest.substr(0, host)) ||
      !SmallNumber(rest.substr(host + kHostPart.size()))) {
    return std::string(kSettingsPage);
  }
  return std::string(kept_for);
}

KeptMailsNotice KeptMails() {
  const platform::mail::MailSettings& settings = CurrentInstallation().mail;
  const platform::mail::KeptMails kept =
      platform::mail::MailQueueFolder(settings.queue_dir, settings.secret_key).Kept();
  return {kept.count, KeptMailForm(kept.latest_kept_for)};
}

}  // namespace pelko::mail
