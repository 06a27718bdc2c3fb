// src/host/user_query_gate.h: the turns of the statements that users write, apart from the
// turns of pages.
//
// A report or a mail template's section may run for the whole query time limit. Such runs take
// a turn of this gate instead of a page's turn (the worker pool hands the page's turn to the
// next request meanwhile), so pages and files never wait behind them: only `running` of them
// run at once in the whole server, and only `per_login` of one owner (a login, or the address of
// a visitor who is not signed in). A run that finds no turn waits for one, until its deadline or
// until its caller stops wanting it; but each owner may have only `per_login` runs waiting and
// all owners together `waiting`, so that runs never hold more than a bounded part of the pool's
// fixed threads. A run beyond that is refused at once. A freed turn goes to the waiting run whose
// owner began a run longest ago (an owner new to the gate first), then to the earliest: a second
// login is not held up by one login that posts again and again. A run that holds a database lock
// takes its turn at once, past the bounds, as a page in such a wait does. The worker pool keeps
// the queued pages of an owner whose share is full (Full) in its queue meanwhile, for no longer
// than a run may take: an owner that posts from many sessions at once waits for its own runs
// instead of running page after page that would only be refused. Layer: host (Tessel).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/threads/gated_work.h"
#include "platform/value/no_copy.h"

namespace host {

struct UserQueryLimits {
  int running = 1;    // runs at once in the whole server
  int per_login = 1;  // runs at once of one owner, and runs of that owner that may wait
  int waiting = 4;    // runs that may wait for a turn, of all owners together
  // Runs of the club's statements (mail template sections) at once, in the ClubWorkGate apart
  // from these: the same setting of runs at once (0: half the usable processors, at least 1).
  int club_running = 0;
  // How long a page of an owner whose runs fill its share (Full) waits in the worker pool's queue
  // for them to end before it runs all the same: the longest a run may take.
  std::chrono::milliseconds page_wait{5000};
};

// The limits for a pool of `threads` of which `run_limit` run pages, and the settings of the runs
// at once (`configured_running`; 0: half the usable processors, at least 1) and of one login
// (`configured_per_login`; 0: 1), whose runs last at most `run_time`; the club's runs at once
// follow `configured_running` as well, apart from members' runs. Runs and their waits
// together hold at most half of the threads that the page turns leave (at least one of each),
// whatever the settings say.
UserQueryLimits UserQueryLimitsFor(int threads, int run_limit, int configured_running, int configured_per_login,
                                   std::chrono::milliseconds run_time);

class UserQueryGate : private platform::NoCopy {
 public:
  explicit UserQueryGate(UserQueryLimits limits);

  // Takes a turn for `request.owner`, waiting as the limits allow; kGranted obliges a Leave.
  platform::GateAnswer Enter(const platform::GateRequest& request);
  void Leave(std::string_view owner);
  // Whether a run of `owner` would be refused now: its share runs, and as many of its own wait or
  // the waiting room is full.
  bool Full(std::string_view owner) const;

  const UserQueryLimits& Limits() const { return limits_; }
  int Running() const;  // runs holding a turn now
  int Waiting() const;  // runs waiting for one

 private:
  struct Owner {
    int running = 0;
    int waiting = 0;
    std::uint64_t last_turn = 0;  // when its latest run took its turn (0: never)
  };
  struct Waiter {
    std::string owner;
    std::uint64_t arrival = 0;
    bool granted = false;
    std::condition_variable wake;
  };

  // Hands free turns to waiting runs whose owners are below their share; under the lock.
  void HandOut();
  void Grant(Owner& owner);
  // Forgets an owner that holds and waits for nothing; under the lock.
  void Forget(std::map<std::string, Owner, std::less<>>::iterator owner);

  const UserQueryLimits limits_;
  mutable std::mutex mutex_;
  int running_ = 0;
  std::uint64_t clock_ = 0;                           // counts arrivals and turns, for the order of waiters
  std::map<std::string, Owner, std::less<>> owners_;  // those that hold or wait for a turn
  std::atomic<std::size_t> owners_kept_ = 0;          // their number, read by Full without the lock
  std::vector<Waiter*> waiters_;                      // on their own threads' stacks
};

}  // namespace host
