// bench/nginx.h: Debian's nginx serving a folder of static files on loopback, for the benchmarks
// that set the page host beside it.
//
// Header-only so that each benchmark program stays one file. The server runs in the foreground
// of a child process, on the CPUs given (its workers inherit them; one worker per CPU, four when
// no CPU is given), without access log, with keep-alive connections kept for good; it stops when
// the object goes. Its gzip is the one every benchmark compares with: each answer compressed as it
// is sent, at level 1 (`gzip on; gzip_comp_level 1`), when the request accepts gzip. Beside it, for
// information, the same files below kGzipStaticPrefix answer a gzipped copy made beforehand
// (`gzip_static`: nginx's cheapest compressed answer, which compresses nothing per request).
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

#include "platform/value/no_copy.h"

namespace bench {

inline bool HaveNginx() { return std::system("nginx -v > /dev/null 2>&1") == 0; }

// Addresses below this answer the file's gzipped copy `<name>.gz` (when there is one and the
// request accepts gzip) instead of compressing the file per answer.
inline constexpr const char* kGzipStaticPrefix = "/gzip_static/";

// The CPUs of a list as taskset takes it ("0-3" or "0,2,4"); empty for "".
inline std::vector<int> CpuNumbers(const std::string& text) {
  std::vector<int> cpus;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    const std::size_t dash = part.find('-');
    if (!part.empty()) {
      const int first = std::atoi(part.c_str());
      const int last = dash == std::string::npos ? first : std::atoi(part.c_str() + dash + 1);
      for (int cpu = first; cpu <= last; ++cpu) cpus.push_back(cpu);
    }
    at = end + 1;
  }
  return cpus;
}

class Nginx : private platform::NoCopy {
 public:
  // Serves `folder` on 127.0.0.1:`port`; its configuration, logs and temporary files go to
  // `state`. With `gzip`, an answer to a request that accepts gzip is compressed at level 1 as it
  // is sent, and kGzipStaticPrefix + name answers the copy `<name>.gz` beside the file.
  Nginx(const std::filesystem::path& folder, int port, const std::filesystem::path& state,
        const std::vector<int>& cpus = {}, bool gzip = false)
      : prefix_(state) {
    std::filesystem::create_directories(prefix_ / "logs");
    const std::string temp = (prefix_ / "temp").string();
    std::filesystem::create_directories(temp);
    std::ofstream(prefix_ / "nginx.conf")
        << "worker_processes " << (cpus.empty() ? 4 : cpus.size()) << ";\ndaemon off;\nerror_log "
        << (prefix_ / "logs" / "error.log").string() << ";\npid " << (prefix_ / "nginx.pid").string()
        << ";\nevents { worker_connections 4096; }\n"
        << "http { access_log off; keepalive_requests 1000000; keepalive_timeout 300s; types { text/html html; }\n"
        << "  client_body_temp_path " << temp << "; proxy_temp_path " << temp << "; fastcgi_temp_path " << temp
        << "; uwsgi_temp_path " << temp << "; scgi_temp_path " << temp << ";\n"
        << (gzip ? "  gzip on; gzip_comp_level 1; gzip_types text/html; gzip_vary on;\n" : "")
        << "  server { listen 127.0.0.1:" << port << "; root " << folder.string() << "; location / { }\n"
        << (gzip ? std::string("    location ") + kGzipStaticPrefix + " { alias " + folder.string() +
                       "/; gzip_static on; }\n"
                 : std::string())
        << "  } }\n";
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
    if (pid_ > 0 && Running()) {
      ::kill(pid_, SIGQUIT);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Whether the server still runs (false when it could not start, say for a port in use).
  bool Running() {
    if (pid_ <= 0 || exited_) return false;
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
    return !exited_;
  }

 private:
  std::filesystem::path prefix_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

}  // namespace bench
