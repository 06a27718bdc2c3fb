// src/platform/mail/mail_settings.h: the installation values that the mail components need.
//
// The local relay of the CDONTS stand-in, the queue folder and secret key of SendQ and the SMTP
// time-out that bounds every call. Taken from the installation settings once; tests fill it
// directly. Layer: platform (Tessel).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/config/installation_settings.h"

namespace platform::mail {

struct MailSettings {
  std::string local_relay_host = "127.0.0.1";
  int local_relay_port = 25;
  std::filesystem::path queue_dir = "mailqueue";
  std::string secret_key;  // hex; protects the SMTP passwords in the queue files
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};

  static MailSettings FromInstallation(const InstallationSettings& settings);
};

}  // namespace platform::mail
