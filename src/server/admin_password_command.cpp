// src/server/admin_password_command.cpp: `pelko admin-password`.
//
// Reads the new administrator password as one line from standard input, stores its salted hash
// under admin_password_hash in the settings file and confirms without showing the password.
// Layer: server.
#include <iostream>
#include <string>

#include "platform/config/installation_settings.h"
#include "platform/crypto/crypto.h"
#include "server/commands.h"

namespace server {

int RunAdminPassword(const CommandLine& line) {
  // Read the file first: a missing or broken settings file is reported before anything else.
  platform::LoadInstallationSettings(line.config_file);
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) {
    std::cerr << "pelko: the password is empty; nothing was changed\n";
    return 2;
  }
  const std::string hash = platform::HashPassword(password);
  password.assign(password.size(), '\0');
  platform::UpdateInstallationSetting(line.config_file, "admin_password_hash", hash);
  std::cout << "The administrator password is set in " << line.config_file.string() << ".\n";
  return 0;
}

}  // namespace server
