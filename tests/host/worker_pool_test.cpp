// tests/host/worker_pool_test.cpp: the worker pool hands a job to the worker idle last, queues
// what finds none in arrival order, and runs what is queued before it ends.
#include "host/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

void WaitUntilIdle(const host::WorkerPool& pool, int count) {
  while (pool.IdleCount() != count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(WorkerPool, OneJobAtATimeGoesToTheSameWarmWorker) {
  host::WorkerPool pool(4);
  std::set<std::thread::id> ran_on;
  std::mutex mutex;
  for (int i = 0; i < 20; ++i) {
    WaitUntilIdle(pool, 4);
    pool.Submit([&] {
      std::lock_guard lock(mutex);
      ran_on.insert(std::this_thread::get_id());
    });
  }
  WaitUntilIdle(pool, 4);
  EXPECT_EQ(ran_on.size(), 1u);
}

TEST(WorkerPool, JobsBeyondTheWorkersRunInArrivalOrderAndAllRunBeforeShutdownEnds) {
  std::vector<int> order;
  std::mutex mutex;
  std::atomic<bool> release{false};
  {
    host::WorkerPool pool(1);
    WaitUntilIdle(pool, 1);
    pool.Submit([&] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    for (int i = 0; i < 5; ++i) {
      pool.Submit([&, i] {
        std::lock_guard lock(mutex);
        order.push_back(i);
      });
    }
    release = true;
    pool.Shutdown();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkerPool, ConcurrentJobsEachFindAWorker) {
  host::WorkerPool pool(3);
  WaitUntilIdle(pool, 3);
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
  for (int i = 0; i < 3; ++i) {
    pool.Submit([&] {
      ++started;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  while (started != 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // all three at once
  release = true;
  WaitUntilIdle(pool, 3);
}

}  // namespace
