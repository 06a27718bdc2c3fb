// src/platform/crypto/hash_gate.cpp: the places of a hash gate and the process's gate.
#include "platform/crypto/hash_gate.h"

#include <algorithm>
#include <thread>

namespace platform {

HashGate::HashGate(unsigned places) : places_(std::max(1u, places)) {}

void HashGate::Enter() {
  std::unique_lock lock(mutex_);
  ++waiting_;
  freed_.wait(lock, [this] { return inside_ < places_; });
  --waiting_;
  ++inside_;
}

void HashGate::Leave() {
  {
    const std::lock_guard lock(mutex_);
    --inside_;
  }
  freed_.notify_one();
}

unsigned HashGate::Inside() const {
  const std::lock_guard lock(mutex_);
  return inside_;
}

unsigned HashGate::Waiting() const {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

HashGate& PasswordHashGate() {
  static HashGate gate(std::max(2u, std::thread::hardware_concurrency()));
  return gate;
}

}  // namespace platform
