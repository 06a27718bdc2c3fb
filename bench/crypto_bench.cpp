// bench/crypto_bench.cpp: the cost of one password hash and one check, and of secret protection.
//
// The hash cost (kPasswordHashOpsLimit, kPasswordHashMemLimit) is chosen so that one hash takes
// roughly 50-150 ms on the development machine; this program shows what it takes here.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/crypto/crypto.h"

namespace {

void BM_HashPassword(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::HashPassword("correct horse battery staple"));
}
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_VerifyPassword(benchmark::State& state) {
  const std::string hash = platform::HashPassword("correct horse battery staple");
  for (auto _ : state) benchmark::DoNotOptimize(platform::VerifyPassword(hash, "correct horse battery staple"));
}
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProtectAndRecoverSecret(benchmark::State& state) {
  const std::string key = platform::NewSecretKey();
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::RecoverSecret(platform::ProtectSecret("smtp password", key), key));
  }
}
BENCHMARK(BM_ProtectAndRecoverSecret);

}  // namespace

BENCHMARK_MAIN();
