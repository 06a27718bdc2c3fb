// src/server/main.cpp: entry of the `pelko` executable.
//
// Parses the command line, runs the subcommand and turns any error that reaches it into one
// line on standard error and exit code 2. Every file the server creates (database and the files
// SQLite keeps beside it, settings, mail queue, logs) is readable by its owner only; at every end
// of a subcommand the database files it used are closed whole, and a file that could not be is
// said in a line of its own, the exit code then 3 where it would have been 0. Layer: server.
#include <sys/stat.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/config/installation_settings.h"
#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"
#include "server/command_line.h"
#include "server/commands.h"

namespace {

// Every end of a subcommand (its return or an error that ends it) leaves the database files it
// used whole: every handle closed, the last one's checkpoint run (db::FilesClosedAtEnd); a file
// left with its log is said and makes a done command's exit code 3.
int RunSubcommand(const server::CommandLine& line) {
  switch (line.subcommand) {
    case server::Subcommand::kHelp: std::cout << server::UsageText(); return 0;
    case server::Subcommand::kServe: return server::RunServe(line);
    case server::Subcommand::kInit: return server::RunInit(line);
    case server::Subcommand::kAdminPassword: return server::RunAdminPassword(line);
  }
  return 2;
}

int Run(const server::CommandLine& line) {
  db::FilesClosedAtEnd files_closed(&server::SayFileLeftWithLog);
  const int code = RunSubcommand(line);
  return files_closed.Close() || code != 0 ? code : server::kExitFileLeftWithLog;
}

}  // namespace

int main(int argc, char** argv) {
  ::umask(077);
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Run(server::ParseCommandLine(arguments));
  } catch (const server::CommandLineError& error) {
    std::cerr << "pelko: " << error.what() << " (pelko --help lists the subcommands and options)\n";
  } catch (const platform::SettingsError& error) {
    std::cerr << "pelko: " << error.what() << "\n";
  } catch (const vb::RuntimeError& error) {
    std::cerr << "pelko: " << error.what() << " (error " << error.Number() << ")\n";
  } catch (const std::exception& error) {
    std::cerr << "pelko: " << error.what() << "\n";
  }
  return 2;
}
