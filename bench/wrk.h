// bench/wrk.h: runs the load generator wrk and reads its figures, for the HTTP benchmarks.
//
// Header-only so that each benchmark program stays one file; prints wrk's lines that report
// failed requests, so that a rate measured on errors does not pass unnoticed.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

struct WrkFigures {
  double requests_per_second = 0;  // 0 when wrk could not run
  double p99_ms = -1;              // -1 unless the command asked for --latency
};

// A wrk latency such as "1.23ms", "850.00us" or "1.02s" in milliseconds.
inline double WrkMilliseconds(const std::string& text) {
  const double value = std::stod(text);
  if (text.find("us") != std::string::npos) return value / 1000;
  if (text.find("ms") != std::string::npos) return value;
  if (text.find("m") != std::string::npos) return value * 60000;
  return value * 1000;  // seconds
}

// Runs `command` (a whole wrk command line) and returns its request rate and, with --latency,
// its 99th percentile.
inline WrkFigures RunWrk(const std::string& command) {
  WrkFigures figures;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return figures;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text(line);
    if (text.rfind("Requests/sec:", 0) == 0) figures.requests_per_second = std::stod(text.substr(13));
    const std::size_t p99 = text.find(" 99%");
    if (p99 != std::string::npos && text.find_first_not_of(' ') == p99 + 1) {
      figures.p99_ms = WrkMilliseconds(text.substr(text.find_first_not_of(' ', p99 + 4)));
    }
    if (text.find("Non-2xx") != std::string::npos || text.find("Socket errors") != std::string::npos) {
      std::fputs(("  wrk: " + text).c_str(), stdout);
    }
  }
  pclose(pipe);
  return figures;
}

// Runs `command` (a whole wrk command line) and returns its "Requests/sec" figure, 0 when wrk
// could not run.
inline double WrkRequestsPerSecond(const std::string& command) { return RunWrk(command).requests_per_second; }

}  // namespace bench
