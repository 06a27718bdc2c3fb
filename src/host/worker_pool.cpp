// src/host/worker_pool.cpp: the fixed worker pool (see worker_pool.h).
#include "host/worker_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace host {

int WorkerThreadCount(int configured) {
  if (configured > 0) return configured;
  constexpr int kFewestByDefault = 16;
  return std::max(kFewestByDefault, 2 * static_cast<int>(std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads) {
  threads_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "worker: uncaught error: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "worker: uncaught error\n");
    }
    job = nullptr;  // what the job holds ends outside the lock
    lock.lock();
  }
}

}  // namespace host
