// src/host/club_work_gate.cpp: turns of the club's statements, waited for a bounded time (see
// club_work_gate.h).
#include "host/club_work_gate.h"

#include <algorithm>
#include <chrono>

namespace host {
ClubWorkGate::ClubWorkGate(int running) : limit_(std::max(1, running)) {}

int ClubWorkGate::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

platform::GateAnswer ClubWorkGate::Enter(const platform::GateRequest& request) {
  std::unique_lock lock(mutex_);
  for (auto next_ask = std::chrono::steady_clock::now() + platform::kAskWantedEvery;;) {
    const auto now = std::chrono::steady_clock::now();
    if (request.holds_lock || running_ < limit_ || now >= request.deadline) break;
    if (now >= next_ask) {
      next_ask = now + platform::kAskWantedEvery;
      if (!platform::StillWanted(request, lock)) return platform::GateAnswer::kNotWanted;
      continue;
    }
    freed_.wait_until(lock, std::min(request.deadline, next_ask));
  }
  ++running_;
  return platform::GateAnswer::kGranted;
}

void ClubWorkGate::Leave() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  freed_.notify_one();
}

}  // namespace host
