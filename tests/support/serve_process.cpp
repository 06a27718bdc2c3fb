// tests/support/serve_process.cpp: `pelko serve` as a child process (posix_spawn, a pipe for its
// standard output).
#include "support/serve_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>
#include <thread>

// Starts the server as a child process, reads its standard output through a pipe and ends it by
// signal. The constructor spawns, FirstLine takes the first line of output, and Stop or Kill ends
// and reaps the child; the destructor calls Stop if neither has. pid_ is above 0 only while there
// is a child to reap.
extern char** environ;

namespace testing_support {

ServeProcess::ServeProcess(std::vector<std::string> args, const std::string& stderr_file, const std::string& binary) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (!stderr_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  args.insert(args.begin(), {binary, "serve"});
  std::vector<char*> argv;
  // The pointers refer to the strings in args, so the program name and "serve" must be inserted
  // before this loop and args left alone until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  out_ = out[0];
  if (spawned != 0) throw std::runtime_error("spawn failed");
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) Stop();
  ::close(out_);
}

std::string ServeProcess::FirstLine() {
  std::string line;
  char c;
  while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Reaps the child after the signal and clears pid_, so the destructor does not signal a process
// that is gone.
void ServeProcess::Kill() {
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = 0;
}

std::pair<int, std::string> ServeProcess::Stop(std::chrono::milliseconds limit, int signal) {
  ::kill(pid_, signal);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + limit;
  // Polls each millisecond until the child ends; past the limit it is killed and waited for.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = 0;
  std::string rest;
  char c;
  while (::read(out_, &c, 1) == 1) rest += c;
  // An end by signal gives -1. The text is the output not yet taken by FirstLine.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, rest};
}

int PortOf(const std::string& listening_line) {
  std::smatch match;
  // The whole line must match; anything else gives 0.
  if (!std::regex_match(listening_line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/)"))) return 0;
  return std::stoi(match[1].str());
}

}  // namespace testing_support
