// src/server/admin_password_command.cpp: `pelko admin-password`.
//
// Reads the new administrator password as one line from standard input (without echo when that
// is a terminal), trims its blanks as the sign-in trims the typed password, refuses one shorter
// than kMinimumAdminPasswordLength or a common one (session/common_passwords.h), stores its salted
// hash under admin_password_hash in the settings file and confirms without showing the password.
// Layer: server.
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/config/installation_settings.h"
#include "platform/crypto/crypto.h"
#include "platform/vb/strings.h"
#include "server/commands.h"
#include "session/common_passwords.h"
#include "platform/value/no_copy.h"

namespace server {
namespace {

// Turns the terminal's echo off for its lifetime when standard input is a terminal.
class EchoOff : private platform::NoCopy {
 public:
  EchoOff() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (!active_) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    std::cerr << "\n";
  }
  bool Active() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

std::string ReadPasswordLine() {
  EchoOff echo_off;
  if (echo_off.Active()) std::cerr << "New administrator password: " << std::flush;
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string AdminPasswordCommandHint(const std::filesystem::path& config_file) {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) executable = "pelko";
  return executable.string() + " admin-password --config " + std::filesystem::absolute(config_file).string() +
         "   (reads the new password from standard input, at least " + std::to_string(kMinimumAdminPasswordLength) +
         " characters)";
}

int RunAdminPassword(const CommandLine& line) {
  // Read the file first: a missing or broken settings file is reported before anything else.
  platform::LoadInstallationSettings(line.config_file);
  std::string typed = ReadPasswordLine();
  // The sign-in trims the typed password, so the stored one is trimmed the same way.
  std::string password = vb::Trim(typed);
  typed.assign(typed.size(), '\0');
  if (password.size() < kMinimumAdminPasswordLength) {
    password.assign(password.size(), '\0');
    std::cerr << "pelko: the password needs at least " << kMinimumAdminPasswordLength
              << " characters (blanks at either end do not count); nothing was changed\n";
    return 2;
  }
  if (pelko::IsCommonPassword(password)) {
    password.assign(password.size(), '\0');
    std::cerr << "pelko: the password is a commonly used one (or one of them with digits after it, or one character "
                 "repeated); nothing was changed\n";
    return 2;
  }
  const std::string hash = platform::HashPassword(password);
  password.assign(password.size(), '\0');
  platform::UpdateInstallationSetting(line.config_file, "admin_password_hash", hash);
  std::cout << "The administrator password is set in " << line.config_file.string() << ".\n";
  return 0;
}

}  // namespace server
