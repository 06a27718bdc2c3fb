// src/server/commands.h: the server's subcommands, one function each.
//
// main() parses the command line and calls one of these; each returns the process exit code
// (0 done, 1 failed, 2 bad input or settings, 3 a database file left with its log) and may raise
// SettingsError or vb::RuntimeError, which main() reports in one line. Layer: server.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/db/connection.h"
#include "server/command_line.h"

namespace server {

int RunServe(const CommandLine& line);
int RunInit(const CommandLine& line);
int RunAdminPassword(const CommandLine& line);

// The exit code of a command whose end could not leave a database file whole (its last
// checkpoint could not finish: db::CloseAllFiles), whatever it did before.
inline constexpr int kExitFileLeftWithLog = 3;
// Says on standard error, in a line of its own, that `left` was not left whole: the file, the
// reason, and that its log must be copied with it or the other program closed first
// (stop_report.cpp). What every command's db::FilesClosedAtEnd reports to.
void SayFileLeftWithLog(const db::FileLeftWithLog& left);

// The shortest administrator password that admin-password stores (after trimming blanks).
inline constexpr std::size_t kMinimumAdminPasswordLength = 12;
// The admin-password command as it can be run here: this executable's path and the settings file.
std::string AdminPasswordCommandHint(const std::filesystem::path& config_file);

}  // namespace server
