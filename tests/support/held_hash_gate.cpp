// tests/support/held_hash_gate.cpp: the process's hash gate held by a test, and let go.
#include "support/held_hash_gate.h"

#include <string>

namespace testing_support {

HeldHashGate::HeldHashGate() {
  for (unsigned place = 0; place < gate_.Places(); ++place) {
    gate_.Submit(
        this, "held " + std::to_string(place), platform::HashTurn::kFirst,
        [this] {
          std::unique_lock lock(mutex_);
          released_.wait(lock, [this] { return release_; });
        },
        {}, [](platform::HashOutcome) {});
  }
  WaitUntil([this] { return gate_.Inside() == gate_.Places(); });
}

void HeldHashGate::Release() {
  {
    const std::lock_guard lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

}  // namespace testing_support
