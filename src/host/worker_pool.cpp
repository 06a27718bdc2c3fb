// src/host/worker_pool.cpp: the fixed worker pool and its turns (see worker_pool.h).
#include "host/worker_pool.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>

#include "platform/threads/usable_processors.h"

namespace host {

int WorkerThreadCount(int configured) {
  if (configured > 0) return configured;
  constexpr int kFewestByDefault = 16;
  return std::max(kFewestByDefault, 2 * platform::UsableProcessors());
}

int RunLimit(int configured) { return configured > 0 ? configured : platform::UsableProcessors() + 1; }

WorkerPool::WorkerPool(int threads, int run_limit) : limit_(run_limit > 0 ? run_limit : INT_MAX) {
  threads_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  HandOutQueued();
}

void WorkerPool::HandOutQueued() {
  while (!jobs_.empty() && !idle_.empty() && TurnFree()) {
    IdleWorker* worker = idle_.back();
    idle_.pop_back();
    worker->job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    worker->wake.notify_one();  // under the lock: the worker cannot end and take its slot away meanwhile
  }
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

void WorkerPool::TurnGiver::BeginIdleWait() {
  std::lock_guard lock(pool_.mutex_);
  --pool_.running_;
  pool_.HandOutQueued();
}

void WorkerPool::TurnGiver::EndIdleWait() {
  std::lock_guard lock(pool_.mutex_);
  ++pool_.running_;  // back at once, past the limit if need be; queued jobs wait for a finish
}

// A worker that finishes a job takes the next queued one while a turn is free; when it cannot,
// a job in progress holds a turn and its worker will take it, so stopping leaves none behind.
void WorkerPool::Work() {
  platform::SetIdleWaitListener(&turn_giver_);
  IdleWorker slot;
  std::unique_lock lock(mutex_);
  for (;;) {
    std::function<void()> job;
    if (!jobs_.empty() && TurnFree()) {
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    } else if (stopping_) {
      break;
    } else {
      idle_.push_back(&slot);
      slot.wake.wait(lock, [&slot] { return slot.job || slot.stop; });
      if (!slot.job) break;  // stopping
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
    --running_;
  }
  lock.unlock();
  platform::SetIdleWaitListener(nullptr);
}

}  // namespace host
