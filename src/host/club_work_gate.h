// src/host/club_work_gate.h: the turns of the club's own statements (mail template sections), apart
// from the pages' turns and from members' reports.
//
// A notice's query section is the club's configuration, run for a change that is already stored:
// it must neither wait behind members' reports nor be refused for them, and its mail must go out.
// Such runs give their page's turn back (the worker pool hands it to the next request meanwhile)
// and take a turn of this gate: at most `running` at once, so that slow templates cannot take
// every processor. A run that finds no turn waits for one until its deadline (the time it may
// run) or until its caller stops wanting it; a run whose deadline passes, or that holds a database
// lock, runs at once past the bound. So a run waits a bounded time and is never refused. Layer:
// host (Tessel).
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/threads/gated_work.h"

namespace host {

class ClubWorkGate {
 public:
  explicit ClubWorkGate(int running);
  ClubWorkGate(const ClubWorkGate&) = delete;
  ClubWorkGate& operator=(const ClubWorkGate&) = delete;

  // Takes a turn (kGranted, which obliges a Leave), or kNotWanted when the caller stopped wanting
  // the run while it waited.
  platform::GateAnswer Enter(const platform::GateRequest& request);
  void Leave();

  int Limit() const { return limit_; }
  int Running() const;  // runs holding a turn now, past the bound included

 private:
  const int limit_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  int running_ = 0;
};

}  // namespace host
