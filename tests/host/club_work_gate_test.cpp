// tests/host/club_work_gate_test.cpp: the gate of the club's statements runs its bound at once, lets
// a run that finds no turn wait for a freed one, runs it past the bound once its deadline passes or
// when it holds a database lock, and ends a wait its caller no longer wants; it never refuses. The
// club's worker does the works handed over in their order on a thread of its own, bounds them,
// lets an owner's page wait for its share, and on a stop does what it holds for a while and hands
// the rest over to be kept.
#include "host/club_work_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::GateAnswer;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

platform::GateRequest Club(milliseconds wait, const std::function<bool()>* wanted = nullptr, bool holds_lock = false) {
  return platform::GateRequest{"member", Clock::now() + wait, wanted, holds_lock, platform::GateKind::kClub};
}

TEST(ClubWorkGate, AFullGateMakesARunWaitABoundedTimeAndNeverRefusesIt) {
  const std::function<bool()> gone = [] { return false; };
  const struct {
    const char* name;
    platform::GateRequest request;
    GateAnswer answer;
    int running;  // runs holding a turn after the answer, the one in the gate's bound included
  } rows[] = {
      {"its deadline passes: it runs past the bound", Club(milliseconds(100)), GateAnswer::kGranted, 2},
      {"it holds a database lock: it runs at once", Club(milliseconds(60000), nullptr, true), GateAnswer::kGranted, 2},
      {"its caller went: it ends", Club(milliseconds(60000), &gone), GateAnswer::kNotWanted, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    host::ClubWorkGate gate(1);
    ASSERT_EQ(gate.Enter(Club(milliseconds(0))), GateAnswer::kGranted);
    EXPECT_EQ(gate.Enter(row.request), row.answer);
    EXPECT_EQ(gate.Running(), row.running);
  }
}

TEST(ClubWorkGate, AFreedTurnGoesToTheWaitingRun) {
  host::ClubWorkGate gate(2);
  ASSERT_EQ(gate.Enter(Club(milliseconds(0))), GateAnswer::kGranted);
  ASSERT_EQ(gate.Enter(Club(milliseconds(0))), GateAnswer::kGranted);
  std::future<GateAnswer> waiting =
      std::async(std::launch::async, [&gate] { return gate.Enter(Club(milliseconds(60000))); });
  EXPECT_EQ(waiting.wait_for(milliseconds(200)), std::future_status::timeout) << "it took a turn of a full gate";
  gate.Leave();
  ASSERT_EQ(waiting.wait_for(milliseconds(10000)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), GateAnswer::kGranted);
  EXPECT_EQ(gate.Running(), 2);
}

// Works handed over run on the worker's own thread in the order handed over; past its bound it
// takes none (the page does the work itself).
TEST(ClubWorker, DoesTheWorksHandedOverInTheirOrderOnItsOwnThreadWithinItsBound) {
  std::mutex mutex;
  std::vector<int> done;
  std::atomic<bool> release{false};
  std::thread::id worker_thread;
  host::ClubWorker worker(3, 10, [&] { worker_thread = std::this_thread::get_id(); });
  const auto work = [&](int n) -> platform::LaterClubWork {
    return [&, n](bool run) {
      while (n == 0 && !release) std::this_thread::sleep_for(milliseconds(1));
      std::lock_guard lock(mutex);
      if (run && std::this_thread::get_id() == worker_thread) done.push_back(n);
    };
  };
  platform::LaterClubWork first = work(0);
  ASSERT_TRUE(worker.HandOver(first, "anna"));
  while (worker.Held() != 0) std::this_thread::sleep_for(milliseconds(1));  // the first has begun
  for (int n = 1; n <= 3; ++n) {
    platform::LaterClubWork next = work(n);
    ASSERT_TRUE(worker.HandOver(next, n % 2 == 0 ? "anna" : "otto"));
    EXPECT_FALSE(next) << "the work was not taken from the caller";
  }
  platform::LaterClubWork beyond = work(4);
  EXPECT_FALSE(worker.HandOver(beyond, "otto")) << "it took a work past its bound";
  EXPECT_TRUE(beyond) << "a work it did not take was taken from the caller";
  release = true;
  worker.Stop(std::chrono::seconds(10));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
}

// An owner with its share of works held or begun is full; a wait for it ends as soon as one of
// them ends, or at its time when none does.
TEST(ClubWorker, AnOwnersPageWaitsForItsShareABoundedTime) {
  std::atomic<bool> release{false};
  host::ClubWorker worker(10, 1, {});
  platform::LaterClubWork slow = [&](bool) {
    while (!release) std::this_thread::sleep_for(milliseconds(1));
  };
  ASSERT_TRUE(worker.HandOver(slow, "anna"));
  EXPECT_TRUE(worker.OwnerFull("anna"));
  EXPECT_FALSE(worker.OwnerFull("otto"));
  const auto start = Clock::now();
  worker.WaitForOwner("anna", Clock::now() + milliseconds(200));
  EXPECT_GE(Clock::now() - start, milliseconds(200)) << "the wait ended while the owner's work went on";
  std::future<void> waiting =
      std::async(std::launch::async, [&] { worker.WaitForOwner("anna", Clock::now() + std::chrono::seconds(60)); });
  EXPECT_EQ(waiting.wait_for(milliseconds(100)), std::future_status::timeout);
  release = true;
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "its work ended, the wait not";
  EXPECT_FALSE(worker.OwnerFull("anna"));
}

// On a stop the worker does what it holds until its drain time has passed; each work left then is
// told not to run (its notice is kept), none is dropped; after the stop it takes nothing.
TEST(ClubWorker, AStopDoesTheHeldWorksForAWhileAndHandsTheRestOverToBeKept) {
  host::ClubWorker worker(10, 10, {});
  std::mutex mutex;
  std::vector<std::pair<int, bool>> told;  // each work's number and whether it was told to run
  for (int n = 0; n < 3; ++n) {
    platform::LaterClubWork work = [&, n](bool run) {
      if (n == 0) std::this_thread::sleep_for(milliseconds(300));  // outlasts the drain time
      std::lock_guard lock(mutex);
      told.emplace_back(n, run);
    };
    ASSERT_TRUE(worker.HandOver(work, "anna"));
  }
  worker.Stop(milliseconds(100));
  EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}}));
  platform::LaterClubWork late = [](bool) {};
  EXPECT_FALSE(worker.HandOver(late, "anna"));
}

}  // namespace
