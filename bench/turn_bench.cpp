// bench/turn_bench.cpp: what a page's turn costs the host's bookkeeping, apart from the page.
//
// A reading thread's page takes its turn of the worker pool (WorkerPool::TryTakeTurn, with its
// claim in the turn order) and gives it back (ReturnTurn, which counts the time it held); this
// runs that pair with no page between, on one thread and on four at once (each its own client
// and network, as four reading threads serving four members), and prints the nanoseconds a pair
// takes: the bookkeeping's share of a short page's time (view_denied.asp takes some 30 µs of the
// server's processor time a request). The load average is printed with every figure.
// Usage: turn_bench [pairs per thread (default 2,000,000)]. Measures and prints; never fails.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/page_object.h"
#include "host/turn_order.h"
#include "host/worker_pool.h"
#include "machine.h"

namespace {

// A page class that only stands for its kind.
class Kind final : public host::PageClass {
 public:
  std::unique_ptr<host::PageObject> Create() const override { return nullptr; }
  host::CrossSiteMark CrossSite() const override { return {}; }
  bool MayWait() const override { return false; }
};

double NanosecondsPerPair(int threads, long pairs) {
  host::WorkerPool pool(16, 64);
  const Kind kind;
  std::atomic<long> refused = 0;
  std::vector<std::thread> readers;
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < threads; ++t) {
    readers.emplace_back([&, t] {
      const std::string network = host::ShareNetwork("192.0." + std::to_string(t + 2) + ".7");
      const std::string owner = "login member" + std::to_string(t);
      for (long i = 0; i < pairs; ++i) {
        if (!pool.TryTakeTurn(owner, {network, &kind})) {
          ++refused;
          continue;
        }
        pool.ReturnTurn();
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (refused > 0) std::printf("  (%ld turns refused)\n", refused.load());
  return seconds * 1e9 / static_cast<double>(pairs);
}

}  // namespace

int main(int argc, char** argv) {
  const long pairs = argc > 1 ? std::max(1000L, std::atol(argv[1])) : 2000000L;
  for (const int threads : {1, 4}) {
    const double nanoseconds = NanosecondsPerPair(threads, pairs);
    std::printf("turns: %d thread%s, %ld pairs each: %.0f ns a page's turn taken and given back (load %s)\n", threads,
                threads == 1 ? "" : "s", pairs, nanoseconds, bench::LoadAverage().c_str());
  }
  return 0;
}
