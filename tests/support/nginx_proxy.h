// tests/support/nginx_proxy.h: Debian's nginx as a reverse proxy in front of a test's host, as a
// TLS proxy in front of the internet would be (without TLS): it passes every request to the host
// from its own address and adds the client's address to X-Forwarded-For.
//
// The proxy runs in the foreground of a child process on a free loopback port, with a
// configuration and logs of its own in a temporary folder, and stops when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/smtp_sink.h"
#include "platform/value/no_copy.h"

namespace testing_support {

// A loopback port that nothing listens on now (the system's choice for a socket bound and closed
// again), for a server started beside the host such as nginx.
int FreeLoopbackPort();

// Whether nginx is installed (scripts/install-deps.sh installs it).
bool HaveNginx();

class NginxProxy : private platform::NoCopy {
 public:
  // Passes every request to 127.0.0.1:`upstream_port`, connecting from `proxy_address` (a loopback
  // address), Host kept and the client's address appended to X-Forwarded-For. Throws
  // std::runtime_error when nginx does not start.
  NginxProxy(int upstream_port, const std::string& proxy_address);
  ~NginxProxy();

  int Port() const { return port_; }

 private:
  TempDir state_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testing_support
