// tests/support/nginx_proxy.cpp: nginx started as a reverse proxy for a test (see nginx_proxy.h).
#include "support/nginx_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/http_client.h"

namespace testing_support {
namespace {

// Runs nginx as a child process for as long as an NginxProxy lives. The constructor takes a port
// from FreeLoopbackPort, writes the configuration into the temporary folder, forks, and polls with
// Accepts for the port to take connections. The destructor stops the child and reaps it.
bool Accepts(int port) {
  try {
    HttpConnection probe(port);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace

// Binding to port 0 makes the system choose, and getsockname reads the choice. Nothing holds the
// port after the close, so it is best used soon.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

bool HaveNginx() { return std::system("nginx -v > /dev/null 2>&1") == 0; }

NginxProxy::NginxProxy(int upstream_port, const std::string& proxy_address) : port_(FreeLoopbackPort()) {
  const std::string state = state_.Path().string();
  // The temporary stream is closed at the end of this statement, so the file is written before
  // nginx starts. With daemon and master_process off, nginx stays in the forked process, so pid_
  // is the one to signal and wait for.
  std::ofstream(state_.Path() / "nginx.conf")
      << "worker_processes 1;\ndaemon off;\nmaster_process off;\nerror_log " << state << "/error.log;\npid " << state
      << "/nginx.pid;\nevents { worker_connections 1024; }\n"
      << "http { access_log off;\n"
      << "  client_body_temp_path " << state << "; proxy_temp_path " << state << "; fastcgi_temp_path " << state
      << "; uwsgi_temp_path " << state << "; scgi_temp_path " << state << ";\n"
      << "  server { listen 127.0.0.1:" << port_ << ";\n"
      << "    location / { proxy_pass http://127.0.0.1:" << upstream_port << "; proxy_bind " << proxy_address
      << "; proxy_set_header Host $http_host;"
      << " proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for; proxy_http_version 1.1;"
      << " proxy_set_header Connection \"\"; proxy_redirect off; } } }\n";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execlp("nginx", "nginx", "-p", state.c_str(), "-e", (state + "/error.log").c_str(), "-c",
             (state + "/nginx.conf").c_str(), nullptr);
    ::_exit(127);
  }
  for (int i = 0; i < 200 && !Accepts(port_); ++i) {
    // A child that has already ended, as when execlp failed and it left with 127, is reaped here,
    // which cuts the wait short.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("nginx did not start: see " + state + "/error.log");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

NginxProxy::~NginxProxy() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGQUIT);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
