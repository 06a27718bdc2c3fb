// bench/smoke.h: the short run that ctest makes of a benchmark program (`<program> --smoke`, label
// bench-smoke): one round of each case, each benchmark once, on stored rows a hundredth of their
// number, so that a program that no longer runs against today's pages and templates is found by
// the tests. A step that failed then ends the program with status 1; what it prints is no figure.
// Without the flag the program runs and prints as ever. bench/CMakeLists.txt adds the ctest of
// every program that includes this header.
//
// Header-only so that each benchmark program stays one file. Measures nothing itself.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/no_copy.h"

namespace bench {

// Holds the arguments it hands to the benchmark library: never copied.
class SmokeRun : private platform::NoCopy {
 public:
  // Takes "--smoke" out of the arguments; in its place the benchmark library is told to run each
  // benchmark once. Argc and Argv give the arguments for benchmark::Initialize.
  SmokeRun(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
      if (i > 0 && std::string_view(argv[i]) == "--smoke") {
        smoke_ = true;
        arguments_.push_back(min_time_.data());
      } else {
        arguments_.push_back(argv[i]);
      }
    }
    count_ = static_cast<int>(arguments_.size());
    arguments_.push_back(nullptr);
  }

  int* Argc() { return &count_; }
  char** Argv() { return arguments_.data(); }
  bool Smoke() const { return smoke_; }

  // The number of stored rows a case sets up: `rows`, or a hundredth of it (at least 10) for the
  // short run.
  long long Rows(long long rows) const { return smoke_ ? std::max(rows / 100, 10LL) : rows; }
  // The rounds or iterations of a case: `count`, or 1 for the short run.
  int Rounds(int count) const { return smoke_ ? 1 : count; }

  // A step failed (the program told it on stderr).
  void Failed() { failed_ = true; }
  // The program's exit status: 1 after a failed step of the short run, else 0.
  int Status() const { return smoke_ && failed_ ? 1 : 0; }

 private:
  std::string min_time_ = "--benchmark_min_time=0";
  std::vector<char*> arguments_;
  int count_ = 0;
  bool smoke_ = false;
  bool failed_ = false;
};

}  // namespace bench
