// tests/host/user_query_gate_test.cpp: the gate of users' statements runs at most its bound at
// once and one login's share, lets a login's next run wait and refuses those beyond (it is full), hands a
// freed turn to the login that ran least recently, ends a wait at its deadline or when it is no
// longer wanted, lets a run that holds a database lock in at once, and sizes itself to the pool.
#include "host/user_query_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::GateAnswer;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

platform::GateRequest For(std::string_view owner, milliseconds wait = milliseconds(10000)) {
  return platform::GateRequest{owner, Clock::now() + wait, nullptr, false};
}

// A run of `owner` entering on a thread of its own; its answer once the gate gave one.
std::future<GateAnswer> EnterAside(host::UserQueryGate& gate, std::string owner) {
  return std::async(std::launch::async, [&gate, owner] { return gate.Enter(For(owner)); });
}

void WaitForWaiters(const host::UserQueryGate& gate, int count) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (gate.Waiting() != count && Clock::now() < until) std::this_thread::sleep_for(milliseconds(1));
  ASSERT_EQ(gate.Waiting(), count);
}

bool Answered(std::future<GateAnswer>& answer) {
  return answer.wait_for(milliseconds(10000)) == std::future_status::ready;
}

TEST(UserQueryGate, OneLoginRunsItsShareLetsOneMoreWaitAndIsRefusedBeyondWhileAnotherLoginRuns) {
  host::UserQueryGate gate({.running = 2, .per_login = 1, .waiting = 4});
  ASSERT_EQ(gate.Enter(For("a")), GateAnswer::kGranted);
  std::future<GateAnswer> second = EnterAside(gate, "a");
  WaitForWaiters(gate, 1);
  EXPECT_TRUE(gate.Full("a"));
  EXPECT_FALSE(gate.Full("b"));
  EXPECT_EQ(gate.Enter(For("a")), GateAnswer::kBusy) << "a login's third run at once";
  EXPECT_EQ(gate.Enter(For("b")), GateAnswer::kGranted) << "another login, a turn free";
  EXPECT_EQ(gate.Running(), 2);
  gate.Leave("a");
  ASSERT_TRUE(Answered(second));
  EXPECT_EQ(second.get(), GateAnswer::kGranted);
  EXPECT_FALSE(gate.Full("a")) << "its waiting run took the turn";
  gate.Leave("a");
  gate.Leave("b");
  EXPECT_EQ(gate.Running(), 0);
}

TEST(UserQueryGate, AFreedTurnGoesToTheLoginThatRanLeastRecentlyAndWaitersNeverPassTheRoom) {
  host::UserQueryGate gate({.running = 1, .per_login = 1, .waiting = 2});
  ASSERT_EQ(gate.Enter(For("a")), GateAnswer::kGranted);
  std::future<GateAnswer> a_again = EnterAside(gate, "a");  // waits first
  WaitForWaiters(gate, 1);
  std::future<GateAnswer> b = EnterAside(gate, "b");
  WaitForWaiters(gate, 2);
  EXPECT_EQ(gate.Enter(For("c")), GateAnswer::kBusy) << "the waiting room is full";
  gate.Leave("a");
  ASSERT_TRUE(Answered(b));
  EXPECT_EQ(b.get(), GateAnswer::kGranted);
  EXPECT_EQ(a_again.wait_for(milliseconds(50)), std::future_status::timeout) << "a ran last and waits on";
  gate.Leave("b");
  ASSERT_TRUE(Answered(a_again));
  EXPECT_EQ(a_again.get(), GateAnswer::kGranted);
  gate.Leave("a");
}

TEST(UserQueryGate, AWaitEndsAtItsDeadlineOrWhenItIsNoLongerWanted) {
  struct Case {
    const char* what;
    milliseconds wait;
    bool wanted;
    GateAnswer answer;
  };
  for (const Case c : {Case{"deadline", milliseconds(200), true, GateAnswer::kBusy},
                       Case{"left", milliseconds(10000), false, GateAnswer::kNotWanted}}) {
    host::UserQueryGate gate({.running = 1, .per_login = 1, .waiting = 4});
    ASSERT_EQ(gate.Enter(For("a")), GateAnswer::kGranted);
    const std::function<bool()> wanted = [&c] { return c.wanted; };
    const auto start = Clock::now();
    EXPECT_EQ(gate.Enter({"b", start + c.wait, &wanted, false}), c.answer) << c.what;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << c.what;
    EXPECT_EQ(gate.Waiting(), 0) << c.what;
    gate.Leave("a");
    EXPECT_EQ(gate.Enter(For("b")), GateAnswer::kGranted) << c.what << ": the gave-up wait left nothing behind";
    gate.Leave("b");
  }
}

TEST(UserQueryGate, ARunHoldingADatabaseLockRunsAtOncePastEveryBound) {
  host::UserQueryGate gate({.running = 1, .per_login = 1, .waiting = 1});
  ASSERT_EQ(gate.Enter(For("a")), GateAnswer::kGranted);
  EXPECT_EQ(gate.Enter({"a", Clock::now(), nullptr, true}), GateAnswer::kGranted);
  EXPECT_EQ(gate.Running(), 2);
  gate.Leave("a");
  gate.Leave("a");
  EXPECT_EQ(gate.Enter(For("a")), GateAnswer::kGranted);
  gate.Leave("a");
}

// Runs and their waits hold at most half the threads that the page turns leave.
TEST(UserQueryGate, LimitsFollowThePoolAndTheSettings) {
  struct Case {
    int threads, run_limit, running, per_login;
    host::UserQueryLimits expected;
  };
  for (const Case c : {Case{16, 3, 1, 0, {1, 1, 5}}, Case{16, 3, 3, 2, {3, 2, 3}}, Case{16, 3, 50, 50, {5, 5, 1}},
                       Case{4, 4, 1, 1, {1, 1, 1}}, Case{30, 16, 4, 0, {4, 1, 3}}}) {
    const host::UserQueryLimits limits =
        host::UserQueryLimitsFor(c.threads, c.run_limit, c.running, c.per_login, std::chrono::seconds(2));
    EXPECT_EQ(limits.running, c.expected.running) << c.threads << "/" << c.run_limit;
    EXPECT_EQ(limits.per_login, c.expected.per_login) << c.threads << "/" << c.run_limit;
    EXPECT_EQ(limits.waiting, c.expected.waiting) << c.threads << "/" << c.run_limit;
    EXPECT_EQ(limits.page_wait, std::chrono::seconds(2));
  }
}

}  // namespace
