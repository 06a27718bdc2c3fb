// tests/support/pelko_command.h: runs the `pelko` executable as a child process.
//
// For tests of the subcommands: the command line, optional text on standard input, the exit code
// and standard output and error together.
#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error, interleaved
};

// Runs `pelko <arguments>` through the shell (quote paths yourself), feeding `input` on standard input.
CommandResult RunPelko(const std::string& arguments, const std::string& input = {});

}  // namespace testing_support
