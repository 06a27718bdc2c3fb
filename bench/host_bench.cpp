// bench/host_bench.cpp: request rate of a template page against the same bytes as a static file.
//
// Starts the page host in-process on a loopback port with a page of about 5 KB written in 100
// template blocks and a static file holding the same bytes, loads each with wrk (concurrent
// keep-alive clients) and prints both rates and their ratio. Measures and prints; never fails.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/page.h"
#include "frame/page_rows.h"
#include "support/site_server.h"
#include "wrk.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBlocks = 100;

class cbench : public pelko::Page {
 public:
  void Execcbench() {
    for (int block = 0; block < kBlocks; ++block) Block(block);
  }
};

const std::array<pelko::PageEntry, 1> kBenchPages = {PELKO_PAGE(bench, false)};

// One block of about 50 bytes of markup.
std::string BlockText(int n) {
  char text[64];
  std::snprintf(text, sizeof text, "<tr><td class=\"c\">row %03d</td><td>text</td></tr>\n", n);
  return text;
}

double WrkRate(const std::string& url, const std::string& threads, const std::string& connections) {
  return bench::WrkRequestsPerSecond("wrk -t" + threads + " -c" + connections + " -d5s " + url);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string threads = argc > 1 ? argv[1] : "4";
  const std::string connections = argc > 2 ? argv[2] : "64";
  if (std::system("wrk --version > /dev/null 2>&1") == -1) {
    std::puts("wrk not found; nothing measured");
    return 0;
  }
  fs::path site = fs::temp_directory_path() / ("host_bench_" + std::to_string(::getpid()));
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

  pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kBenchPages)};
  auto server = std::make_unique<testing_support::SiteServer>(site, registry);

  const std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
  std::printf("body: %zu bytes in %d blocks; wrk -t%s -c%s -d5s, keep-alive\n", bytes.size(), kBlocks,
              threads.c_str(), connections.c_str());
  const double page_rate = WrkRate(base + "/bench.asp", threads, connections);
  const double static_rate = WrkRate(base + "/images/bench.html", threads, connections);
  std::printf("template page: %10.0f requests/s\n", page_rate);
  std::printf("static file:   %10.0f requests/s\n", static_rate);
  std::printf("ratio page/static: %.2f\n", static_rate > 0 ? page_rate / static_rate : 0.0);

  server.reset();
  fs::remove_all(site);
  return 0;
}
