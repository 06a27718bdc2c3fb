// src/platform/crypto/hash_gate.cpp: the threads, queues and turns of a hash gate, and the process's gate.
#include "platform/crypto/hash_gate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "platform/threads/idle_wait.h"
#include "platform/threads/usable_processors.h"

namespace platform {

namespace {

// Per thread: how many HashesAfterOthers scopes stand on it.
thread_local int t_after_others = 0;

// The gate's threads yield the processor to pages: a thread that wakes for a page preempts a hash
// at once, while a hash on an idle processor runs at full speed. So the hashes may have every
// processor (a burst of members' sign-ins is served at the machine's rate) and still take only a
// small share of one that a page wants.
constexpr int kHashNiceness = 10;

}  // namespace

HashesAfterOthers::HashesAfterOthers(bool after) : after_(after) { t_after_others += after_ ? 1 : 0; }
HashesAfterOthers::~HashesAfterOthers() { t_after_others -= after_ ? 1 : 0; }

HashGate::HashGate(unsigned places, unsigned backlog) : places_(std::max(1u, places)), backlog_(backlog) {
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

void HashGate::Queue(const std::string& key, bool after_others, Job job) {
  KeyQueue& queue = queues_[key];
  std::deque<Job>& line = after_others ? queue.later : queue.first;
  if (line.empty()) (after_others ? later_turns_ : first_turns_).push_back(key);
  line.push_back(std::move(job));
  ++waiting_;
}

void HashGate::Run(const std::function<void()>& work) {
  struct Outcome {
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
  } outcome;
  {
    const std::lock_guard lock(mutex_);
    Queue(std::string(), t_after_others > 0,
          Job{nullptr,
              [&work, &outcome] {
                try {
                  work();
                } catch (...) {
                  outcome.error = std::current_exception();
                }
              },
              {},
              [this, &outcome](bool) {
                const std::lock_guard done_lock(mutex_);
                outcome.done = true;
                outcome.finished.notify_one();  // under the lock: the caller cannot leave, and its outcome go, before
              }});
  }
  queued_.notify_one();
  {
    const IdleWait idle;  // the hash works on the gate's thread; this one only waits
    std::unique_lock lock(mutex_);
    outcome.finished.wait(lock, [&outcome] { return outcome.done; });
  }
  if (outcome.error) std::rethrow_exception(outcome.error);
}

bool HashGate::Submit(const void* owner, const std::string& key, bool after_others, std::function<void()> work,
                      std::function<bool()> wanted, std::function<void(bool ran)> done) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return false;
    const auto found = queues_.find(key);
    if (found != queues_.end() && found->second.first.size() + found->second.later.size() >= backlog_) return false;
    Queue(key, after_others, Job{owner, std::move(work), std::move(wanted), std::move(done)});
  }
  queued_.notify_one();
  return true;
}

HashGate::Job HashGate::Take() {
  std::deque<std::string>& turns = first_turns_.empty() ? later_turns_ : first_turns_;
  const std::string key = std::move(turns.front());
  turns.pop_front();
  const auto found = queues_.find(key);
  KeyQueue& queue = found->second;
  std::deque<Job>& line = &turns == &first_turns_ ? queue.first : queue.later;
  Job job = std::move(line.front());
  line.pop_front();
  --waiting_;
  if (!line.empty()) {
    turns.push_back(key);  // its next job waits for the other keys' turns
  } else if (queue.first.empty() && queue.later.empty()) {
    queues_.erase(found);
  }
  return job;
}

void HashGate::Work() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHashNiceness);  // raising it is always allowed
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || waiting_ > 0; });
    if (waiting_ == 0) return;  // stopping, nothing left
    Job job = Take();
    ++inside_;
    running_owners_.push_back(job.owner);
    lock.unlock();
    const bool ran = !job.wanted || job.wanted();
    if (ran) job.work();
    job.done(ran);
    const void* const owner = job.owner;
    job = {};  // what the job holds (a connection) goes before the next is taken
    lock.lock();
    --inside_;
    running_owners_.erase(std::find(running_owners_.begin(), running_owners_.end(), owner));
    ran_.notify_all();
  }
}

void HashGate::Withdraw(const void* owner) {
  std::vector<Job> dropped;  // destroyed after the lock is released
  std::unique_lock lock(mutex_);
  for (auto entry = queues_.begin(); entry != queues_.end();) {
    for (std::deque<Job>* line : {&entry->second.first, &entry->second.later}) {
      for (auto job = line->begin(); job != line->end();) {
        if (job->owner != owner) {
          ++job;
          continue;
        }
        dropped.push_back(std::move(*job));
        job = line->erase(job);
        --waiting_;
      }
    }
    if (entry->second.first.empty() && entry->second.later.empty()) {
      entry = queues_.erase(entry);
    } else {
      ++entry;
    }
  }
  // A key whose line emptied keeps no turn.
  const auto has_line = [this](const std::string& key, bool first) {
    const auto found = queues_.find(key);
    return found != queues_.end() && !(first ? found->second.first : found->second.later).empty();
  };
  std::erase_if(first_turns_, [&](const std::string& key) { return !has_line(key, true); });
  std::erase_if(later_turns_, [&](const std::string& key) { return !has_line(key, false); });
  ran_.wait(lock, [this, owner] {
    return std::find(running_owners_.begin(), running_owners_.end(), owner) == running_owners_.end();
  });
  lock.unlock();
  dropped.clear();
}

unsigned HashGate::Inside() const {
  const std::lock_guard lock(mutex_);
  return inside_;
}

unsigned HashGate::Waiting() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

unsigned HashGate::WaitingUnder(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = queues_.find(key);
  return found == queues_.end() ? 0 : static_cast<unsigned>(found->second.first.size() + found->second.later.size());
}

HashGate& PasswordHashGate() {
  static HashGate gate(static_cast<unsigned>(std::max(1, UsableProcessors())));
  return gate;
}

}  // namespace platform
