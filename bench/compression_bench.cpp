// bench/compression_bench.cpp: size and time of the host's answer compression (gzip through igzip,
// Brotli) at each level, on the files given (the calendar's month pages: run calendar_bench with
// CALENDAR_BENCH_PAGES=<folder> to save its twelve views there).
//
//   compression_bench FILE...   for each file and each coding and level: compressed bytes, ratio,
//                               median time of 5 runs and MB/s
// Measures and prints; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/compression.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
  std::size_t bytes = 0;
  double ms = 0;
};

Figure Measure(const std::function<std::string()>& compress) {
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int run = 0; run < 5; ++run) {
    const auto started = Clock::now();
    bytes = compress().size();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
  }
  std::sort(times.begin(), times.end());
  return {bytes, times[times.size() / 2]};
}

void Print(const char* name, int level, std::size_t original, Figure figure) {
  std::printf("  %-5s %2d %10zu bytes  ratio %6.3f  %8.2f ms  %7.1f MB/s\n", name, level, figure.bytes,
              static_cast<double>(figure.bytes) / static_cast<double>(original), figure.ms,
              static_cast<double>(original) / 1e6 / (figure.ms / 1000));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts("usage: compression_bench FILE...; nothing measured");
    return 0;
  }
  for (int a = 1; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    std::printf("%s: %zu bytes\n", argv[a], body.size());
    if (body.empty()) continue;
    for (int level = host::kGzipLowestLevel; level <= host::kGzipHighestLevel; ++level) {
      Print("gzip", level, body.size(), Measure([&] { return host::GzipCompress(body, level); }));
    }
    for (const int quality : {0, 1, 2, 3, 4, 5, 6}) {
      Print("br", quality, body.size(), Measure([&] { return host::BrotliCompress(body, quality); }));
    }
  }
  return 0;
}
