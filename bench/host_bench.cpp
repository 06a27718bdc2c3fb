// bench/host_bench.cpp: the page host under load, with wrk (keep-alive clients) on loopback.
//
// 1. A template page of about 5 KB in 100 blocks against the same bytes as a static file, 64
//    clients: both rates and their ratio; and nginx serving the same file, when it is installed,
//    for the rate side by side.
// 2. The site's sign-in page default.asp over a fixture database, 200 clients: rate and p99.
// 3. The same page for 4 clients while 1,000 idle and 1,000 slow connections (a header begun and
//    never finished) are open: rate and p99.
// Prints the server's context switches per request (its threads' counts over the load) and its
// resident memory before and after each load. Measures and prints; never fails. Ports 18120-18122 (host, nginx, host with the site).
// Usage: host_bench [wrk threads (default 4)] [seconds per run (default 5)]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame.h"
#include "machine.h"
#include "frame/installation.h"
#include "frame/page.h"
#include "frame/page_rows.h"
#include "pages/page_table.h"
#include "support/page_runner.h"
#include "nginx.h"
#include "support/site_server.h"
#include "wrk.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBlocks = 100;
constexpr int kHostPort = 18120;
constexpr int kNginxPort = 18121;
constexpr int kSitePort = 18122;

class cbench : public pelko::Page {
 public:
  void Execcbench() {
    for (int block = 0; block < kBlocks; ++block) frame_.Blocks.Next();
  }

 private:
  pelko::Frame frame_;
};

const std::array<pelko::PageEntry, 1> kBenchPages = {PELKO_PAGE(bench, {.blocks = kBlocks})};

// One block of about 50 bytes of markup.
std::string BlockText(int n) {
  char text[64];
  std::snprintf(text, sizeof text, "<tr><td class=\"c\">row %03d</td><td>text</td></tr>\n", n);
  return text;
}

host::HostOptions OptionsOnPort(int port) {
  host::HostOptions options = testing_support::QuietHostOptions();
  options.port = port;
  return options;
}

// The context switches of every thread of this process so far (voluntary and forced): the
// server's, since wrk runs as a process of its own and the main thread only waits for it.
long long ThreadSwitches() {
  long long switches = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
        switches += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
  }
  return switches;
}

bench::WrkFigures Load(const std::string& label, const std::string& url, const std::string& threads, int clients,
                       const std::string& seconds, bool latency) {
  const double before = bench::ResidentMegabytes();
  const std::string command = "wrk -t" + threads + " -c" + std::to_string(clients) + " -d" + seconds + "s" +
                              (latency ? " --latency " : " ") + url;
  const long long switches_before = ThreadSwitches();
  const bench::WrkFigures figures = bench::RunWrk(command);
  const double requests = figures.requests_per_second * std::atof(seconds.c_str());
  const double switches = static_cast<double>(ThreadSwitches() - switches_before);
  std::printf("%-34s %9.0f requests/s", label.c_str(), figures.requests_per_second);
  if (latency) std::printf("   p99 %7.2f ms", figures.p99_ms);
  std::printf("   %.2f switches/request   resident %.0f -> %.0f MB\n", requests > 0 ? switches / requests : 0.0, before,
              bench::ResidentMegabytes());
  return figures;
}

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string threads = argc > 1 ? argv[1] : "4";
  const std::string seconds = argc > 2 ? argv[2] : "5";
  if (std::system("wrk --version > /dev/null 2>&1") == -1) {
    std::puts("wrk not found; nothing measured");
    return 0;
  }

  // 1. Template page against the same bytes as a static file, and nginx on that file.
  const fs::path site = fs::temp_directory_path() / ("host_bench_" + std::to_string(::getpid()));
  fs::create_directories(site / "images");
  std::string page = R"(<% Set obj = Server.CreateObject("Pelko.cbench") : obj.Execcbench %>)";
  std::string bytes;
  for (int n = 0; n < kBlocks; ++n) {
    if (n > 0) page += "<%'" + std::to_string(n) + "%>";
    page += BlockText(n);
    bytes += BlockText(n);
  }
  std::ofstream(site / "bench.asp") << page;
  std::ofstream(site / "images" / "bench.html") << bytes;
  std::printf("body: %zu bytes in %d blocks; wrk -t%s -d%ss, keep-alive\n", bytes.size(), kBlocks, threads.c_str(),
              seconds.c_str());
  {
    pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kBenchPages)};
    auto server = std::make_unique<testing_support::SiteServer>(site, registry, OptionsOnPort(kHostPort));
    const std::string base = "http://127.0.0.1:" + std::to_string(kHostPort);
    const double page_rate =
        Load("template page, 64 clients", base + "/bench.asp", threads, 64, seconds, false).requests_per_second;
    const double static_rate =
        Load("static file, 64 clients", base + "/images/bench.html", threads, 64, seconds, false).requests_per_second;
    std::printf("ratio page/static: %.2f\n", static_rate > 0 ? page_rate / static_rate : 0.0);
    if (std::system("nginx -v > /dev/null 2>&1") == 0) {
      bench::Nginx nginx(site / "images", kNginxPort, site / "nginx");
      const double nginx_rate =
          Load("nginx, same file, 64 clients", "http://127.0.0.1:" + std::to_string(kNginxPort) + "/bench.html",
               threads, 64, seconds, false)
              .requests_per_second;
      if (nginx_rate > 0) {
        std::printf("host static/nginx: %.2f   host page/nginx: %.2f\n", static_rate / nginx_rate,
                    page_rate / nginx_rate);
      }
    } else {
      std::puts("nginx not installed; no side-by-side figure");
    }
  }
  fs::remove_all(site);

  // 2. and 3. The sign-in page over a fixture database.
  testing_support::FixtureSite fixture;
  testing_support::CopySiteFiles(fixture.Root(), {"default.asp"});
  std::ofstream(fixture.Root() / "pelko.conf") << "";
  pelko::UseInstallation({.settings_file = fixture.Root() / "pelko.conf"});
  auto server = std::make_unique<testing_support::SiteServer>(fixture.Root(), pelko::Pages(), OptionsOnPort(kSitePort));
  const std::string url = "http://127.0.0.1:" + std::to_string(kSitePort) + "/default.asp";
  Load("default.asp, 200 clients", url, threads, 200, seconds, true);

  std::vector<int> open;
  for (int i = 0; i < 2000; ++i) {
    const int fd = Connect(kSitePort);
    if (fd < 0) continue;
    if (i % 2 == 1) {
      const std::string begun = "GET /default.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      (void)::send(fd, begun.data(), begun.size(), MSG_NOSIGNAL);
    }
    open.push_back(fd);
  }
  std::printf("open: %zu idle or slow connections\n", open.size());
  Load("default.asp, 4 clients beside them", url, "1", 4, seconds, true);
  for (int fd : open) ::close(fd);
  server.reset();
  pelko::UseInstallation({});
  return 0;
}
