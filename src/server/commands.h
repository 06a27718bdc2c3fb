// src/server/commands.h: the server's subcommands, one function each.
//
// main() parses the command line and calls one of these; each returns the process exit code
// (0 done, 1 failed, 2 bad input or settings) and may raise SettingsError or vb::RuntimeError,
// which main() reports in one line. Layer: server.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "server/command_line.h"

namespace server {

int RunServe(const CommandLine& line);
int RunInit(const CommandLine& line);
int RunAdminPassword(const CommandLine& line);

// The shortest administrator password that admin-password stores (after trimming blanks).
inline constexpr std::size_t kMinimumAdminPasswordLength = 12;
// The admin-password command as it can be run here: this executable's path and the settings file.
std::string AdminPasswordCommandHint(const std::filesystem::path& config_file);

}  // namespace server
