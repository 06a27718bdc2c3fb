// src/host/club_work_gate.cpp: turns of the club's statements, waited for a bounded time, and the
// club's own worker (see club_work_gate.h).
#include "host/club_work_gate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

namespace host {
ClubWorkGate::ClubWorkGate(int running) : limit_(std::max(1, running)) {}

int ClubWorkGate::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

bool ClubWorkGate::TurnFree() const {
  std::lock_guard lock(mutex_);
  return running_ < limit_;
}

platform::GateAnswer ClubWorkGate::Enter(const platform::GateRequest& request) {
  std::unique_lock lock(mutex_);
  // A run without a deadline (the club's worker's, which holds no page) lets every run with one
  // (a page's) take a freed turn first.
  const bool patient = request.deadline == std::chrono::steady_clock::time_point::max();
  bool counted = false;  // among the runs with a deadline that wait
  const auto may_run = [&] { return running_ < limit_ && (!patient || pressing_ == 0); };
  for (auto next_ask = std::chrono::steady_clock::now() + platform::kAskWantedEvery;;) {
    const auto now = std::chrono::steady_clock::now();
    if (request.holds_lock || may_run() || now >= request.deadline) break;
    if (!patient && !counted) {
      counted = true;
      ++pressing_;
    }
    if (now >= next_ask) {
      next_ask = now + platform::kAskWantedEvery;
      if (!platform::StillWanted(request, lock)) {
        if (counted) --pressing_;
        freed_.notify_all();
        return platform::GateAnswer::kNotWanted;
      }
      continue;
    }
    freed_.wait_until(lock, std::min(request.deadline, next_ask));
  }
  if (counted) --pressing_;
  ++running_;
  return platform::GateAnswer::kGranted;
}

void ClubWorkGate::Leave() {
  std::function<void()> resume;
  {
    std::lock_guard lock(mutex_);
    --running_;
    if (!waiters_.empty() && running_ < limit_) {
      resume = std::move(waiters_.front());
      waiters_.pop_front();
    }
  }
  freed_.notify_all();  // the runs with a deadline first, then the worker's
  if (resume) resume();
}

void ClubWorkGate::WhenFree(std::function<void()> resume) {
  {
    std::lock_guard lock(mutex_);
    if (running_ >= limit_) {
      waiters_.push_back(std::move(resume));
      return;
    }
  }
  resume();
}

void ClubWorkGate::DropWaiters() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(waiters_);
  }
}  // what they hold ends outside the lock

std::size_t ClubWorkGate::Waiters() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

ClubWorker::ClubWorker(std::size_t most_held, int most_of_one, std::function<void()> on_start,
                       std::function<void()> on_done)
    : on_done_(std::move(on_done)),
      most_held_(most_held),
      most_of_one_(most_of_one),
      thread_([this, start = std::move(on_start)] { Run(start); }) {}

ClubWorker::~ClubWorker() { Stop(std::chrono::milliseconds(0)); }

bool ClubWorker::HandOver(platform::LaterClubWork& work, platform::HeldAnswer& answer, std::string_view owner) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || held_.size() >= most_held_) return false;
    auto found = of_owner_.find(owner);
    if (found == of_owner_.end()) found = of_owner_.emplace(std::string(owner), 0).first;
    ++found->second;
    owners_held_.store(of_owner_.size(), std::memory_order_relaxed);
    held_.push_back({std::move(work), std::move(answer), std::string(owner)});
  }
  wake_.notify_one();
  return true;
}

bool ClubWorker::HasRoom() const {
  std::lock_guard lock(mutex_);
  return !stopping_ && held_.size() < most_held_;
}

void ClubWorker::TakeUp(platform::LaterClubWork work) {
  {
    std::lock_guard lock(mutex_);
    held_.push_back({std::move(work), platform::HeldAnswer(), std::string()});
    ++of_owner_[std::string()];
    owners_held_.store(of_owner_.size(), std::memory_order_relaxed);
  }
  wake_.notify_one();
}

bool ClubWorker::OwnerFull(std::string_view owner) const {
  if (owners_held_.load(std::memory_order_relaxed) == 0) return false;  // it holds no one's work: a page's common case
  std::lock_guard lock(mutex_);
  const auto found = of_owner_.find(owner);
  return found != of_owner_.end() && found->second >= most_of_one_;
}

std::size_t ClubWorker::Held() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

void ClubWorker::Stop(std::chrono::milliseconds drain) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      drain_until_ = std::chrono::steady_clock::now() + drain;
    }
  }
  wake_.notify_one();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ClubWorker::Run(const std::function<void()>& on_start) {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kClubWorkerNiceness);  // raising it is always allowed
  if (on_start) on_start();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !held_.empty(); });
    if (held_.empty()) break;  // stopping, and nothing is left
    HeldWork next = std::move(held_.front());
    held_.pop_front();
    const bool run = !stopping_ || std::chrono::steady_clock::now() < drain_until_;
    lock.unlock();
    try {
      next.work(run, next.answer);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "club worker: uncaught error: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "club worker: uncaught error\n");
    }
    next.answer.LetGo();  // its page's answer goes now, if the work did not let it go before
    next.work = nullptr;  // what it holds ends outside the lock
    lock.lock();
    const auto owner = of_owner_.find(next.owner);
    if (owner != of_owner_.end() && --owner->second == 0) of_owner_.erase(owner);
    owners_held_.store(of_owner_.size(), std::memory_order_relaxed);
    if (on_done_) {
      lock.unlock();
      on_done_();
      lock.lock();
    }
  }
}

}  // namespace host
