// src/host/worker_pool.h: the host's worker threads: a pool that grows while all threads are busy.
//
// Each open keep-alive connection holds a worker while it waits for its next request, so a fixed
// pool would let idle browsers starve new ones. This pool keeps `min_threads` ready, starts
// another thread whenever a job finds none idle (up to `max_threads`), and lets extra threads end
// after a while without work. Layer: host (Tessel).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class WorkerPool {
 public:
  WorkerPool(int min_threads, int max_threads, std::chrono::milliseconds idle_exit = std::chrono::seconds(30));
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Submit(std::function<void()> job);
  // Runs the jobs already queued, then ends and joins every thread.
  void Shutdown();
  int ThreadCount() const;

 private:
  void Start();  // with mutex_ held
  void Work();
  void JoinFinished(std::unique_lock<std::mutex>& lock);

  const int min_threads_;
  const int max_threads_;
  const std::chrono::milliseconds idle_exit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread> finished_;
  int idle_ = 0;
  bool stopping_ = false;
};

}  // namespace host
