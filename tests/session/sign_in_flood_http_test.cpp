// tests/session/sign_in_flood_http_test.cpp: a guessing flood from many addresses, over real
// sockets against the real host, stalls no other page: while kept-alive connections from 8 and
// from 32 addresses post wrong passwords, and while clients that give up after 0.3 s post them
// anew, a signed-in member's home page and a visitor's sign-in page are answered promptly and the
// owner of the attacked id signs in from a clean address within a second and a few hashes; after
// the flood the hash queue drains at once (a post whose client has gone is not hashed) and the
// connections are given back. The hash gate runs on two pinned processors, as on a small server,
// so that the flood's hashes outrun it.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/hash_gate.h"
#include "support/guessing_flood.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::Browser;

constexpr const char* kOwnerPassword = "Cub Pilot 5";
constexpr const char* kReaderPassword = "Glider Tow 6";
// A page answered promptly beside the flood: far below the seconds a page waited behind the
// flood's hashes, far above a page's own time in a sanitized build.
constexpr auto kPrompt = 1500ms;

// The wait of one page beside the flood: answered within kPrompt, or, on a machine so loaded that
// a page's own time passes it, while the gate ran fewer hashes than a page behind them would have
// waited for (which the load slows as much as the page).
class PageWait {
 public:
  explicit PageWait(const platform::HashGate& gate)
      : gate_(gate), start_(Clock::now()), hashed_(gate.Hashed()), waiting_(gate.Waiting()) {}
  // The page waited for fewer than `most_hashes` of the gate's hashes, or no longer than `limit`.
  void ExpectWaitedFewer(const char* what, std::uint64_t most_hashes, Clock::duration limit = kPrompt) const {
    const Clock::duration waited = Clock::now() - start_;
    const std::uint64_t hashed = gate_.Hashed() - hashed_;
    EXPECT_TRUE(waited < limit || hashed < most_hashes)
        << what << ": waited " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms while "
        << hashed << " hashes ran (" << waiting_ << " waited when it was asked)";
  }
  // A page that hashes nothing did not wait behind the hashes queued when it was asked.
  void ExpectNotBehindTheQueue(const char* what) const { ExpectWaitedFewer(what, std::max(waiting_, 1u)); }
  unsigned WaitingWhenAsked() const { return waiting_; }

 private:
  const platform::HashGate& gate_;
  const Clock::time_point start_;
  const std::uint64_t hashed_;
  const unsigned waiting_;
};

// The process's hash gate made on two processors (the first two the process may use), before any
// hash: its threads keep them; the test's other threads do not.
void PinHashGateToTwoProcessors() {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
  platform::PasswordHashGate();
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
}

// The process's open sockets (the database handles that each thread keeps open are not counted).
int OpenSockets() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:")) ++count;
  }
  return count;
}

class SignInFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    PinHashGateToTwoProcessors();
    testing_support::AddUser(site_, {.login_id = "m05", .password = kOwnerPassword});
    testing_support::AddUser(site_, {.login_id = "m06", .password = kReaderPassword});
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "flood",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "logout.asp"});
    reader_ = std::make_unique<Browser>(served_->Port(), "127.0.0.3");
    ASSERT_EQ(testing_support::SignIn(*reader_, "m06", kReaderPassword).Header("Location"), "home.asp?origin=login");
  }
  // A member's home page, a visitor's sign-in page and the owner's sign-in from a clean address,
  // each answered promptly while the flood goes on; then, once it stops, the queue drains and the
  // connections are given back.
  void EveryoneIsServedThrough(const testing_support::FloodShape& flood) {
    const int sockets_before = OpenSockets();
    testing_support::GuessingFlood guesses(served_->Port(), flood, "127.0.1.");
    platform::HashGate& gate = platform::PasswordHashGate();
    const auto backlog_by = Clock::now() + 60s;
    // The backlog as it was seen: the early-closing flood's queue may empty again at once.
    unsigned backlog = 0;
    while ((backlog = gate.Waiting()) < 2 * gate.Places() && Clock::now() < backlog_by) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(backlog, 2 * gate.Places()) << "the flood keeps the hash gate busy";
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const PageWait home_wait(gate);
      const testing_support::HttpReply home = reader_->Get("/home.asp");
      home_wait.ExpectNotBehindTheQueue("the member's home page");
      EXPECT_EQ(home.status, 200);
      EXPECT_TRUE(home.body.starts_with("<!DOCTYPE html>"));

      Browser visitor(served_->Port(), "127.0.0.4");
      const PageWait page_wait(gate);
      const testing_support::HttpReply page = visitor.Get("/default.asp");
      page_wait.ExpectNotBehindTheQueue("the visitor's sign-in page");
      EXPECT_TRUE(page.body.starts_with("<!DOCTYPE html>"));

      Browser owner(served_->Port(), "127.0.0.5");
      const PageWait sign_in_wait(gate);
      EXPECT_EQ(testing_support::SignIn(owner, "m05", kOwnerPassword).Header("Location"), "home.asp?origin=login");
      // The owner's hash waits one turn of each flooding address at most, behind those running
      // (on a shared machine a hash may take twice its time); on a machine so loaded that the
      // sign-in takes longer, the others' hashes go on meanwhile, but not half the queue.
      sign_in_wait.ExpectWaitedFewer("the owner's sign-in",
                                     std::max<std::uint64_t>(flood.addresses + gate.Places() + 2,
                                                             sign_in_wait.WaitingWhenAsked() / 2),
                                     kPrompt + 1s + 100ms * flood.addresses);
    }
    EXPECT_GT(guesses.Posts(), flood.addresses * flood.clients_per_address) << "the flood went on meanwhile";
    const unsigned waiting_at_stop = gate.Waiting();
    const std::uint64_t hashed_at_stop = gate.Hashed();
    guesses.Stop();
    // The posts of the clients that have gone are not hashed: the queue is through with only the
    // hashes that ran when they went (and a few of clients going then), not most of those queued.
    // The minutes are only a broken run's safety net.
    const auto drained_by = Clock::now() + 60s;
    while (gate.Waiting() > 0 && Clock::now() < drained_by) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(gate.Waiting(), 0u) << "the hashes of clients that went are still queued";
    EXPECT_LT(gate.Hashed() - hashed_at_stop,
              std::max<std::uint64_t>(2 * gate.Places() + flood.addresses, waiting_at_stop / 2))
        << "the hashes of clients that went were run, of " << waiting_at_stop << " queued";
    const auto given_back_by = Clock::now() + 60s;
    while (OpenSockets() > sockets_before + 4 && Clock::now() < given_back_by) std::this_thread::sleep_for(50ms);
    EXPECT_LE(OpenSockets(), sockets_before + 4) << "connections kept after the flood";
    const PageWait after_wait(gate);
    EXPECT_EQ(reader_->Get("/home.asp").status, 200);
    after_wait.ExpectWaitedFewer("the member's home page after the flood", 1);
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<Browser> reader_;
};

TEST_F(SignInFlood, KeptAliveGuessesFromEightAddresses) {
  EveryoneIsServedThrough({"8 addresses", 8, 16, 2000ms, true});
}

TEST_F(SignInFlood, KeptAliveGuessesFromThirtyTwoAddresses) {
  EveryoneIsServedThrough({"32 addresses", 32, 4, 2000ms, true});
}

TEST_F(SignInFlood, GuessesOfClientsThatGiveUpEarly) {
  EveryoneIsServedThrough({"early-closing", 32, 3, 300ms, false});
}

}  // namespace
