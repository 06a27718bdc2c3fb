// bench/alternated.h: benchmarks run in alternated batches (a b a b ...), so that a change of the
// machine's load falls on both alike, and the ratio of their medians; and the time of a command
// line tool reading its statements from a file, for the figures that set the program beside the
// bare statements.
//
// Header-only so that each benchmark program stays one file. Measures and prints; never fails.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The mean time of each batch per label, in milliseconds.
class BatchTimes {
 public:
  void Add(const std::string& label, double milliseconds) { batches_[label].push_back(milliseconds); }
  double Median(const std::string& label) const {
    const auto found = batches_.find(label);
    if (found == batches_.end() || found->second.empty()) return 0;
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  // "<what>: <a> ms / <b> ms = <ratio>" of the medians of the batch means.
  void PrintRatio(const std::string& what, const std::string& a, const std::string& b) const {
    const double top = Median(a);
    const double bottom = Median(b);
    std::printf("%s: median of batch means %s %.2f ms / %s %.2f ms = %.2f\n", what.c_str(), a.c_str(), top, b.c_str(),
                bottom, bottom > 0 ? top / bottom : 0.0);
  }

 private:
  std::map<std::string, std::vector<double>> batches_;
};

// A timed step: does its work and gives the seconds of the part that counts.
using TimedStep = std::function<double()>;

// Registers `rounds` batches of `iterations` steps for each label in turn (label 1 of round 1,
// label 2 of round 1, ..., label 1 of round 2, ...), with manual time, recording each batch's
// mean into `times`.
inline void RegisterAlternated(BatchTimes& times, const std::string& name,
                               const std::vector<std::pair<std::string, TimedStep>>& steps, int rounds,
                               int iterations) {
  for (int round = 1; round <= rounds; ++round) {
    for (const auto& [label, step] : steps) {
      benchmark::RegisterBenchmark((name + "/" + label + "/round:" + std::to_string(round)).c_str(),
                                   [&times, label, step](benchmark::State& state) {
                                     double total = 0;
                                     long long count = 0;
                                     for (auto _ : state) {
                                       const double seconds = step();
                                       state.SetIterationTime(seconds);
                                       total += seconds;
                                       ++count;
                                     }
                                     if (count > 0) times.Add(label, total * 1000 / static_cast<double>(count));
                                   })
          ->UseManualTime()
          ->Iterations(iterations)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// Seconds taken by a call.
inline double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds that `sqlite3 <database> < <script>` takes, the tool's start included; -1 when it
// cannot run or fails.
inline double Sqlite3Seconds(const std::filesystem::path& database, const std::filesystem::path& script) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
  std::string tool = "sqlite3";
  std::string file = database.string();
  char* arguments[] = {tool.data(), file.data(), nullptr};
  pid_t child = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&child, "sqlite3", &actions, nullptr, arguments, environ);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "sqlite3 %s < %s failed\n", file.c_str(), script.c_str());
    return -1;
  }
  return seconds;
}

}  // namespace bench
