// src/host/club_work_gate.h: the turns of the club's own statements (mail template sections), apart
// from the pages' turns and from members' reports, and the club's own worker for the notices that
// pages hand over.
//
// A notice's query section is the club's configuration, run for a change that is already stored:
// it must neither wait behind members' reports nor be refused for them, and its mail must go out.
// Such runs give their page's turn back (the worker pool hands it to the next request meanwhile)
// and take a turn of this gate: at most `running` at once, so that slow templates cannot take
// every processor. A run that finds no turn waits for one until its deadline (the time it may
// run) or until its caller stops wanting it; a run whose deadline passes, or that holds a database
// lock, runs at once past the bound. So a run waits a bounded time and is never refused. A run
// without a deadline (the club's worker's) waits while a page's run waits, so a freed turn goes
// to the page, whose wait is bounded, first. Layer: host (Tessel).
//
// The club's own worker (ClubWorker) does the club's work that a page handed over because the
// gate had no free turn (platform::LaterClubWork: a notice whose sections would wait): after the
// page ended, its answer held until the work lets it go (platform::HeldAnswer: the notice
// composed) or ends, on a thread of its own at a lower priority than pages, in the order handed over,
// each of its runs waiting for a turn of this gate as long as it takes (it holds no page's
// thread). It holds a bounded number (a page whose work finds it full does the work itself, as
// above); while an owner's share of works is held or begun, the pool keeps his queued pages
// waiting a bounded time, without a thread (a member who books on and on waits for the notices he
// causes, and does not set his sections running past the gate's bound); on an orderly stop what it
// holds runs on for a bounded time, and what is left then is told so (work(false)), its page's
// answer let go. A notice is
// written to the mail queue folder before its page hands it over and ends, and removed once it
// is finished, so what is left at a stop, or when the process is killed, is taken up at the next
// start (TakeUp) and sent then, never dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/threads/gated_work.h"
#include "platform/value/no_copy.h"

namespace host {

class ClubWorkGate : private platform::NoCopy {
 public:
  explicit ClubWorkGate(int running);

  // Takes a turn (kGranted, which obliges a Leave), or kNotWanted when the caller stopped wanting
  // the run while it waited.
  platform::GateAnswer Enter(const platform::GateRequest& request);
  void Leave();

  int Limit() const { return limit_; }
  int Running() const;    // runs holding a turn now, past the bound included
  bool TurnFree() const;  // a run would take a turn now without waiting

  // Calls `resume` once a turn is free: at once (on the calling thread) when one is now, else on
  // the thread whose Leave frees one, one waiter per freed turn in the order they came (a parked
  // page that runs the club's statements in its transaction: platform::AwaitClubTurn).
  void WhenFree(std::function<void()> resume);
  // Drops the waiters unresumed (a server that stops).
  void DropWaiters();
  std::size_t Waiters() const;

 private:
  const int limit_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  int running_ = 0;
  int pressing_ = 0;                           // runs with a deadline (pages') that wait for a turn
  std::deque<std::function<void()>> waiters_;  // WhenFree's, in their order
};

// The niceness of the club's own worker: below the pages, as the hash gate's threads are.
inline constexpr int kClubWorkerNiceness = 5;

class ClubWorker : private platform::NoCopy {
 public:
  // Holds at most `most_held` works; an owner with `most_of_one` of them held or begun is full
  // (OwnerFull). `on_start` runs first on its thread (the pool sets the thread's gate listener
  // there), `on_done` after each work (the pool looks at the pages it holds again).
  ClubWorker(std::size_t most_held, int most_of_one, std::function<void()> on_start,
             std::function<void()> on_done = {});
  ~ClubWorker();

  // Takes `work` of `owner` with its hold on the page's answer (both moved from) unless it holds
  // its bound of all works or is stopping: false, the caller does it. The answer is let go when
  // the work lets it go or ends, whether it ran or not.
  bool HandOver(platform::LaterClubWork& work, platform::HeldAnswer& answer, std::string_view owner);
  // Whether HandOver would take a work now (not stopping, below its bound of works).
  bool HasRoom() const;
  // Takes work left by an earlier run of the server (held notices found at the start), past the
  // bound of works: what that run held was bounded, and none of it is dropped.
  void TakeUp(platform::LaterClubWork work);
  // Whether `owner` has its share of works held or begun: the pool then keeps the owner's queued
  // pages waiting a bounded time, as for a full share of reports, so that one who causes work on
  // and on waits for it without a thread; his work after that is taken all the same.
  bool OwnerFull(std::string_view owner) const;
  // Does what it holds for up to `drain`, gives what is left work(false), and ends its thread.
  void Stop(std::chrono::milliseconds drain);
  std::size_t Held() const;  // works handed over and not yet begun

 private:
  void Run(const std::function<void()>& on_start);

  const std::function<void()> on_done_;
  struct HeldWork {
    platform::LaterClubWork work;
    platform::HeldAnswer answer;  // the hold on its page's answer (none for work taken up)
    std::string owner;
  };

  const std::size_t most_held_;
  const int most_of_one_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<HeldWork> held_;
  std::map<std::string, int, std::less<>> of_owner_;  // works held or begun, by owner (those with any)
  std::atomic<std::size_t> owners_held_ = 0;          // their number, read by OwnerFull without the lock
  bool stopping_ = false;
  std::chrono::steady_clock::time_point drain_until_{};
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace host
