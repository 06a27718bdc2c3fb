// bench/forked_server.h: a benchmark's server as a process of its own, so that the descriptors,
// RSS, threads and processor time a benchmark prints are the server's alone.
//
// ForkedServer forks while the benchmark has no other thread; the child runs the function it is
// given, which sets the server up and, once it listens, calls ServeUntilClosed with what the
// parent should know of it (a port, a timing: any trivially copyable value): the child sends it
// and serves until the parent's end of their socket pair closes (the object's end, or the
// parent's exit), then exits.
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <type_traits>

#include "platform/value/no_copy.h"

namespace bench {

// In the child: sends `started` to the parent and serves (returns) once the parent has gone.
template <class Started>
void ServeUntilClosed(int link, const Started& started) {
  static_assert(std::is_trivially_copyable_v<Started>);
  if (::write(link, &started, sizeof started) != static_cast<ssize_t>(sizeof started)) return;
  char byte = 0;
  while (::read(link, &byte, 1) > 0) {
  }
}

// `Started`: what the child's ServeUntilClosed sends.
template <class Started>
class ForkedServer : private platform::NoCopy {
 public:
  // `serve(link)` runs in the child; it throws, or returns once ServeUntilClosed(link, ...) has.
  template <class Serve>
  explicit ForkedServer(Serve serve) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) throw std::runtime_error("no socket pair");
    std::fflush(stdout);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no fork");
    if (pid_ == 0) {
      ::close(ends[0]);
      int status = 0;
      try {
        serve(ends[1]);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "server process: %s\n", error.what());
        status = 1;
      }
      ::_exit(status);
    }
    ::close(ends[1]);
    link_ = ends[0];
    if (::read(link_, &started_, sizeof started_) != static_cast<ssize_t>(sizeof started_)) {
      Stop();
      throw std::runtime_error("the server process did not start");
    }
  }
  ~ForkedServer() { Stop(); }

  pid_t Pid() const { return pid_; }
  const Started& What() const { return started_; }

 private:
  void Stop() {
    if (link_ >= 0) ::close(link_);
    link_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int link_ = -1;
  Started started_{};
};

}  // namespace bench
