// tests/host/club_work_gate_test.cpp: the gate of the club's statements runs its bound at once, lets
// a run that finds no turn wait for a freed one, runs it past the bound once its deadline passes or
// when it holds a database lock, and ends a wait its caller no longer wants; it never refuses.
#include "host/club_work_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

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

}  // namespace
