// src/mail/kept_mails.cpp: the count of kept mails by kind and the forms they name.
#include "mail/kept_mails.h"

#include <algorithm>

#include "frame/installation.h"
#include "frame/stored_text.h"

namespace pelko::mail {
namespace {

// Condenses the mails kept in the queue folder into counts and a list of links without repeats.
// The text stored with each mail is taken over as a link only when it matches the expected form
// whole; otherwise the settings page stands in for it.
constexpr std::string_view kSettingsPage = "mail_settings.asp";
constexpr std::string_view kFormStart = "mail_config.asp?menuitem=";
constexpr std::string_view kHostPart = "&hostnumber=";

// A number of at most two digits, as the menu items and host numbers are.
bool SmallNumber(std::string_view text) { return !text.empty() && text.size() <= 2 && OnlyDigits(text); }

}  // namespace

KeptMailForm KeptMailFormOf(std::string_view kept_for) {
  const KeptMailForm settings_page{std::string(kSettingsPage), 0, 0};
  if (!kept_for.starts_with(kFormStart)) return settings_page;
  const std::string_view rest = kept_for.substr(kFormStart.size());
  // For "mail_config.asp?menuitem=2&hostnumber=1" the rest is "2&hostnumber=1", cut here into "2"
  // and "1".
  const std::size_t host = rest.find(kHostPart);
  if (host == std::string_view::npos) return settings_page;
  const std::string_view item = rest.substr(0, host);
  const std::string_view number = rest.substr(host + kHostPart.size());
  // The limit of two digits also keeps std::stoi below from throwing on empty or overlong text;
  // "100" gives the settings page.
  if (!SmallNumber(item) || !SmallNumber(number)) return settings_page;
  return {std::string(kept_for), std::stoi(std::string(item)), std::stoi(std::string(number))};
}

KeptMailsNotice KeptMails() {
  const platform::mail::MailSettings& settings = CurrentInstallation().mail;
  const platform::mail::KeptMails kept =
      platform::mail::MailQueueFolder(settings.queue_dir, settings.secret_key).Kept();
  KeptMailsNotice notice{kept.count, kept.of_kind, {}};
  for (const std::string& kept_for : kept.kept_for) {
    KeptMailForm form = KeptMailFormOf(kept_for);
    // The first of equal links stays, which preserves the order of kept_for; all fallbacks share
    // one link and so appear once.
    const bool listed = std::any_of(notice.forms.begin(), notice.forms.end(),
                                    [&](const KeptMailForm& other) { return other.link == form.link; });
    if (!listed) notice.forms.push_back(std::move(form));
  }
  return notice;
}

}  // namespace pelko::mail
