// src/platform/crypto/hash_gate.h: `HashGate`, the share of the processors that password hashes run in.
//
// Each password hash holds 32 MiB and a processor for tens of milliseconds, so a burst of sign-ins
// must cost the sign-ins waiting time, not memory, and never the pages of others their turn. A
// gate runs hashes on threads of its own, as many as its places and at a lower priority (nice 5)
// than the pages' threads: a caller hands its hash over and waits for it in a
// `platform::IdleWait`, so that the page's turn goes to another request while it waits; further
// hashes queue in arrival order, those handed over under a `HashesAfterOthers` after all the
// others, so that a burst of suspect attempts never stands before a member's own. `PasswordHashGate()` is the process's gate, with
// one place fewer than the usable processors (at least one), so that pages always keep a processor
// that no hash takes; HashPassword and VerifyPassword pass through it. Layer: platform (Tessel).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class HashGate {
 public:
  explicit HashGate(unsigned places);
  ~HashGate();
  HashGate(const HashGate&) = delete;
  HashGate& operator=(const HashGate&) = delete;

  // Runs `work` on one of the gate's threads and waits for it (an idle wait); what it throws is
  // thrown here.
  void Run(const std::function<void()>& work);

  unsigned Places() const { return places_; }
  unsigned Inside() const;   // hashes running now
  unsigned Waiting() const;  // hashes handed over and not yet begun, later ones included

 private:
  // A hash handed over, on its caller's stack; the caller alone is woken when it is done.
  struct Job {
    const std::function<void()>* work;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;
  };
  void Work();

  const unsigned places_;
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job*> jobs_;   // in arrival order
  std::deque<Job*> later_;  // handed over under a HashesAfterOthers: begun only when jobs_ is empty
  unsigned inside_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// While it stands, the hashes that the calling thread hands to a gate queue after every hash handed
// over without one: the sign-in of an id whose earlier attempts from the same address failed waits
// behind everybody else's, not they behind it. Constructed with false it changes nothing. Scopes nest.
class HashesAfterOthers {
 public:
  explicit HashesAfterOthers(bool after);
  ~HashesAfterOthers();
  HashesAfterOthers(const HashesAfterOthers&) = delete;
  HashesAfterOthers& operator=(const HashesAfterOthers&) = delete;

 private:
  const bool after_;
};

// The process's gate of the password hashes: max(1, usable processors - 1) places.
HashGate& PasswordHashGate();

}  // namespace platform
