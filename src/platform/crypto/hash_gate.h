// src/platform/crypto/hash_gate.h: `HashGate`, the share of the processors that password hashes run in.
//
// Each password hash holds 32 MiB and a processor for tens of milliseconds, so a burst of sign-ins
// must cost the sign-ins waiting time, not memory, and never the pages of others their turn. A
// gate runs hashes on threads of its own, as many as its places and at a lower priority (nice 5)
// than the pages' threads, with short slices: while no page wants a processor the hashes take
// every one, and a page that wakes takes its processor back from a hash within 0.1 ms. The
// hashes of a flood (handed over under a key whose hashes failed `kFloodAfterFailures` times, a
// minute apart at most: `Failed`) take at most `FloodPlaces()`, a quarter of the places fewer (one
// at least): so a flood always leaves the pages a processor that no hash holds, and a clean
// address's sign-in a place. Failures count once answered, never while pending: members who sign
// in at once behind one address are no flood. Hashes wait in
// queues per key (the
// client's address, an IPv6 one by its /64) and the gate serves the keys in turn, one hash each, so
// that one address's guesses never stand before another's sign-in; across keys and within one, a
// hash of a later turn begins only when none of an earlier turn waits, so a
// flood never stands before a sign-in from a clean address, nor a burst of suspect attempts before
// a member's own. Each key holds at most `backlog` hashes in its queue; more of the key (members
// signing in at once behind one address) wait for a place in it, `place_waiters` at most and each
// for `place_wait` at most: one whose wait ends without a place is dropped unhashed, its `done`
// told so (HashOutcome::kNoPlace: the page answers "busy", never "wrong"), and Submit refuses one
// beyond them. A flood's guesses past the backlog are so bounded and unhashed. A hash handed
// over by Submit holds no thread while it waits: the gate asks whether it is still wanted (its
// client has not gone) when its turn comes, drops it unhashed when not, and calls its `done`.
// Run hands one over and waits for it on the calling thread, in a `platform::IdleWait`.
// `PasswordHashGate()` is the process's gate, with a place per usable processor; HashPassword and
// VerifyPassword pass through it. Layer: platform (Tessel).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/value/address_key.h"
#include "platform/value/failure_counts.h"
#include "platform/value/no_copy.h"

namespace platform {

// When a hash begins beside others: kFirst before every other kind (a sign-in from an address
// without failures, the server's own hashes), kAfterFirst when no kFirst one waits (a sign-in
// from an address whose failures passed its free ones: a flood's), kLast when neither waits (a
// sign-in of an id that failed before from its address: a stranger's guesses at one id).
// Submit gives a kFirst hash of a key that has one waiting already the kAfterFirst turn: a burst
// from one address waits for the first hash of every other.
enum class HashTurn { kFirst, kAfterFirst, kLast };
inline constexpr std::size_t kHashTurns = 3;

// How a job handed over by Submit ended: run; dropped unrun as no longer wanted; or dropped unrun
// as its wait for a place in its key's queue ended first.
enum class HashOutcome { kRan, kUnwanted, kNoPlace };

class HashGate : private platform::NoCopy {
 public:
  static constexpr unsigned kBacklogPerKey = 16;
  static constexpr unsigned kPlaceWaitersPerKey = 48;
  static constexpr std::chrono::milliseconds kPlaceWait{5000};

  explicit HashGate(unsigned places, unsigned backlog = kBacklogPerKey, unsigned place_waiters = kPlaceWaitersPerKey,
                    std::chrono::milliseconds place_wait = kPlaceWait);
  ~HashGate();

  // Runs `work` on one of the gate's threads and waits for it (an idle wait); what it throws is
  // thrown here. Its key is the gate's own (""), whose backlog has no bound.
  void Run(const std::function<void()>& work);
  // Queues `work` under `key` (its client's: platform::AddressKey) without waiting, or has it wait
  // for a place in the key's queue when its backlog is full: false when as many wait so already
  // (nothing queued, nothing called). When its turn comes, `wanted` (may be empty) is asked on the
  // gate's thread: false drops the work unrun. Then `done` is called on the gate's thread with how
  // it ended, after the work when it ran. Neither may throw. `owner` names who handed it over, for
  // Withdraw.
  bool Submit(const void* owner, const AddressKey& key, HashTurn turn, std::function<void()> work,
              std::function<bool()> wanted, std::function<void(HashOutcome)> done);
  // A hash handed over under `key` failed (a wrong password): the key's later hashes are a flood's
  // once it failed kFloodAfterFailures times with less than kFloodMemory between them.
  void Failed(const AddressKey& key);
  static constexpr int kFloodAfterFailures = 3;
  static constexpr std::chrono::seconds kFloodMemory{60};
  static constexpr std::size_t kMostFailingKeys = 4096;
  // Drops every job of `owner` still queued, unrun and without its done (what it holds goes
  // here), and waits for those of its jobs that run now: a server that stops calls it before its
  // parts go.
  void Withdraw(const void* owner);

