// src/server/command_line.h: the server's command line, parsed.
//
// `pelko SUBCOMMAND [options]` with the subcommands serve, init and admin-password; every one
// takes --config FILE and --site DIR, serve also --port N, init also --force; --help lists
// them. Layer: server.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

enum class Subcommand { kHelp, kServe, kInit, kAdminPassword };

// The settings file used when --config is not given (in the current folder).
inline constexpr const char* kDefaultConfigFile = "pelko.conf";

struct CommandLine {
  Subcommand subcommand = Subcommand::kHelp;
  std::filesystem::path config_file = kDefaultConfigFile;
  std::optional<std::filesystem::path> site_dir;  // the settings' site_dir when absent
  std::optional<int> port;                        // serve only; the settings' port when absent
  bool force = false;                             // init only: replace an existing database
};

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Raises CommandLineError on anything it does not
// know, naming it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string UsageText();

}  // namespace server
