// bench/nginx.h: Debian's nginx serving a folder of static files on loopback, for the benchmarks
// that set the page host beside it.
//
// Header-only so that each benchmark program stays one file. The server runs in the foreground
// of a child process, on the CPUs given (its workers inherit them; one worker per CPU, four when
// no CPU is given), without access log, with keep-alive connections kept for good; it stops when
// the object goes.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline bool HaveNginx() { return std::system("nginx -v > /dev/null 2>&1") == 0; }

class Nginx {
 public:
  // Serves `folder` on 127.0.0.1:`port`; its configuration and logs go to `state`. With `gzip`,
  // a file with a gzipped copy beside it (`<name>.gz`) is answered with that copy when the request
  // accepts gzip (gzip_static: nginx's cheapest compressed answer, with a Content-Length).
  Nginx(const std::filesystem::path& folder, int port, const std::filesystem::path& state,
        const std::vector<int>& cpus = {}, bool gzip = false)
      : prefix_(state) {
    std::filesystem::create_directories(prefix_ / "logs");
    std::ofstream(prefix_ / "nginx.conf")
        << "worker_processes " << (cpus.empty() ? 4 : cpus.size()) << ";\ndaemon off;\nerror_log "
        << (prefix_ / "logs" / "error.log").string() << ";\npid " << (prefix_ / "nginx.pid").string()
        << ";\nevents { worker_connections 4096; }\n"
        << "http { access_log off; keepalive_requests 1000000; keepalive_timeout 300s; types { text/html html; }\n"
        << (gzip ? "  gzip_static on; gzip_vary on;\n" : "") << "  server { listen 127.0.0.1:" << port << "; root "
        << folder.string() << "; } }\n";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!cpus.empty()) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : cpus) CPU_SET(cpu, &set);
        ::sched_setaffinity(0, sizeof set, &set);
      }
      ::execlp("nginx", "nginx", "-p", prefix_.c_str(), "-c", (prefix_ / "nginx.conf").c_str(), nullptr);
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ~Nginx() {
    if (pid_ > 0) {
      ::kill(pid_, SIGQUIT);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

 private:
  std::filesystem::path prefix_;
  pid_t pid_ = -1;
};

}  // namespace bench
