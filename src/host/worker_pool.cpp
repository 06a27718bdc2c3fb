// src/host/worker_pool.cpp: the fixed worker pool and its turns (see worker_pool.h).
#include "host/worker_pool.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/threads/usable_processors.h"

namespace host {

int WorkerThreadCount(int configured) {
  if (configured > 0) return configured;
  constexpr int kFewestByDefault = 16;
  return std::max(kFewestByDefault, 2 * platform::UsableProcessors());
}

int RunLimit(int configured) { return configured > 0 ? configured : platform::UsableProcessors() + 1; }

WorkerPool::WorkerPool(int threads, int run_limit, UserQueryLimits user_queries)
    : limit_(run_limit > 0 ? run_limit : INT_MAX), user_queries_(user_queries) {
  threads_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Submit(std::function<void()> job, Lane lane) {
  std::lock_guard lock(mutex_);
  (lane == Lane::kFile ? files_ : pages_).push_back(std::move(job));
  HandOutQueued();
}

void WorkerPool::HandOutQueued() {
  while (!idle_.empty()) {
    const bool file = !files_.empty();
    if (!file && (pages_.empty() || !TurnFree())) return;
    std::deque<std::function<void()>>& queue = file ? files_ : pages_;
    IdleWorker* worker = idle_.back();
    idle_.pop_back();
    worker->job = std::move(queue.front());
    queue.pop_front();
    worker->turn = !file;
    if (!file) ++running_;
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

namespace {

// Per worker thread: whether its job holds a turn now, and which of its scopes lent it.
thread_local bool t_holds_turn = false;
thread_local bool t_lent_by_wait = false;
thread_local bool t_lent_by_gate = false;

}  // namespace

bool WorkerPool::LendTurn() {
  if (!t_holds_turn) return false;
  std::lock_guard lock(mutex_);
  --running_;
  t_holds_turn = false;
  HandOutQueued();
  return true;
}

void WorkerPool::TakeTurnBack() {
  std::lock_guard lock(mutex_);
  ++running_;  // back at once, past the limit if need be; queued jobs wait for a finish
  t_holds_turn = true;
}

void WorkerPool::TurnGiver::BeginIdleWait() { t_lent_by_wait = pool_.LendTurn(); }

void WorkerPool::TurnGiver::EndIdleWait() {
  if (std::exchange(t_lent_by_wait, false)) pool_.TakeTurnBack();
}

platform::GateAnswer WorkerPool::TurnGiver::BeginGatedWork(const platform::GateRequest& request) {
  const bool lent = pool_.LendTurn();
  const platform::GateAnswer answer = pool_.user_queries_.Enter(request);
  if (answer == platform::GateAnswer::kGranted) t_lent_by_gate = lent;
  else if (lent) pool_.TakeTurnBack();
  return answer;
}

void WorkerPool::TurnGiver::EndGatedWork(std::string_view owner) {
  pool_.user_queries_.Leave(owner);
  if (std::exchange(t_lent_by_gate, false)) pool_.TakeTurnBack();
}

// A worker that finishes a job takes the next queued one (a file at once, a page while a turn is
// free); when it cannot, a page in progress holds a turn and its worker will take it, so stopping
// leaves none behind.
void WorkerPool::Work() {
  platform::SetIdleWaitListener(&turn_giver_);
  platform::SetGatedWorkListener(&turn_giver_);
  IdleWorker slot;
  std::unique_lock lock(mutex_);
  for (;;) {
    std::function<void()> job;
    bool turn = false;
    if (!files_.empty()) {
      job = std::move(files_.front());
      files_.pop_front();
    } else if (!pages_.empty() && TurnFree()) {
      job = std::move(pages_.front());
      pages_.pop_front();
      turn = true;
      ++running_;
    } else if (stopping_) {
      break;
    } else {
      idle_.push_back(&slot);
      slot.wake.wait(lock, [&slot] { return slot.job || slot.stop; });
      if (!slot.job) break;  // stopping
      job = std::move(slot.job);
      slot.job = nullptr;
      turn = slot.turn;
    }
    t_holds_turn = turn;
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
    if (std::exchange(t_holds_turn, false)) --running_;
  }
  lock.unlock();
  platform::SetGatedWorkListener(nullptr);
  platform::SetIdleWaitListener(nullptr);
}

}  // namespace host
