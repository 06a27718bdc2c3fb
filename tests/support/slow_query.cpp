// tests/support/slow_query.cpp: the counting query and its size for a time (see slow_query.h).
#include "support/slow_query.h"

#include <algorithm>

#include "support/page_runner.h"

namespace testing_support {

std::string CountingQuery(long long count) {
  return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " + std::to_string(count) +
         ") SELECT count(*) AS Result1 FROM c";
}

namespace {

std::chrono::duration<double> Timed(FixtureSite& site, long long count) {
  const auto start = std::chrono::steady_clock::now();
  site.Execute(CountingQuery(count));
  return std::chrono::steady_clock::now() - start;
}

}  // namespace

long long CountTaking(FixtureSite& site, std::chrono::milliseconds time) {
  long long count = 1000;
  std::chrono::duration<double> taken{};
  for (;; count *= 2) {
    taken = Timed(site, count);
    if (taken >= time / 30) break;
  }
  // The fastest of three: a moment of other load while it is timed makes no section shorter than
  // meant.
  for (int again = 0; again < 2; ++again) taken = std::min(taken, Timed(site, count));
  return static_cast<long long>(static_cast<double>(count) * (time / taken));
}

}  // namespace testing_support
