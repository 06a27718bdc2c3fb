// src/session/sign_in_throttle.h: the growing wait that failed sign-ins cost, and on whom it falls.
//
// Failed sign-ins are counted per login id from one client address, per login id from anywhere
// (letter case and blanks around the id ignored, "Administrator" included) and per address, not
// per cookie; an address counts by its key (platform::AddressKey: an IPv6 one by its /64), which
// every method takes. An attempt's password is checked when it arrives; a right one is answered at once.
// A wrong one is answered only after the wait its counts had earned when it came (after a few
// free failures, doubling, capped) and holds a place of its id-and-address and of its address
// meanwhile. A place is a record with an end time, not a thread: the page answers and the host
// sends the answer when it is due (host::Response::HoldAnswerUntil). Places are few per id and
// address and per address: an attempt that finds no place is refused unchecked, and that refusal
// too is answered after the wait. So the wait and the refusal fall on the attempts that failed and
// on the address they came from; the owner of an id, from any other address, has places of its
// own and is checked at once whatever strangers send, and so is a member whose own id has no
// failures, behind an address where others fail, while that address's places are not all held.
// Also the limits of the forgotten-password dialogue, whose wrong answers count per user found
// and address (its key too). The counts and places live in pools of their own
// (platform::PooledTable), apart from the pages' memory, and go on the server's upkeep
// (SweepSignInLimits) when their time has passed, also when no sign-in follows a flood.
// Layer: session pages (Pelko).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/crypto/hash_gate.h"
#include "platform/value/address_key.h"
#include "platform/value/failure_counts.h"
#include "platform/value/pooled_table.h"
#include "platform/value/no_copy.h"

namespace pelko {

using platform::FailureCounts;
using platform::SteadyClock;

class SignInThrottle : private platform::NoCopy {
 public:
  static constexpr int kFreeFailuresPerId = 3;  // of the id from one address, and from anywhere
  static constexpr int kFreeFailuresPerAddress = 10;
  static constexpr std::chrono::milliseconds kFirstWait{500};
  static constexpr std::chrono::milliseconds kLongestWait{16000};
  // Attempts in their wait at once: per id and address, per address, in all.
  static constexpr int kMostWaitingPerIdAndAddress = 16;
  static constexpr int kMostWaitingPerAddress = 64;
  static constexpr int kMostWaiting = 4096;

  using Clock = std::chrono::steady_clock;

  // One attempt of an id from an address: checked, or refused unchecked; see Begin.
  class Attempt {
   public:
    Attempt() = default;
    // Whether its password is to be checked; false: refused unchecked, answer at AnswerAt().
    bool Checked() const { return checked_; }
    // When its answer is due: now for a right password, the end of its wait otherwise.
    Clock::time_point AnswerAt() const { return answer_at_; }
    // Whether earlier attempts of its id from its address failed: its password hash then waits
    // behind those of attempts without such failures (platform::HashesAfterOthers).
    bool Suspect() const { return suspect_; }
    // The password was right: its place is free at once, the failures of its id from its address
    // are cleared and it counts as no failure. Answer at once.
    void Succeeded();
    // The password was wrong (also the default of a checked attempt that is neither): it stays a
    // failure and holds its place until AnswerAt(), which it gives.
    Clock::time_point Failed() const { return answer_at_; }

   private:
    friend class SignInThrottle;
    SignInThrottle* throttle_ = nullptr;
    bool checked_ = false;
    bool suspect_ = false;
    std::string id_key_;
    std::string address_;
    std::uint64_t place_ = 0;  // 0: holds none
    Clock::time_point answer_at_{};
  };

  explicit SignInThrottle(SteadyClock clock);

