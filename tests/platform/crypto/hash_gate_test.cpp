// tests/platform/crypto/hash_gate_test.cpp: password hashes run on the gate's own threads, at most
// one fewer than the usable processors at once, while their callers wait without a turn.
//
// The test fills every place of a gate with work that waits for the test, so that a hash started
// meanwhile must wait in the queue (seen by the waiting count, not by timing); once a place frees
// it finishes. A caller's wait is an idle wait: its thread's listener hears it begin and end.
#include "platform/crypto/hash_gate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/threads/idle_wait.h"
#include "platform/threads/usable_processors.h"

namespace platform {
namespace {

// Waits until `done` holds, for at most ten seconds; gives whether it held.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

// Work that holds its place until the test lets it go.
class Holds {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    go_.wait(lock, [this] { return released_; });
  }
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    go_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable go_;
  bool released_ = false;
};

TEST(HashGateTest, ProcessGateLeavesAProcessorToPages) {
  EXPECT_EQ(PasswordHashGate().Places(), static_cast<unsigned>(std::max(1, UsableProcessors() - 1)));
}

TEST(HashGateTest, HashesBeyondThePlacesWaitUntilOneFrees) {
  HashGate& gate = PasswordHashGate();
  const std::string hash = HashPassword("Correct horse");  // made before the gate fills
  Holds holds;
  const std::function<void()> hold = [&holds] { holds.Wait(); };
  std::vector<std::thread> holders;
  for (unsigned i = 0; i < gate.Places(); ++i) holders.emplace_back([&] { gate.Run(hold); });
  ASSERT_TRUE(Eventually([&] { return gate.Inside() == gate.Places(); }));

  std::atomic<int> finished = 0;
  std::atomic<bool> verified = false;
  std::thread hashing([&] {
    HashPassword("Correct horse");
    ++finished;
  });
  std::thread verifying([&] {
    verified = VerifyPassword(hash, "Correct horse");
    ++finished;
  });
  const bool both_wait = Eventually([&] { return gate.Waiting() == 2 || finished > 0; });
  EXPECT_TRUE(both_wait);
  EXPECT_EQ(finished, 0) << "a hash ran while every place was taken";
  EXPECT_EQ(gate.Inside(), gate.Places());

  holds.Release();
  for (std::thread& holder : holders) holder.join();
  hashing.join();
  verifying.join();
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(verified);
  EXPECT_TRUE(Eventually([&] { return gate.Inside() == 0; }));
  EXPECT_EQ(gate.Waiting(), 0u);
}

// Hashes handed over under HashesAfterOthers (a suspect id's sign-ins) begin only when no other
// waits: a member's hash handed over after a burst of them runs first, and within each kind in
// arrival order. One place, held by the test, so the order is the gate's alone.
TEST(HashGateTest, SuspectHashesWaitBehindEveryOtherHash) {
  HashGate gate(1);
  Holds holds;
  const std::function<void()> hold = [&holds] { holds.Wait(); };
  std::thread holder([&] { gate.Run(hold); });
  ASSERT_TRUE(Eventually([&] { return gate.Inside() == 1; }));

  std::mutex order_mutex;
  std::vector<std::string> order;
  const auto hand_over = [&](std::string name, bool suspect) {
    return std::thread([&, name, suspect] {
      const HashesAfterOthers turn(suspect);
      const std::function<void()> work = [&, name] {
        const std::lock_guard lock(order_mutex);
        order.push_back(name);
      };
      gate.Run(work);
    });
  };
  std::vector<std::thread> callers;
  const struct {
    const char* name;
    bool suspect;
  } arrivals[] = {
      {"stranger 1", true}, {"stranger 2", true}, {"member", false}, {"stranger 3", true}, {"neighbour", false}};
  for (const auto& arrival : arrivals) {
    const unsigned before = gate.Waiting();
    callers.push_back(hand_over(arrival.name, arrival.suspect));
    ASSERT_TRUE(Eventually([&] { return gate.Waiting() == before + 1; }));  // queued in this order
  }
  holds.Release();
  holder.join();
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(order, (std::vector<std::string>{"member", "neighbour", "stranger 1", "stranger 2", "stranger 3"}));
  EXPECT_EQ(gate.Waiting(), 0u);
}

// Counts the idle waits its thread begins and ends.
class CountingListener : public IdleWaitListener {
 public:
  void BeginIdleWait() override { ++begun; }
  void EndIdleWait() override { ++ended; }
  int begun = 0;
  int ended = 0;
};

TEST(HashGateTest, ACallerWaitsIdleAndGetsWhatTheWorkThrew) {
  HashGate gate(1);
  CountingListener listener;
  SetIdleWaitListener(&listener);
  std::thread::id ran_on;
  int niceness = 0;
  gate.Run([&] {
    ran_on = std::this_thread::get_id();
    niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  });
  EXPECT_NE(ran_on, std::this_thread::get_id()) << "the work runs on the gate's thread";
  EXPECT_EQ(niceness, ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())) + 5) << "below the pages' threads";
  EXPECT_EQ(listener.begun, 1) << "the caller's page gives its turn away while it waits";
  EXPECT_EQ(listener.ended, 1);
  const std::string hash = HashPassword("Correct horse");
  EXPECT_TRUE(VerifyPassword(hash, "Correct horse"));
  EXPECT_FALSE(VerifyPassword(hash, "correct horse"));
  EXPECT_EQ(listener.begun, 4) << "so do the process's hashes";
  EXPECT_THROW(gate.Run([] { throw std::runtime_error("out of memory"); }), std::runtime_error);
  EXPECT_EQ(listener.ended, listener.begun);
  SetIdleWaitListener(nullptr);
}

}  // namespace
}  // namespace platform
