// tests/support/held_hash_gate.h: `HeldHashGate`, every place of the process's hash gate held by
// the test, so that the hashes handed over meanwhile wait in its queues (or for a place in them)
// until Release. From the first one on, the process's waits for a place last a minute: what the
// tests check is who waits and who is answered busy (by the numbers waiting), never the end of a
// wait, which a loaded machine's steps would reach before the test's. Layer: tests (test_support).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/crypto/hash_gate.h"
#include "platform/value/no_copy.h"

namespace testing_support {

class HeldHashGate : private platform::NoCopy {
 public:
  HeldHashGate();
  ~HeldHashGate();

  void Release();
  // Waits (a minute at most) until the gate has `count` hashes waiting in its queues.
  void UntilWaiting(unsigned count) {
    WaitUntil([this, count] { return gate_.Waiting() >= count; });
  }
  platform::HashGate& Gate() { return gate_; }

  // Waits until `done` holds, a minute at most (only a broken run waits so long); gives whether it
  // held.
  template <typename Done>
  static bool WaitUntil(Done done) {
    const auto by = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= by) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  platform::HashGate& gate_ = platform::PasswordHashGate();
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::atomic<unsigned> begun_ = 0;  // of its works
  std::atomic<unsigned> ended_ = 0;
};

}  // namespace testing_support
