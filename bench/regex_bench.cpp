// bench/regex_bench.cpp: a global, case-insensitive regular-expression replace over a 10 KB text.
//
// Measures the regular-expression object as the mail templates and the welcome line use it: the
// compiled pattern comes from the cache; each run replaces every match in a 10 KB text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/regex/regexp.h"

namespace {

std::string TenKilobytes() {
  const std::string line =
      "Dear %username, your booking of Aircraft D-EABC on %date is CONFIRMED (Queue 1). Grüße!\r\n";
  std::string text;
  while (text.size() < 10 * 1024) text += line;
  return text;
}

void BM_ReplaceWord(benchmark::State& state) {
  const std::string text = TenKilobytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::RegExp("%username").Replace(text, "Ann Smith"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceWord);

void BM_ReplaceWithGroups(benchmark::State& state) {
  const std::string text = TenKilobytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::RegExp("([a-z]+) (d-[a-z]+)").Replace(text, "$2 $1"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceWithGroups);

void BM_ReplaceClassRuns(benchmark::State& state) {
  const std::string text = TenKilobytes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::RegExp("[^a-z^0-9]+on[^a-z^0-9]+").Replace(text, " ON "));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceClassRuns);

}  // namespace

BENCHMARK_MAIN();
