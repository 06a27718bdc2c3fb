// src/session/sign_in_throttle.h: the growing wait before a sign-in attempt is checked.
//
// Failed sign-ins are counted per login id (letter case ignored, "Administrator" included) and
// per client address, not per cookie. After a few free failures each further attempt of that id
// or address waits longer before its password is checked (doubling, capped): guessing becomes
// slow, while the member whose id a stranger tries only waits, never locked out. A success clears
// the counts of its id and address. Few attempts may wait at once; one beyond that is refused
// unchecked, so that waiting attempts cannot hold every page thread. Also the limits of the
// forgotten-password dialogue, which counts wrong answers per user found and per address.
// Layer: session pages (Pelko).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "session/failure_counts.h"

namespace pelko {

using Sleeper = std::function<void(std::chrono::milliseconds)>;

class SignInThrottle {
 public:
  static constexpr int kFreeFailuresPerId = 3;
  static constexpr int kFreeFailuresPerAddress = 10;
  static constexpr std::chrono::milliseconds kFirstWait{500};
  static constexpr std::chrono::milliseconds kLongestWait{16000};
  static constexpr int kMostWaiting = 8;

  SignInThrottle(SteadyClock clock, Sleeper sleep);

  // The wait before an attempt of `login_id` from `address` is checked.
  std::chrono::milliseconds Delay(std::string_view login_id, std::string_view address) const;
  // Waits the delay; false (at once) when kMostWaiting attempts wait already: refuse unchecked.
  bool WaitTurn(std::string_view login_id, std::string_view address);
  void Failed(std::string_view login_id, std::string_view address);
  void Succeeded(std::string_view login_id, std::string_view address);

 private:
  FailureCounts by_id_;
  FailureCounts by_address_;
  Sleeper sleep_;
  std::atomic<int> waiting_{0};
};

// Wrong secret answers of the forgotten-password dialogue, across sessions.
class ResetAttemptLimits {
 public:
  static constexpr int kPerUser = 3;
  static constexpr int kPerAddress = 10;

  explicit ResetAttemptLimits(SteadyClock clock);
  // Whether the dialogue refuses further answers for the user found (0: none) or the address.
  bool Exhausted(long user_id, std::string_view address) const;
  void Failed(long user_id, std::string_view address);
  void Succeeded(long user_id);

 private:
  FailureCounts by_user_;
  FailureCounts by_address_;
};

// The process's instances (part of the sign-in pages' state): real clock, real sleep.
SignInThrottle& SharedSignInThrottle();
ResetAttemptLimits& SharedResetAttemptLimits();

// The key of a login id: lower case, as the database compares ids.
std::string LoginIdKey(std::string_view login_id);

}  // namespace pelko
