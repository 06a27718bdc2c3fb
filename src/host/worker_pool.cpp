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
  std::lock_guard lock(mutex_);
  if (idle_.empty()) {
    jobs_.push_back(std::move(job));
    return;
  }
  IdleWorker* worker = idle_.back();
  idle_.pop_back();
  worker->job = std::move(job);
  worker->wake.notify_one();  // under the lock: the worker cannot end and take its slot away meanwhile
}

int WorkerPool::IdleCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(idle_.size());
}

void WorkerPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    for (IdleWorker* worker : idle_) {
      worker->stop = true;
      worker->wake.notify_one();
    }
    idle_.clear();
  }
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Work() {
  IdleWorker slot;
  std::unique_lock lock(mutex_);
  for (;;) {
    std::function<void()> job;
    if (!jobs_.empty()) {
      job = std::move(jobs_.front());
      jobs_.pop_front();
    } else if (stopping_) {
      return;  // nothing left to run
    } else {
      idle_.push_back(&slot);
      slot.wake.wait(lock, [&slot] { return slot.job || slot.stop; });
      if (!slot.job) return;  // stopping
      job = std::move(slot.job);
      slot.job = nullptr;
    }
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
