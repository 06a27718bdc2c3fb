// src/platform/crypto/hash_gate.cpp: the threads and queue of a hash gate, and the process's gate.
#include "platform/crypto/hash_gate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "platform/threads/idle_wait.h"
#include "platform/threads/usable_processors.h"

namespace platform {

namespace {

// Per thread: how many HashesAfterOthers scopes stand on it.
thread_local int t_after_others = 0;

}  // namespace

HashesAfterOthers::HashesAfterOthers(bool after) : after_(after) { t_after_others += after_ ? 1 : 0; }
HashesAfterOthers::~HashesAfterOthers() { t_after_others -= after_ ? 1 : 0; }

HashGate::HashGate(unsigned places) : places_(std::max(1u, places)) {
  threads_.reserve(places_);
  for (unsigned i = 0; i < places_; ++i) threads_.emplace_back([this] { Work(); });
}

HashGate::~HashGate() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void HashGate::Run(const std::function<void()>& work) {
  Job job{&work};
  {
    const std::lock_guard lock(mutex_);
    (t_after_others > 0 ? later_ : jobs_).push_back(&job);
  }
  queued_.notify_one();
  {
    const IdleWait idle;  // the hash works on the gate's thread; this one only waits
    std::unique_lock lock(mutex_);
    job.finished.wait(lock, [&job] { return job.done; });
  }
  if (job.error) std::rethrow_exception(job.error);
}

namespace {

// The gate's threads yield the processor to pages: a thread that wakes for a page preempts a hash
// sooner, while a hash on an idle processor runs at full speed. A moderate step, so that hashes
// are not starved where other programs keep the processors busy.
constexpr int kHashNiceness = 5;

}  // namespace

void HashGate::Work() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHashNiceness);  // raising it is always allowed
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !later_.empty(); });
    std::deque<Job*>& next = jobs_.empty() ? later_ : jobs_;
    if (next.empty()) return;  // stopping, nothing left
    Job* job = next.front();
    next.pop_front();
    ++inside_;
    lock.unlock();
    try {
      (*job->work)();
    } catch (...) {
      job->error = std::current_exception();
    }
    lock.lock();
    --inside_;
    job->done = true;
    job->finished.notify_one();  // under the lock: the caller cannot leave, and its job go, before
  }
}

unsigned HashGate::Inside() const {
  const std::lock_guard lock(mutex_);
  return inside_;
}

unsigned HashGate::Waiting() const {
  const std::lock_guard lock(mutex_);
  return static_cast<unsigned>(jobs_.size() + later_.size());
}

HashGate& PasswordHashGate() {
  static HashGate gate(static_cast<unsigned>(std::max(1, UsableProcessors() - 1)));
  return gate;
}

}  // namespace platform