  // The longest a hash handed over from now on waits for a place in its key's queue (the tests
  // that hold the gate's places make it longer than any step of theirs on a loaded machine).
  void SetPlaceWait(std::chrono::milliseconds wait);

  unsigned Places() const { return places_; }
  unsigned FloodPlaces() const { return flood_places_; }  // the most a flood's hashes take at once
  unsigned Inside() const;                                // hashes running now
  unsigned Waiting() const;                               // hashes handed over and not yet begun, later ones included
  unsigned WaitingUnder(const AddressKey& key) const;     // in its queue
  unsigned WaitingForPlace() const;                       // of every key
  std::uint64_t Hashed() const;                           // works run to their end since the gate began

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    const void* owner = nullptr;
    std::function<void()> work;
    std::function<bool()> wanted;
    std::function<void(HashOutcome)> done;
  };
  // A job waiting for a place in its key's queue, until `until`.
  struct PlaceWaiter {
    std::string key;
    HashTurn turn;
    Clock::time_point until;
    Job job;
  };
  using PlaceWaiters = std::list<PlaceWaiter>;
  // A key's waiting jobs, a line per turn, each in arrival order; and those waiting for a place.
  struct KeyQueue {
    std::array<std::deque<Job>, kHashTurns> lines;
    std::deque<PlaceWaiters::iterator> for_place;  // in arrival order
    std::size_t Size() const { return lines[0].size() + lines[1].size() + lines[2].size(); }
  };
  void Queue(const std::string& key, HashTurn turn, Job job);
  // The first job waiting for a place in `key`'s queue takes it; under the lock.
  void TakePlace(const std::string& key, KeyQueue& queue);
  // Takes out the place waiters whose wait has ended (into `ended`); under the lock.
  void EndPlaceWaits(Clock::time_point now, std::vector<Job>& ended);
  // Drops the entry of a key with nothing queued or waiting; under the lock.
  void DropIfIdle(std::unordered_map<std::string, KeyQueue>::iterator entry);
  // Whether a waiting job may begin now: a flood's (of a key Flooding when it would begin) only
  // while the flood holds fewer than its places. Under the lock.
  bool Takeable() const;
  // Whether `key`'s hashes are a flood's now.
  bool Flooding(const std::string& key) const { return failures_.Count(key) >= kFloodAfterFailures; }
  // The next job that may begin, in the keys' turn, and whether it is a flood's; under the lock,
  // with Takeable().
  Job Take(bool& flood);
  void Work();

  const unsigned places_;
  const unsigned flood_places_;
  const unsigned backlog_;
  const unsigned place_waiters_;
  std::chrono::milliseconds place_wait_;  // under mutex_
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::unordered_map<std::string, KeyQueue> queues_;
  // Per turn: the keys with a job in that line, in the order they take turns.
  std::array<std::deque<std::string>, kHashTurns> turns_;
  PlaceWaiters place_waiters_in_order_;  // of every key, in arrival order: so by the end of their wait
  unsigned waiting_ = 0;
  unsigned inside_ = 0;
  unsigned flood_inside_ = 0;  // of them, a flood's
  std::atomic<std::uint64_t> hashed_ = 0;
  // Failed hashes per key, forgotten after kFloodMemory without one.
  FailureCounts failures_{kFloodMemory, kMostFailingKeys, [] { return std::chrono::steady_clock::now(); }};
  std::vector<const void*> running_owners_;  // the owners of the jobs running now
  std::condition_variable ran_;              // a job has ended
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// While it stands, the hashes that the calling thread hands to a gate by Run take the last turn
// (HashTurn::kLast): the sign-in of an id whose earlier attempts from the same address failed waits
// behind everybody else's, not they behind it. Constructed with false it changes nothing. Scopes
// nest.
class HashesAfterOthers : private platform::NoCopy {
 public:
  explicit HashesAfterOthers(bool after);
  ~HashesAfterOthers();

 private:
  const bool after_;
};

// The process's gate of the password hashes: a place per usable processor.
HashGate& PasswordHashGate();

}  // namespace platform
