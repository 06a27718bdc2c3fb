// src/platform/crypto/hash_gate.h: `HashGate`, the bound on password hashes running at once.
//
// Each password hash holds 32 MiB while it runs, so many sign-ins at one moment must cost waiting
// time, not memory: at most a gate's places are taken at once and further callers wait in Enter
// until a place frees. `PasswordHashGate()` is the process's gate, with max(2, cores) places,
// through which HashPassword and VerifyPassword pass. Layer: platform (Tessel).
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class HashGate {
 public:
  explicit HashGate(unsigned places);
  HashGate(const HashGate&) = delete;
  HashGate& operator=(const HashGate&) = delete;

  void Enter();  // takes a place, waiting while none is free
  void Leave();  // frees the place taken by an Enter

  unsigned Places() const { return places_; }
  unsigned Inside() const;   // places taken now
  unsigned Waiting() const;  // callers waiting in Enter now

 private:
  const unsigned places_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  unsigned inside_ = 0;
  unsigned waiting_ = 0;
};

// One place of a gate for the length of a scope.
class HashTurn {
 public:
  explicit HashTurn(HashGate& gate) : gate_(gate) { gate_.Enter(); }
  ~HashTurn() { gate_.Leave(); }
  HashTurn(const HashTurn&) = delete;
  HashTurn& operator=(const HashTurn&) = delete;

 private:
  HashGate& gate_;
};

// The process's gate of the password hashes: max(2, cores) places.
HashGate& PasswordHashGate();

}  // namespace platform
