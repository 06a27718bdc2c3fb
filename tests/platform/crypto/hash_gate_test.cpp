// tests/platform/crypto/hash_gate_test.cpp: at most max(2, cores) password hashes run at once.
//
// The test takes every place of the process's gate itself, so that a hash started meanwhile must
// wait in the gate (seen by its waiting count, not by timing); once a place frees it finishes.
#include "platform/crypto/hash_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/crypto/crypto.h"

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

TEST(HashGateTest, ProcessGateHoldsOnePlacePerCoreAndAtLeastTwo) {
  EXPECT_EQ(PasswordHashGate().Places(), std::max(2u, std::thread::hardware_concurrency()));
}

TEST(HashGateTest, HashesBeyondThePlacesWaitUntilOneFrees) {
  HashGate& gate = PasswordHashGate();
  const std::string hash = HashPassword("Correct horse");  // made before the gate fills
  for (unsigned i = 0; i < gate.Places(); ++i) gate.Enter();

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

  gate.Leave();  // one place frees: the two waiting hashes take it in turn
  hashing.join();
  verifying.join();
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(verified);
  for (unsigned i = 1; i < gate.Places(); ++i) gate.Leave();
  EXPECT_EQ(gate.Inside(), 0u);
  EXPECT_EQ(gate.Waiting(), 0u);
}

}  // namespace
}  // namespace platform