  // An attempt arriving now. Counted as a failure at once (so that attempts at the same moment
  // see each other), until it succeeds; it takes a place when its failure would have to wait.
  Attempt Begin(std::string_view login_id, const platform::AddressKey& address);
  // What Begin would make of an attempt arriving now, without counting it: whether it would be
  // checked, whether it would be suspect, and whether its address's failures passed their free
  // ones (the sign-in's look ahead before its hash: where its hash queues).
  struct Outlook {
    bool checked = false;
    bool suspect = false;
    bool address_failing = false;  // its address's failures passed the free ones
    // Where its hash queues beside others': a suspect id's behind every other, one from an
    // address that keeps failing behind those from clean addresses.
    platform::HashTurn Turn() const {
      return suspect           ? platform::HashTurn::kLast
             : address_failing ? platform::HashTurn::kAfterFirst
                               : platform::HashTurn::kFirst;
    }
  };
  Outlook Foresee(std::string_view login_id, const platform::AddressKey& address);
  // The wait that a failure of `login_id` from `address` arriving now would be answered after.
  std::chrono::milliseconds Delay(std::string_view login_id, const platform::AddressKey& address) const;
  // Places held now: by the id from the address, by the address, in all.
  int Waiting(std::string_view login_id, const platform::AddressKey& address);
  int WaitingFrom(const platform::AddressKey& address);
  int WaitingInAll();
  // Drops the places whose end has come and forgets counts whose window has passed (a part of
  // them a call); see FailureCounts::Sweep.
  void Sweep();

 private:
  struct Place {
    std::uint64_t number;
    std::pmr::string pair;  // in the places' pool, as their counts' keys
    std::pmr::string address;
  };
  using Places = std::pmr::multimap<Clock::time_point, Place>;
  using HeldCounts = platform::PooledTextMap<int>;
  static std::string PairKey(std::string_view id_key, std::string_view address);
  void Succeeded(const Attempt& attempt);
  // Drops the places whose end has come; under the lock.
  void Expire(Clock::time_point now);
  void Release(Places::iterator place);
  // Whether an attempt that must wait finds no place; under the lock.
  bool PlacesFull(std::string_view pair, std::string_view address) const;
  static int Held(const HeldCounts& counts, std::string_view key);
  static void Hold(HeldCounts& counts, std::string_view key);
  static void Drop(HeldCounts& counts, std::string_view key);

  FailureCounts by_pair_;
  FailureCounts by_id_;
  FailureCounts by_address_;
  const SteadyClock clock_;
  std::mutex mutex_;                      // the places, and each attempt's delay with its count
  platform::PooledTable<Places> places_;  // by their end
  HeldCounts held_by_pair_;
  HeldCounts held_by_address_;
  std::uint64_t next_place_ = 1;
};

// Wrong answers of the forgotten-password dialogue, across sessions. A user found is refused
// further answers from an address that gave kPerUserFromAddress wrong ones, and from everywhere
// after kPerUser (several addresses): one stranger's guesses exhaust the stranger's address, not
// the member's. Contact data that found nobody count per address and gate only look-ups.
class ResetAttemptLimits {
 public:
  static constexpr int kPerUserFromAddress = 3;
  static constexpr int kPerUser = 10;
  static constexpr int kPerAddress = 10;  // look-ups that found nobody

  explicit ResetAttemptLimits(SteadyClock clock);
  // Whether the dialogue refuses further answers for the user found (0: none, then whether it
  // refuses further look-ups) from the address.
  bool Exhausted(long user_id, const platform::AddressKey& address) const;
  // A wrong answer for the user found, or (user 0) a look-up that found nobody.
  void Failed(long user_id, const platform::AddressKey& address);
  void Succeeded(long user_id, const platform::AddressKey& address);
  void Sweep();  // forgets counts whose window has passed (FailureCounts::Sweep)

 private:
  FailureCounts by_user_and_address_;
  FailureCounts by_user_;
  FailureCounts by_address_;
};

// The process's instances (part of the sign-in pages' state), on the real clock.
SignInThrottle& SharedSignInThrottle();
ResetAttemptLimits& SharedResetAttemptLimits();
// The upkeep of both on the server's timer (each sweeps a part of its tables a call).
void SweepSignInLimits();

// The key of a login id: vb::NameKey, the identity by which sign-in finds the id (every letter case,
// composed or not, invisible characters and blanks at either end aside: one count for them all).
std::string LoginIdKey(std::string_view login_id);

}  // namespace pelko
