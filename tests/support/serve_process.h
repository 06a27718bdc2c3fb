// tests/support/serve_process.h: `pelko serve` as a child process, for the tests of the serve
// command and the benchmarks that stop a real server.
//
// Started with its command line (after "serve"), standard output read through a pipe (its first
// line says where it listens), standard error where the caller's goes or into a file; stopped by
// a signal (SIGTERM unless told) with a time limit, or killed as a crash would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/no_copy.h"

namespace testing_support {

class ServeProcess : private platform::NoCopy {
 public:
  // `binary serve <args>`; standard error goes to `stderr_file` when one is named.
  explicit ServeProcess(std::vector<std::string> args, const std::string& stderr_file = "",
                        const std::string& binary = PELKO_BINARY);
  ~ServeProcess();

  // The first line on standard output.
  std::string FirstLine();
  // Kills the server as a crash or the system would: SIGKILL, no orderly stop.
  void Kill();
  // The rest of standard output after SIGTERM (or `signal`), and the exit status; a server that
  // has not stopped within `limit` is killed, and its status is -1.
  std::pair<int, std::string> Stop(std::chrono::milliseconds limit = std::chrono::seconds(60), int signal = SIGTERM);

 private:
  pid_t pid_ = 0;
  int out_ = -1;
};

// The port of a "listening on http://ADDRESS:PORT/" line, 0 for another line.
int PortOf(const std::string& listening_line);

}  // namespace testing_support
