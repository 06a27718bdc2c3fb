// tests/platform/crypto/hash_gate_test.cpp: password hashes run on the gate's own threads, a place
// per usable processor below the pages' priority, while their callers wait without a turn; the
// keys (client addresses) take turns, each with a bounded backlog, and work whose client has gone
// is dropped unrun.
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
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/threads/idle_wait.h"
#include "platform/threads/short_slices.h"
#include "platform/threads/usable_processors.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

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

TEST(HashGateTest, ProcessGateHasAPlacePerProcessor) {
  EXPECT_EQ(PasswordHashGate().Places(), static_cast<unsigned>(std::max(1, UsableProcessors())));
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

// A gate of one place held by the test, so that what it runs next is the gate's choice alone.
class HeldGate {
 public:
  explicit HeldGate(unsigned backlog = HashGate::kBacklogPerKey, unsigned place_waiters = HashGate::kPlaceWaitersPerKey,
                    std::chrono::milliseconds place_wait = HashGate::kPlaceWait)
      : gate(1, backlog, place_waiters, place_wait) {
    holder_ = std::thread([this] { gate.Run([this] { holds_.Wait(); }); });
    EXPECT_TRUE(Eventually([this] { return gate.Inside() == 1; }));
  }
  ~HeldGate() { Let(); }
  // Lets the held place go and waits until everything queued is through.
  void Let() {
    holds_.Release();
    if (holder_.joinable()) holder_.join();
    EXPECT_TRUE(Eventually([this] { return gate.Waiting() == 0 && gate.Inside() == 0 && done == submitted; }));
  }
  // Queues work named `name` under `key` that notes its name when it runs; gives Submit's answer.
  bool Submit(const std::string& key, const std::string& name, HashTurn turn = HashTurn::kFirst,
              std::function<bool()> wanted = {}) {
    const bool queued = gate.Submit(
        this, key, turn,
        [this, name] {
          const std::lock_guard lock(mutex_);
          order_.push_back(name);
        },
        std::move(wanted),
        [this](HashOutcome outcome) {
          outcome == HashOutcome::kRan ? ++ran_ : outcome == HashOutcome::kUnwanted ? ++dropped_ : ++no_place_;
          ++done;
        });
    if (queued) ++submitted;
    return queued;
  }
  std::vector<std::string> Order() {
    const std::lock_guard lock(mutex_);
    return order_;
  }

  HashGate gate;
  std::atomic<int> submitted = 0;
  std::atomic<int> done = 0;
  std::atomic<int> ran_ = 0;
  std::atomic<int> dropped_ = 0;
  std::atomic<int> no_place_ = 0;

 private:
  Holds holds_;
  std::thread holder_;
  std::mutex mutex_;
  std::vector<std::string> order_;
};

// One address's burst does not stand before another's hash: the keys take turns, one hash each;
// a later turn's hashes (a flood's, from addresses that keep failing; a suspect id's, last) begin
// only when none of an earlier turn waits. As a table of arrivals and the order run.
TEST(HashGateTest, KeysTakeTurnsAndLaterTurnsWait) {
  constexpr HashTurn kFirst = HashTurn::kFirst;
  constexpr HashTurn kFlood = HashTurn::kAfterFirst;
  constexpr HashTurn kSuspect = HashTurn::kLast;
  const struct Case {
    const char* what;
    std::vector<std::tuple<std::string, std::string, HashTurn>> arrivals;  // key, name, turn
    std::vector<std::string> order;
  } cases[] = {
      {"a burst from one address and a member from another",
       {{"a", "a1", kFirst}, {"a", "a2", kFirst}, {"a", "a3", kFirst}, {"b", "member", kFirst}},
       {"a1", "member", "a2", "a3"}},
      {"three addresses in turn",
       {{"a", "a1", kFirst}, {"a", "a2", kFirst}, {"b", "b1", kFirst}, {"b", "b2", kFirst}, {"c", "c1", kFirst}},
       {"a1", "b1", "c1", "a2", "b2"}},
      {"suspect guesses of two addresses after a member behind one of them",
       {{"a", "a1?", kSuspect}, {"a", "a2?", kSuspect}, {"b", "b1?", kSuspect}, {"a", "member", kFirst}},
       {"member", "a1?", "b1?", "a2?"}},
      {"bursts from two addresses at once, then the owner from a third",
       {{"a", "a1", kFirst},
        {"a", "a2", kFirst},
        {"a", "a3", kFirst},
        {"b", "b1", kFirst},
        {"b", "b2", kFirst},
        {"c", "owner", kFirst}},
       {"a1", "b1", "owner", "a2", "b2", "a3"}},
      {"a flood from two addresses before the owner from a clean one, a suspect guess last",
       {{"a", "a1", kFlood}, {"b", "b1", kFlood}, {"a", "a?", kSuspect}, {"a", "a2", kFlood}, {"c", "owner", kFirst}},
       {"owner", "a1", "b1", "a2", "a?"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    HeldGate held;
    for (const auto& [key, name, turn] : each.arrivals) ASSERT_TRUE(held.Submit(key, name, turn));
    held.Let();
    EXPECT_EQ(held.Order(), each.order);
  }
}

// Each key holds at most its backlog of waiting hashes, later ones (none may wait for a place here)
// refused at once (nothing is called for them); other keys are not touched by one key's bound, and
// a key that drained takes work again. Work no longer wanted when its turn comes is not run, and
// its done hears so.
TEST(HashGateTest, ABacklogIsBoundedPerKeyAndWorkNoLongerWantedIsDropped) {
  HeldGate held(3, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(held.Submit("a", "a" + std::to_string(i)));
  EXPECT_FALSE(held.Submit("a", "a3")) << "past the key's backlog";
  EXPECT_FALSE(held.Submit("a", "a4", HashTurn::kLast)) << "suspect ones count too";
  EXPECT_EQ(held.gate.WaitingUnder("a"), 3u);
  EXPECT_TRUE(held.Submit("b", "gone", HashTurn::kFirst, [] { return false; }));
  EXPECT_TRUE(held.Submit("b", "b1", HashTurn::kFirst, [] { return true; }));
  held.Let();
  EXPECT_EQ(held.Order(), (std::vector<std::string>{"a0", "a1", "b1", "a2"})) << "the dropped one took b's first turn";
  EXPECT_EQ(held.dropped_, 1);
  EXPECT_EQ(held.ran_, 4);
  EXPECT_EQ(held.gate.WaitingUnder("a"), 0u);
  EXPECT_TRUE(held.gate.Submit(
      nullptr, "a", HashTurn::kFirst, [] {}, {}, [](HashOutcome) {}))
      << "a drained key takes work again";
}

// Past a key's backlog, members signing in at once behind one address wait for a place in its
// queue, in their order, and each is hashed when one frees; past the waiters' bound one more is
// refused at once. A wait that ends without a place drops its work unrun and tells its done so
// (the page answers "busy"), and the key's queue and other keys go on. Withdrawn, waiters go
// unrun and unanswered like queued work.
TEST(HashGateTest, PastTheBacklogAttemptsWaitForAPlaceForABoundedTime) {
  {
    SCOPED_TRACE("places free in time");
    HeldGate held(2, 3, std::chrono::minutes(10));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(held.Submit("a", "a" + std::to_string(i)));
    EXPECT_FALSE(held.Submit("a", "a5")) << "past the waiters' bound";
    EXPECT_EQ(held.gate.WaitingUnder("a"), 2u);
    EXPECT_EQ(held.gate.WaitingForPlace(), 3u);
    EXPECT_TRUE(held.Submit("b", "b0"));
    held.Let();
    EXPECT_EQ(held.Order(), (std::vector<std::string>{"a0", "b0", "a1", "a2", "a3", "a4"}));
    EXPECT_EQ(held.ran_, 6);
    EXPECT_EQ(held.no_place_, 0);
  }
  {
    SCOPED_TRACE("the wait ends first");
    HeldGate held(2, 3, 50ms);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(held.Submit("a", "a" + std::to_string(i)));
    std::this_thread::sleep_for(100ms);  // the waits end while the gate's one place is held
    held.Let();
    EXPECT_EQ(held.no_place_, 3);
    EXPECT_EQ(held.gate.WaitingForPlace(), 0u);
    EXPECT_EQ(held.Order(), (std::vector<std::string>{"a0", "a1"}));
    EXPECT_TRUE(held.Submit("a", "a5")) << "a key takes work again";
    EXPECT_TRUE(Eventually([&] { return held.done == held.submitted; }));
    EXPECT_EQ(held.Order(), (std::vector<std::string>{"a0", "a1", "a5"}));
    EXPECT_EQ(held.ran_, 3);
  }
  {
    SCOPED_TRACE("withdrawn");
    HeldGate held(1, 3, std::chrono::minutes(10));
    int stopping_server = 0;
    std::atomic<int> heard = 0;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(held.gate.Submit(
          &stopping_server, "a", HashTurn::kFirst, [] {}, {}, [&heard](HashOutcome) { ++heard; }));
    }
    EXPECT_EQ(held.gate.WaitingForPlace(), 2u);
    held.gate.Withdraw(&stopping_server);
    EXPECT_EQ(held.gate.WaitingForPlace(), 0u);
    EXPECT_EQ(held.gate.Waiting(), 0u);
    held.Let();
    EXPECT_EQ(heard, 0);
  }
}

// A server that stops withdraws what it handed over: its queued work goes unrun, without its done
// (what the work holds is let go at once), while the work of others stays queued.
TEST(HashGateTest, AWithdrawnOwnersQueuedWorkGoesUnrun) {
  HeldGate held;
  int stopping_server = 0;
  auto holds = std::make_shared<int>(0);
  std::atomic<int> heard = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(held.gate.Submit(
        &stopping_server, i == 1 ? "b" : "a", i == 2 ? HashTurn::kLast : HashTurn::kFirst, [holds] {}, {},
        [&heard](HashOutcome) { ++heard; }));
  }
  ASSERT_TRUE(held.Submit("a", "other's"));
  EXPECT_EQ(holds.use_count(), 4);
  held.gate.Withdraw(&stopping_server);
  EXPECT_EQ(holds.use_count(), 1) << "the withdrawn work still holds what it took";
  EXPECT_EQ(held.gate.Waiting(), 1u);
  held.Let();
  EXPECT_EQ(held.Order(), std::vector<std::string>{"other's"});
  EXPECT_EQ(heard, 0);
}

// A flood's hashes (of keys that failed three times) take at most the flood's places, a quarter
// fewer than all (one at least), so that the pages keep a processor that no hash holds; the hashes
// of clean addresses, bursts of one among them and of a key that failed twice, take the places
// left. Per number of places: the flood's work that runs at once, and the other work beside it.
TEST(HashGateTest, AFloodsHashesLeaveAQuarterOfThePlacesToTheRest) {
  const struct { unsigned places, flood; } shares[] = {{1, 1}, {2, 1}, {4, 3}, {8, 6}};
  for (const auto& share : shares) {
    SCOPED_TRACE(std::to_string(share.places) + " places");
    HashGate gate(share.places);
    EXPECT_EQ(gate.FloodPlaces(), share.flood);
    Holds holds;
    std::atomic<int> flood_inside = 0;
    std::atomic<int> ended = 0;
    const auto submit = [&](const std::string& key, HashTurn turn, std::atomic<int>* inside) {
      return gate.Submit(
          &holds, key, turn,
          [&holds, inside] {
            if (inside) ++*inside;
            holds.Wait();
          },
          {}, [&ended](HashOutcome) { ++ended; });
    };
    for (int key = 0; key < 3; ++key) {
      for (int i = 0; i < HashGate::kFloodAfterFailures; ++i) gate.Failed(AddressKey("192.0.2." + std::to_string(key)));
    }
    gate.Failed(AddressKey("members"));
    gate.Failed(AddressKey("members"));  // a typo twice is no flood
    int submitted = 0;
    for (unsigned i = 0; i < share.places + 2; ++i) {
      ASSERT_TRUE(submit("192.0.2." + std::to_string(i % 3), i % 2 ? HashTurn::kLast : HashTurn::kAfterFirst,
                         &flood_inside));
      ++submitted;
    }
    ASSERT_TRUE(Eventually([&] { return gate.Inside() == share.flood; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(flood_inside, static_cast<int>(share.flood)) << "the flood took more than its share";
    // Clean work (two from one address: a burst) takes the places left, ahead of the flood's.
    const unsigned left = share.places - share.flood;
    for (unsigned i = 0; i < left; ++i) {
      ASSERT_TRUE(submit(i == 0 ? "member" : "members", HashTurn::kFirst, nullptr));
      ++submitted;
    }
    EXPECT_TRUE(Eventually([&] { return gate.Inside() == share.places; }));
    EXPECT_EQ(flood_inside, static_cast<int>(share.flood));
    holds.Release();
    EXPECT_TRUE(Eventually([&] { return ended == submitted; }));
    EXPECT_EQ(flood_inside, static_cast<int>(share.places) + 2) << "every flood's hash ran in the end";
  }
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

  std::chrono::microseconds slice{};
  gate.Run([&] { slice = OwnSlice(); });
  bool supported = false;
  std::thread([&] { supported = AskShortSlices(); }).join();
  if (supported) {
    EXPECT_EQ(slice, kShortSlice) << "a page that wakes beside a hash waits for no long slice";
  }
}

}  // namespace
}  // namespace platform
