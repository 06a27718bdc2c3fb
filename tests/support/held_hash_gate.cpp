// tests/support/held_hash_gate.cpp: the process's hash gate held by a test, and let go.
#include "support/held_hash_gate.h"

#include <string>

namespace testing_support {

HeldHashGate::HeldHashGate() {
  gate_.SetPlaceWait(std::chrono::minutes(1));
  for (unsigned place = 0; place < gate_.Places(); ++place) {
    gate_.Submit(
        this, "held " + std::to_string(place), platform::HashTurn::kFirst,
        [this] {
          ++begun_;
          std::unique_lock lock(mutex_);
          released_.wait(lock, [this] { return release_; });
        },
        {}, [this](platform::HashOutcome) { ++ended_; });
  }
  // Every place is the test's once each of its own works has begun (a hash of before may still
  // end beside them).
  WaitUntil([this] { return begun_ == gate_.Places(); });
}

HeldHashGate::~HeldHashGate() {
  Release();
  WaitUntil([this] { return ended_ == gate_.Places(); });  // none of its works uses it after it went
}

void HeldHashGate::Release() {
  {
    const std::lock_guard lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

}  // namespace testing_support
