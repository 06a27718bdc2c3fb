// src/host/worker_pool.h: the host's worker threads that run pages: a fixed number, one queue.
//
// Connections wait in the I/O threads, so a worker is busy only while a page runs. More threads
// than about twice the processors do not make pages faster: they contend for the same locks and
// caches (SQLite's, the allocator's, the session store's) and each keeps its own database handle
// and run-time object. So the pool starts its threads once and never grows; requests beyond them
// wait in the queue in arrival order.
//
// A request goes to the worker that became idle last. Its memory, database handle and processor
// caches are the warmest: the allocator keeps a memory arena per thread, and the first large page
// a thread writes costs it the first touch of every memory page its answer needs (on a virtual
// machine a fault costs tens of microseconds), which a worker that has written such a page before
// no longer pays. Handing requests round the whole pool instead would make each worker pay it in
// turn and keep all of them half-cold. Layer: host (Tessel).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

// The pool size for a setting of `configured` threads: itself, or twice the processors when 0,
// and never fewer than 16 then: a few pages wait without working (a growing sign-in delay, a mail
// relay that stalls until its deadline), and on a small machine they must not hold every thread.
int WorkerThreadCount(int configured);

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Submit(std::function<void()> job);
  // Runs the jobs already queued, then ends and joins every thread.
  void Shutdown();
  int ThreadCount() const { return static_cast<int>(threads_.size()); }
  // The workers waiting for a job now.
  int IdleCount() const;

 private:
  // Where an idle worker waits for the job handed to it; it lives on the worker's own stack.
  struct IdleWorker {
    std::condition_variable wake;
    std::function<void()> job;
    bool stop = false;
  };

  void Work();

  mutable std::mutex mutex_;
  std::vector<IdleWorker*> idle_;  // the workers waiting, the one idle last at the back
  std::deque<std::function<void()>> jobs_;  // jobs that found no idle worker, in arrival order
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace host
