// src/frame/installation.h: what the page library takes from the installation, not the database.
//
// The installation settings file (which the sign-in pages read again at each use, so that a
// password set with `pelko admin-password` while the server runs counts from the next sign-in
// on), the origins, interval and time-out of the skin's prefix and postfix fetches, the time a
// user's query may run, the least length of a member's new password, and the mail components'
// values (local relay, queue folder, secret key, SMTP time-out). `serve` sets them once at start,
// before it serves; tests set them per test. This is the page library's one process-wide state, behind
// one lock: written before requests are served, read by requests. Layer: frame (Pelko).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/config/installation_settings.h"
#include "platform/mail/mail_settings.h"

namespace pelko {

struct Installation {
  // The installation settings file (empty: none; the sign-in pages then know no administrator).
  std::filesystem::path settings_file;
  // The longest wait for a prefix or postfix answer; a fetch that takes longer writes nothing.
  int http_fetch_timeout_seconds = 2;
  // The origins ("scheme://host:port") the skins' prefix and postfix may come from (none: they
  // are never fetched), and how long one fetched answer serves.
  std::vector<std::string> page_prefix_origins;
  int page_prefix_interval_seconds = 300;
  // The longest run of a query that a user wrote (a report, a mail template's section).
  std::chrono::milliseconds query_time_limit = std::chrono::seconds(5);
  // The fewest characters of a member's new password.
  int min_password_length = 8;
  // The memory of the page answers kept whole (frame/kept_answers.h); 0 keeps none.
  std::size_t kept_answer_bytes = std::size_t{64} << 20;
  // The values the mail components need.
  platform::mail::MailSettings mail;

  // The values of `settings`, which were read from `file`.
  static Installation FromSettings(const platform::InstallationSettings& settings, const std::filesystem::path& file);
};

// Replaces the installation values (`serve` at start; tests).
void UseInstallation(Installation installation);
// A copy of the current values (the defaults until UseInstallation ran).
Installation CurrentInstallation();
// Its kept_answer_bytes alone, without a copy of the rest.
std::size_t KeptAnswerBytes();

// The settings as the named file now holds them; nothing when no file is named. A named file
// that cannot be read raises platform::SettingsError (the request ends with the error response).
std::optional<platform::InstallationSettings> CurrentInstallationSettings();

}  // namespace pelko
