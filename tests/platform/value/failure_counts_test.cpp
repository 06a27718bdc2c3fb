// tests/platform/value/failure_counts_test.cpp: failure counts forgotten after their window, swept in
// parts on the server's timer, and counted from threads while the sweep empties the table.
#include "platform/value/failure_counts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

constexpr std::chrono::seconds kWindow{60};

// Swept until the table is empty, at most `calls` times; the calls it took.
int SweepUntilEmpty(FailureCounts& counts, int calls) {
  int made = 0;
  while (counts.Size() > 0 && made < calls) {
    counts.Sweep();
    ++made;
  }
  return made;
}

TEST(FailureCountsSweep, ForgetsOnlyWhatItsWindowHasPassed) {
  Time now{std::chrono::hours(1000)};
  FailureCounts counts(kWindow, 100000, [&] { return now; });
  struct Case {
    const char* what;
    std::chrono::seconds later;  // after the first failures
    std::size_t kept;            // entries after a full sweep
    int count_of_old;            // the old key's count then
  };
  const Case cases[] = {
      {"within the window", 59s, 2, 2},
      {"at the window's end", 60s, 1, 0},
      {"long after", 3600s, 1, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    counts.Add("10.0.0.1");
    counts.Add("10.0.0.1");
    now += row.later;
    counts.Add("10.0.0.2");  // fresh at the sweep
    SweepUntilEmpty(counts, 100);
    EXPECT_EQ(counts.Size(), row.kept);
    EXPECT_EQ(counts.Count("10.0.0.1"), row.count_of_old);
    EXPECT_EQ(counts.Count("10.0.0.2"), 1);
    counts.Clear("10.0.0.1");
    counts.Clear("10.0.0.2");
    EXPECT_EQ(counts.Size(), 0u);
  }
}

// A flood's many keys go over repeated sweeps, a bounded part a call, and the table counts anew
// after it emptied (its pool given back).
TEST(FailureCountsSweep, AFloodsKeysGoOverRepeatedSweeps) {
  Time now{std::chrono::hours(1000)};
  FailureCounts counts(kWindow, 100000, [&] { return now; });
  constexpr int kKeys = 20000;
  for (int i = 0; i < kKeys; ++i) counts.Add("127.0.2." + std::to_string(i % 32) + "\nx" + std::to_string(i));
  counts.Sweep();
  EXPECT_EQ(counts.Size(), static_cast<std::size_t>(kKeys)) << "nothing forgotten within the window";
  now += kWindow;
  counts.Sweep();
  EXPECT_GT(counts.Size(), 0u) << "one call looks through a part of the table only";
  SweepUntilEmpty(counts, 1000);
  EXPECT_EQ(counts.Size(), 0u);
  counts.Add("x1");
  EXPECT_EQ(counts.Count("x1"), 1);
}

// A full table makes room for a new key by dropping the key whose latest failure is oldest: a key
// failed again lately stays, and a new key costs about what it costs below the bound (a whole
// table's scan per key made it 100 times dearer).
TEST(FailureCountsBound, AFullTableDropsTheOldestAtTheCostOfOneKey) {
  Time now{std::chrono::hours(1000)};
  constexpr std::size_t kBound = 100000;
  FailureCounts counts(kWindow, kBound, [&] { return now; });
  const auto key = [](std::size_t i) { return "10." + std::to_string(i) + "\nid"; };
  for (std::size_t i = 0; i < kBound; ++i) {
    counts.Add(key(i));
    if (i % 1000 == 0) now += 1ms;
  }
  now += 1ms;
  counts.Add(key(0));  // failed again: now the latest
  constexpr std::size_t kNew = 2000;
  const auto cost = [&](std::size_t first) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = first; i < first + kNew; ++i) counts.Add(key(i));
    return std::chrono::steady_clock::now() - start;
  };
  const auto at_bound = cost(kBound);
  EXPECT_EQ(counts.Size(), kBound);
  EXPECT_EQ(counts.Count(key(0)), 2) << "the key failed lately stays";
  for (std::size_t i = 1; i <= kNew; ++i) EXPECT_EQ(counts.Count(key(i)), 0) << "the oldest went: " << i;
  EXPECT_EQ(counts.Count(key(kNew + 1)), 1) << "no more than the room needed";
  FailureCounts below(kWindow, kBound, [&] { return now; });
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < kNew; ++i) below.Add(key(i));
  const auto below_bound = std::chrono::steady_clock::now() - start;
  EXPECT_LT(at_bound, 20 * below_bound + 20ms) << "a new key at the bound costs about one below it";
}

// Writers count, undo and clear, readers read and the sweep forgets and empties the table (its
// pool released and made anew) all at once; under the sanitizer no record is used after it went,
// and no count passes the failures added.
TEST(FailureCountsThreads, CountsReadAndSweptAtOnce) {
  std::atomic<long long> now_seconds = 1000000;
  FailureCounts counts(kWindow, 2000, [&] { return Time(std::chrono::seconds(now_seconds.load())); });
  std::atomic<bool> stop = false;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        const std::string key = "10.0." + std::to_string(t) + "." + std::to_string(i % 700) + "\nid";
        counts.Add(key);
        if (counts.Count(key) > 3000) ++wrong;
        if (i % 3 == 0) counts.Undo(key);
        if (i % 7 == 0) counts.Clear(key);
      }
    });
  }
  threads.emplace_back([&] {
    while (!stop) {
      for (int i = 0; i < 700; ++i) {
        if (counts.Count("10.0.1." + std::to_string(i) + "\nid") < 0) ++wrong;
      }
    }
  });
  threads.emplace_back([&] {
    while (!stop) {
      now_seconds += 20;  // every third sweep passes a window
      counts.Sweep();
    }
  });
  for (int t = 0; t < 4; ++t) threads[static_cast<std::size_t>(t)].join();
  stop = true;
  for (std::size_t t = 4; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(counts.Size(), 2000u) << "the table's bound holds";
  now_seconds += kWindow.count();
  EXPECT_LT(SweepUntilEmpty(counts, 10000), 10000);
  EXPECT_EQ(counts.Size(), 0u);
}

}  // namespace
}  // namespace platform
