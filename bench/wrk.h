// bench/wrk.h: runs the load generator wrk and reads its request rate, for the HTTP benchmarks.
//
// Header-only so that each benchmark program stays one file; prints wrk's lines that report
// failed requests, so that a rate measured on errors does not pass unnoticed.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// Runs `command` (a whole wrk command line) and returns its "Requests/sec" figure, 0 when wrk
// could not run.
inline double WrkRequestsPerSecond(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return 0;
  char line[512];
  double rate = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text(line);
    if (text.rfind("Requests/sec:", 0) == 0) rate = std::stod(text.substr(13));
    if (text.find("Non-2xx") != std::string::npos || text.find("Socket errors") != std::string::npos) {
      std::fputs(("  wrk: " + text).c_str(), stdout);
    }
  }
  pclose(pipe);
  return rate;
}

}  // namespace bench
