// bench/compression_bench.cpp: size and time of the host's answer compression (gzip through igzip,
// Brotli) at each level, on the files given (the calendar's month pages: run calendar_bench with
// CALENDAR_BENCH_PAGES=<folder> to save its twelve views there; list_bench's LIST_BENCH_BODIES the
// list's pages; scripts/crawl_pages.py's answers, less their heads, the other pages).
//
//   compression_bench FILE...          for each file and each coding and level: compressed bytes,
//                                      ratio, median time per body of 5 runs of at least 20 ms
//                                      each, and MB/s
//   compression_bench counts FILE...   deflate's symbol counts of the files together, as the
//                                      initializer of src/host/html_huffman_code.cpp's kept counts
// Measures and prints; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/compression.h"
#include "host/html_huffman_code.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
  std::size_t bytes = 0;
  double ms = 0;
};

// A run repeats the body until 20 ms have passed, so that a page of a few KB is timed too.
Figure Measure(const std::function<std::string()>& compress) {
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int run = 0; run < 5; ++run) {
    const auto started = Clock::now();
    int bodies = 0;
    double ms = 0;
    do {
      bytes = compress().size();
      ++bodies;
      ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    } while (ms < 20);
    times.push_back(ms / bodies);
  }
  std::sort(times.begin(), times.end());
  return {bytes, times[times.size() / 2]};
}

void Print(const char* name, int level, std::size_t original, Figure figure) {
  std::printf("  %-5s %2d %10zu bytes  ratio %6.3f  %10.1f us  %7.1f MB/s\n", name, level, figure.bytes,
              static_cast<double>(figure.bytes) / static_cast<double>(original), figure.ms * 1000,
              static_cast<double>(original) / 1e6 / (figure.ms / 1000));
}

std::string Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The counts of the files as two braced lists, eight numbers a line.
void PrintCounts(int count, char** paths) {
  std::vector<std::string> files;
  for (int a = 0; a < count; ++a) files.push_back(Read(paths[a]));
  const host::SymbolCounts counts = host::CountSymbols(std::vector<std::string_view>(files.begin(), files.end()));
  const auto print = [](const auto& numbers) {
    std::printf("    {");
    for (std::size_t n = 0; n < numbers.size(); ++n) {
      std::printf("%s%llu", n == 0 ? "" : n % 8 == 0 ? ",\n     " : ", ", static_cast<unsigned long long>(numbers[n]));
    }
    std::printf("},\n");
  };
  std::printf("// %d files\n", count);
  print(counts.literal_lengths);
  print(counts.distances);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::puts("usage: compression_bench FILE... | compression_bench counts FILE...; nothing measured");
    return 0;
  }
  if (std::string(argv[1]) == "counts") {
    PrintCounts(argc - 2, argv + 2);
    return 0;
  }
  for (int a = 1; a < argc; ++a) {
    const std::string body = Read(argv[a]);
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
