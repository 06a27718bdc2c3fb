// tests/support/pelko_command.cpp: runs the `pelko` executable as a child process.
#include "support/pelko_command.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/smtp_sink.h"

namespace testing_support {

// Runs the executable through a shell and collects what it prints. The input is written to a file
// first and redirected in, so this process only has to read one pipe.
CommandResult RunPelko(const std::string& arguments, const std::string& input) {
  TempDir temp("pelko_command");
  const std::filesystem::path input_file = temp.Path() / "stdin";
  std::ofstream(input_file, std::ios::binary) << input;
  const std::string command = std::string(PELKO_BINARY) + " " + arguments + " < '" + input_file.string() + "' 2>&1";
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  const int status = ::pclose(pipe);
  // The exit code stays -1 when the pipe could not be opened or the command did not exit normally.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace testing_support
