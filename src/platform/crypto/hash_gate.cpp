// src/platform/crypto/hash_gate.cpp: the threads, queues and turns of a hash gate, and the process's gate.
#include "platform/crypto/hash_gate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "platform/threads/idle_wait.h"
#include "platform/threads/short_slices.h"
#include "platform/threads/usable_processors.h"

namespace platform {

namespace {

// Per thread: how many HashesAfterOthers scopes stand on it.
thread_local int t_after_others = 0;

// The gate's threads yield the processor to pages: a thread that wakes for a page preempts a hash
// within its short slice, while a hash on an idle processor runs at full speed. So the hashes may
// have every processor (a burst of members' sign-ins is served at the machine's rate) and take a
// quarter of one that a page wants. A moderate step, so that hashes are not starved where other
// programs keep the processors busy (at nice 10 members' sign-ins a second fell by a fifth on a
// loaded machine). Beside a flood on two processors, short slices alone still left one page in a
// hundred waiting milliseconds for both processors' hashes: hence the flood's share.
constexpr int kHashNiceness = 5;

unsigned FloodShare(unsigned places) { return places < 2 ? places : places - std::max(1u, places / 4); }

}  // namespace

HashesAfterOthers::HashesAfterOthers(bool after) : after_(after) { t_after_others += after_ ? 1 : 0; }
HashesAfterOthers::~HashesAfterOthers() { t_after_others -= after_ ? 1 : 0; }

HashGate::HashGate(unsigned places, unsigned backlog, unsigned place_waiters, std::chrono::milliseconds place_wait)
    : places_(std::max(1u, places)),
      flood_places_(FloodShare(places_)),
      backlog_(backlog),
      place_waiters_(place_waiters),
      place_wait_(place_wait) {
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

void HashGate::Queue(const std::string& key, HashTurn turn, Job job) {
  const auto number = static_cast<std::size_t>(turn);
  std::deque<Job>& line = queues_[key].lines[number];
  if (line.empty()) turns_[number].push_back(key);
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
    Queue(std::string(), t_after_others > 0 ? HashTurn::kLast : HashTurn::kFirst,
          Job{nullptr,
              [&work, &outcome] {
                try {
                  work();
                } catch (...) {
                  outcome.error = std::current_exception();
                }
              },
              {},
              [this, &outcome](HashOutcome) {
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

void HashGate::SetPlaceWait(std::chrono::milliseconds wait) {
  const std::lock_guard lock(mutex_);
  place_wait_ = wait;
}

bool HashGate::Submit(const void* owner, const AddressKey& address, HashTurn turn, std::function<void()> work,
                      std::function<bool()> wanted, std::function<void(HashOutcome)> done) {
  const std::string& key = address.Text();
  Job job{owner, std::move(work), std::move(wanted), std::move(done)};
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return false;
    const auto found = queues_.find(key);
    const std::size_t waiting = found == queues_.end() ? 0 : found->second.Size();
    if (waiting >= backlog_) {
      KeyQueue& queue = queues_[key];
      if (queue.for_place.size() >= place_waiters_) {
        DropIfIdle(queues_.find(key));
        return false;
      }
      const bool first = place_waiters_in_order_.empty();
      queue.for_place.push_back(place_waiters_in_order_.insert(place_waiters_in_order_.end(),
                                                               PlaceWaiter{key, turn, Clock::now() + place_wait_,
                                                                           std::move(job)}));
      if (first) queued_.notify_all();  // a thread keeps the time of the first wait's end
      return true;
    }
    // A key with a hash waiting already is a burst: its next ones wait for the first of every
    // other key.
    if (turn == HashTurn::kFirst && waiting > 0) turn = HashTurn::kAfterFirst;
    Queue(key, turn, std::move(job));
  }
  queued_.notify_one();
  return true;
}

void HashGate::TakePlace(const std::string& key, KeyQueue& queue) {
  const PlaceWaiters::iterator waiter = queue.for_place.front();
  queue.for_place.pop_front();
  HashTurn turn = waiter->turn;
  if (turn == HashTurn::kFirst && queue.Size() > 0) turn = HashTurn::kAfterFirst;
  Queue(key, turn, std::move(waiter->job));
  place_waiters_in_order_.erase(waiter);
}

void HashGate::EndPlaceWaits(Clock::time_point now, std::vector<Job>& ended) {
  while (!place_waiters_in_order_.empty() && place_waiters_in_order_.front().until <= now) {
    PlaceWaiter& waiter = place_waiters_in_order_.front();
    const auto found = queues_.find(waiter.key);
    found->second.for_place.pop_front();  // the key's first waiter: they wait in arrival order
    ended.push_back(std::move(waiter.job));
    place_waiters_in_order_.pop_front();
    DropIfIdle(found);
  }
}

void HashGate::DropIfIdle(std::unordered_map<std::string, KeyQueue>::iterator entry) {
  if (entry != queues_.end() && entry->second.Size() == 0 && entry->second.for_place.empty()) queues_.erase(entry);
}

void HashGate::Failed(const AddressKey& address) { failures_.Add(address.Text()); }

bool HashGate::Takeable() const {
  if (waiting_ == 0) return false;
  if (flood_inside_ < flood_places_) return true;
  for (const std::deque<std::string>& turns : turns_) {
    for (const std::string& key : turns) {
      if (!Flooding(key)) return true;
    }
  }
  return false;
}

HashGate::Job HashGate::Take(bool& flood) {
  const bool flood_full = flood_inside_ >= flood_places_;
  for (std::size_t number = 0; number < kHashTurns; ++number) {
    std::deque<std::string>& turns = turns_[number];
    for (auto key = turns.begin(); key != turns.end(); ++key) {
      const auto found = queues_.find(*key);
      KeyQueue& queue = found->second;
      std::deque<Job>& line = queue.lines[number];
      flood = Flooding(*key);             // as it is when the job begins, so also for those queued before
      if (flood_full && flood) continue;  // the flood holds its share: another key's turn
      std::string taken = std::move(*key);
      turns.erase(key);
      Job job = std::move(line.front());
      line.pop_front();
      --waiting_;
      if (!line.empty()) turns.push_back(taken);  // its next job waits for the other keys' turns
      if (!queue.for_place.empty()) {
        TakePlace(taken, queue);  // the place freed goes to the key's next waiter
        queued_.notify_one();
      }
      DropIfIdle(found);
      return job;
    }
  }
  return {};  // not reached: Takeable() held
}

void HashGate::Work() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHashNiceness);  // raising it is always allowed
  AskShortSlices();
  std::unique_lock lock(mutex_);
  std::vector<Job> ended;
  for (;;) {
    EndPlaceWaits(Clock::now(), ended);
    if (!ended.empty()) {
      lock.unlock();
      for (Job& waiter : ended) waiter.done(HashOutcome::kNoPlace);
      ended.clear();  // what they hold goes outside the lock
      lock.lock();
      continue;
    }
    if (!Takeable()) {
      if (stopping_ && waiting_ == 0) return;  // stopping, nothing left (waiters are dropped unanswered)
      if (place_waiters_in_order_.empty()) {
        queued_.wait(lock);
      } else {
        const Clock::time_point until = place_waiters_in_order_.front().until;  // the waiter may go meanwhile
        queued_.wait_until(lock, until);
      }
      continue;
    }
    bool flood = false;
    Job job = Take(flood);
    ++inside_;
    flood_inside_ += flood ? 1 : 0;
    running_owners_.push_back(job.owner);
    lock.unlock();
    const bool ran = !job.wanted || job.wanted();
    if (ran) {
      job.work();
      ++hashed_;  // before done: whoever it tells counts it
    }
    job.done(ran ? HashOutcome::kRan : HashOutcome::kUnwanted);
    const void* const owner = job.owner;
    job = {};  // what the job holds (a connection) goes before the next is taken
    lock.lock();
    --inside_;
    flood_inside_ -= flood ? 1 : 0;
    running_owners_.erase(std::find(running_owners_.begin(), running_owners_.end(), owner));
    ran_.notify_all();
    if (flood) queued_.notify_all();  // a flood's waiting job may begin now
  }
}

void HashGate::Withdraw(const void* owner) {
  std::vector<Job> dropped;  // destroyed after the lock is released
  std::unique_lock lock(mutex_);
  for (auto entry = queues_.begin(); entry != queues_.end();) {
    for (std::deque<Job>& line : entry->second.lines) {
      for (auto job = line.begin(); job != line.end();) {
        if (job->owner != owner) {
          ++job;
          continue;
        }
        dropped.push_back(std::move(*job));
        job = line.erase(job);
        --waiting_;
      }
    }
    std::erase_if(entry->second.for_place, [&](PlaceWaiters::iterator waiter) {
      if (waiter->job.owner != owner) return false;
      dropped.push_back(std::move(waiter->job));
      place_waiters_in_order_.erase(waiter);
      return true;
    });
    if (entry->second.Size() == 0 && entry->second.for_place.empty()) {
      entry = queues_.erase(entry);
    } else {
      ++entry;
    }
  }
  // A key whose line emptied keeps no turn.
  for (std::size_t number = 0; number < kHashTurns; ++number) {
    std::erase_if(turns_[number], [&](const std::string& key) {
      const auto found = queues_.find(key);
      return found == queues_.end() || found->second.lines[number].empty();
    });
  }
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

std::uint64_t HashGate::Hashed() const { return hashed_; }

unsigned HashGate::Waiting() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

unsigned HashGate::WaitingUnder(const AddressKey& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = queues_.find(key.Text());
  return found == queues_.end() ? 0 : static_cast<unsigned>(found->second.Size());
}

unsigned HashGate::WaitingForPlace() const {
  const std::lock_guard lock(mutex_);
  return static_cast<unsigned>(place_waiters_in_order_.size());
}

HashGate& PasswordHashGate() {
  static HashGate gate(static_cast<unsigned>(std::max(1, UsableProcessors())));
  return gate;
}

}  // namespace platform
