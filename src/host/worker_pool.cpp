// src/host/worker_pool.cpp: the growing worker pool (see worker_pool.h).
#include "host/worker_pool.h"

#include <cstdio>
#include <exception>

namespace host {

WorkerPool::WorkerPool(int min_threads, int max_threads, std::chrono::milliseconds idle_exit)
    : min_threads_(min_threads < 1 ? 1 : min_threads),
      max_threads_(max_threads < min_threads_ ? min_threads_ : max_threads),
      idle_exit_(idle_exit) {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < min_threads_; ++i) Start();
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Start() {
  std::thread thread([this] { Work(); });
  std::thread::id id = thread.get_id();
  threads_.emplace(id, std::move(thread));
}

void WorkerPool::Submit(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  JoinFinished(lock);
  jobs_.push_back(std::move(job));
  if (static_cast<int>(jobs_.size()) > idle_ && static_cast<int>(threads_.size()) < max_threads_ && !stopping_) {
    Start();
  }
  wake_.notify_one();
}

void WorkerPool::Shutdown() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  while (!threads_.empty()) {
    auto it = threads_.begin();
    std::thread thread = std::move(it->second);
    threads_.erase(it);
    lock.unlock();
    if (thread.joinable()) thread.join();
    lock.lock();
  }
  JoinFinished(lock);
}

int WorkerPool::ThreadCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(threads_.size());
}

void WorkerPool::JoinFinished(std::unique_lock<std::mutex>& lock) {
  std::vector<std::thread> finished;
  finished.swap(finished_);
  if (finished.empty()) return;
  lock.unlock();
  for (std::thread& thread : finished) thread.join();
  lock.lock();
}

void WorkerPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (jobs_.empty()) {
      if (stopping_) break;
      ++idle_;
      bool woken = wake_.wait_for(lock, idle_exit_, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      if (!woken && static_cast<int>(threads_.size()) > min_threads_) break;
      continue;
    }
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
    lock.lock();
  }
  // Leave: hand our own thread object to the list that the next Submit or Shutdown joins.
  auto self = threads_.find(std::this_thread::get_id());
  if (self != threads_.end()) {
    finished_.push_back(std::move(self->second));
    threads_.erase(self);
  }
}

}  // namespace host
