// src/host/user_query_gate.cpp: turns, shares and the waiting room of users' statements (see
// user_query_gate.h).
#include "host/user_query_gate.h"

#include <algorithm>

#include "platform/threads/usable_processors.h"

namespace host {

// Limits how many statements run at once, in total and per login, and lets a bounded number of
// others wait. Enter grants a turn, refuses, or blocks its thread on a Waiter of its own stack;
// each granted turn must be given back with Leave, which passes it on through HandOut. The counts,
// owners and waiter list share one mutex, and Grant, Forget and HandOut rely on the caller holding
// it.
UserQueryLimits UserQueryLimitsFor(int threads, int run_limit, int configured_running, int configured_per_login,
                                   std::chrono::milliseconds run_time) {
  UserQueryLimits limits;
  limits.page_wait = run_time;
  // 24 threads with a run limit of 8 give 8 places to share between running and waiting. The least
  // is 2, so that one can run and one can wait.
  const int held = std::max(2, (threads - run_limit) / 2);
  limits.running = configured_running > 0 ? configured_running : std::max(1, platform::UsableProcessors() / 2);
  limits.club_running = limits.running;
  limits.running = std::min(limits.running, held - 1);
  limits.per_login = std::min(configured_per_login > 0 ? configured_per_login : 1, limits.running);
  limits.waiting = held - limits.running;
  return limits;
}

UserQueryGate::UserQueryGate(UserQueryLimits limits) : limits_(limits) {}

int UserQueryGate::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int UserQueryGate::Waiting() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(waiters_.size());
}

void UserQueryGate::Grant(Owner& owner) {
  ++running_;
  ++owner.running;
  // A counter and not a time: a lower number means a turn longer ago.
  owner.last_turn = ++clock_;
}

void UserQueryGate::Forget(std::map<std::string, Owner, std::less<>>::iterator owner) {
  if (owner->second.running == 0 && owner->second.waiting == 0) owners_.erase(owner);
  owners_kept_.store(owners_.size(), std::memory_order_relaxed);
}

platform::GateAnswer UserQueryGate::Enter(const platform::GateRequest& request) {
  using platform::GateAnswer;
  std::unique_lock lock(mutex_);
  auto found = owners_.find(request.owner);
  if (found == owners_.end()) {
    found = owners_.emplace(std::string(request.owner), Owner{}).first;
    owners_kept_.store(owners_.size(), std::memory_order_relaxed);
  }
  Owner& owner = found->second;
  // A lock holder gets its turn even over the limits, so it never waits here with its lock. Others
  // overtake nobody: HandOut leaves a turn free only when the owners of all waiters are at their
  // own limit.
  if (request.holds_lock || (running_ < limits_.running && owner.running < limits_.per_login)) {
    Grant(owner);
    return GateAnswer::kGranted;
  }
  // The login's limit bounds its waiters too: with 1, one statement runs, one waits and a third is
  // refused.
  if (owner.waiting >= limits_.per_login || static_cast<int>(waiters_.size()) >= limits_.waiting) {
    Forget(found);
    return GateAnswer::kBusy;
  }
  Waiter waiter;
  // The owner's entry stays while `waiting` counts this waiter, so HandOut can look it up by this
  // name.
  waiter.owner = found->first;
  waiter.arrival = ++clock_;
  ++owner.waiting;
  waiters_.push_back(&waiter);
  GateAnswer answer = GateAnswer::kGranted;
  for (auto next_ask = std::chrono::steady_clock::now() + platform::kAskWantedEvery; !waiter.granted;) {
    waiter.wake.wait_until(lock, std::min(request.deadline, next_ask));
    if (waiter.granted) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= request.deadline) {
      answer = GateAnswer::kBusy;
      break;
    }
    if (now < next_ask) continue;
    next_ask = now + platform::kAskWantedEvery;
    // A turn may be granted during the call, which is given the lock. That grant stands whatever
    // the answer, since it is already counted and needs its Leave.
    if (!platform::StillWanted(request, lock) && !waiter.granted) answer = GateAnswer::kNotWanted;
    if (answer != GateAnswer::kGranted) break;
  }
  if (waiter.granted) return GateAnswer::kGranted;  // HandOut took it off the list and counted it
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
  --owner.waiting;
  Forget(found);
  return answer;
}

bool UserQueryGate::Full(std::string_view owner_name) const {
  if (owners_kept_.load(std::memory_order_relaxed) == 0) return false;  // nobody runs or waits: a page's common case
  std::lock_guard lock(mutex_);
  const auto found = owners_.find(owner_name);
  // A login below its own limit is not full, even when the waiting room is.
  if (found == owners_.end() || found->second.running < limits_.per_login) return false;
  return found->second.waiting >= limits_.per_login || static_cast<int>(waiters_.size()) >= limits_.waiting;
}

void UserQueryGate::Leave(std::string_view owner_name) {
  std::lock_guard lock(mutex_);
  const auto found = owners_.find(owner_name);
  // Without an entry no turn was counted, so `running_` must not drop.
  if (found == owners_.end()) return;
  --running_;
  --found->second.running;
  Forget(found);
  HandOut();
}

// The login whose last turn is longest ago goes first, then the earlier arrival: with last turns 5
// and 2, the second login wins even if it came later.
void UserQueryGate::HandOut() {
  while (running_ < limits_.running) {
    Waiter* best = nullptr;
    const Owner* best_owner = nullptr;
    for (Waiter* waiter : waiters_) {
      const Owner& owner = owners_.find(waiter->owner)->second;
      if (owner.running >= limits_.per_login) continue;
      const bool before = best == nullptr || owner.last_turn < best_owner->last_turn ||
                          (owner.last_turn == best_owner->last_turn && waiter->arrival < best->arrival);
      if (before) {
        best = waiter;
        best_owner = &owner;
      }
    }
    if (best == nullptr) return;
    Owner& owner = owners_.find(best->owner)->second;
    --owner.waiting;
    Grant(owner);
    best->granted = true;
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), best));
    best->wake.notify_one();  // under the lock: the waiter cannot end and take its slot away meanwhile
  }
}

}  // namespace host
