// tests/host/club_work_gate_test.cpp: the gate of the club's statements runs its bound at once, lets
// a run that finds no turn wait for a freed one, runs it past the bound once its deadline passes or
// when it holds a database lock, and ends a wait its caller no longer wants; it never refuses. The
// club's worker does the works handed over in their order on a thread of its own, bounds them,
// says when an owner holds his share, takes up an earlier run's works past its bound, and on a
// stop does what it holds for a while and tells the rest not to run; a page's answer waits for the
// work it handed over until the work lets it go or ends.
#include "host/club_work_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::GateAnswer;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Hands `work` over as a page that holds no answer would.
bool HandOver(host::ClubWorker& worker, platform::LaterClubWork& work, std::string_view owner) {
  platform::HeldAnswer none;
  return worker.HandOver(work, none, owner);
}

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

// A run without a deadline (the club's worker's) and a page's run wait for the one turn: the freed
// turn goes to the page's, whose wait is bounded, though it came later; the worker's run follows.
TEST(ClubWorkGate, AFreedTurnGoesToAPagesRunBeforeTheWorkersOwn) {
  host::ClubWorkGate gate(1);
  ASSERT_EQ(gate.Enter(Club(milliseconds(0))), GateAnswer::kGranted);
  platform::GateRequest patient = Club(milliseconds(0));
  patient.deadline = Clock::time_point::max();
  std::future<GateAnswer> worker = std::async(std::launch::async, [&] { return gate.Enter(patient); });
  std::this_thread::sleep_for(milliseconds(50));  // the worker's run waits first
  std::future<GateAnswer> page =
      std::async(std::launch::async, [&gate] { return gate.Enter(Club(milliseconds(60000))); });
  std::this_thread::sleep_for(milliseconds(50));
  gate.Leave();
  ASSERT_EQ(page.wait_for(milliseconds(10000)), std::future_status::ready) << "the page's run did not take the turn";
  EXPECT_EQ(worker.wait_for(milliseconds(200)), std::future_status::timeout) << "the worker's run took it beside";
  gate.Leave();
  ASSERT_EQ(worker.wait_for(milliseconds(10000)), std::future_status::ready);
  EXPECT_EQ(worker.get(), GateAnswer::kGranted);
  EXPECT_EQ(gate.Running(), 1);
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
    return [&, n](bool run, platform::HeldAnswer&) {
      while (n == 0 && !release) std::this_thread::sleep_for(milliseconds(1));
      std::lock_guard lock(mutex);
      if (run && std::this_thread::get_id() == worker_thread) done.push_back(n);
    };
  };
  platform::LaterClubWork first = work(0);
  ASSERT_TRUE(HandOver(worker, first, "anna"));
  while (worker.Held() != 0) std::this_thread::sleep_for(milliseconds(1));  // the first has begun
  for (int n = 1; n <= 3; ++n) {
    platform::LaterClubWork next = work(n);
    ASSERT_TRUE(HandOver(worker, next, n % 2 == 0 ? "anna" : "otto"));
    EXPECT_FALSE(next) << "the work was not taken from the caller";
  }
  platform::LaterClubWork beyond = work(4);
  EXPECT_FALSE(HandOver(worker, beyond, "otto")) << "it took a work past its bound";
  EXPECT_TRUE(beyond) << "a work it did not take was taken from the caller";
  release = true;
  worker.Stop(std::chrono::seconds(10));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
}

// An owner with its share of works held or begun is full, and no longer once one of them ended;
// each end is told to the pool.
TEST(ClubWorker, AnOwnerIsFullWhileItsShareIsHeldOrBegun) {
  std::atomic<bool> release{false};
  std::atomic<int> ended{0};
  host::ClubWorker worker(10, 1, {}, [&] { ++ended; });
  platform::LaterClubWork slow = [&](bool, platform::HeldAnswer&) {
    while (!release) std::this_thread::sleep_for(milliseconds(1));
  };
  ASSERT_TRUE(HandOver(worker, slow, "anna"));
  EXPECT_TRUE(worker.OwnerFull("anna"));
  EXPECT_FALSE(worker.OwnerFull("otto"));
  release = true;
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (ended == 0 && Clock::now() < until) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(worker.OwnerFull("anna"));
}

// On a stop the worker does what it holds until its drain time has passed; each work left then is
// told not to run (its notice stays in the queue folder for the next start), none is dropped;
// after the stop it takes nothing.
TEST(ClubWorker, AStopDoesTheHeldWorksForAWhileAndTellsTheRestNotToRun) {
  host::ClubWorker worker(10, 10, {});
  std::mutex mutex;
  std::vector<std::pair<int, bool>> told;  // each work's number and whether it was told to run
  for (int n = 0; n < 3; ++n) {
    platform::LaterClubWork work = [&, n](bool run, platform::HeldAnswer&) {
      if (n == 0) std::this_thread::sleep_for(milliseconds(300));  // outlasts the drain time
      std::lock_guard lock(mutex);
      told.emplace_back(n, run);
    };
    ASSERT_TRUE(HandOver(worker, work, "anna"));
  }
  worker.Stop(milliseconds(100));
  EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}}));
  platform::LaterClubWork late = [](bool, platform::HeldAnswer&) {};
  EXPECT_FALSE(HandOver(worker, late, "anna"));
}

// The answer of a page that handed a work over, as the host holds it (AnswerHolds around the
// page's run, the hold taken afterwards), and whether it went.
struct PageAnswer {
  std::shared_ptr<platform::AnswerHold> hold;
  std::atomic<bool> went{false};

  bool HandOver(host::ClubWorker& worker, platform::LaterClubWork& work) {
    platform::AnswerHolds holds;
    bool taken = false;
    {
      platform::HeldAnswer answer = platform::HoldAnswer();
      taken = worker.HandOver(work, answer, "anna");
    }
    hold = holds.Take();
    if (hold == nullptr || !hold->WhenFree([this] { went = true; })) went = true;
    return taken;
  }
};

bool Eventually(const std::atomic<bool>& flag) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (!flag && Clock::now() < until) std::this_thread::sleep_for(milliseconds(1));
  return flag;
}

// A page's answer waits for the work it handed over: it goes when the work lets it go (before the
// work ends), when a work that does not let it go ends, and when a stop tells the work not to run;
// a work the worker does not take holds nothing.
TEST(ClubWorker, APagesAnswerGoesOnceItsWorkLetsItGoOrEnds) {
  std::atomic<bool> let_go{false};
  std::atomic<bool> end_first{false};
  std::atomic<bool> second_ran{false};
  {
    host::ClubWorker worker(1, 10, {});
    PageAnswer first;
    PageAnswer second;
    platform::LaterClubWork composing = [&](bool, platform::HeldAnswer& answer) {
      while (!let_go) std::this_thread::sleep_for(milliseconds(1));
      answer.LetGo();
      while (!end_first) std::this_thread::sleep_for(milliseconds(1));
    };
    platform::LaterClubWork silent = [&](bool run, platform::HeldAnswer&) { second_ran = run; };
    ASSERT_TRUE(first.HandOver(worker, composing));
    while (worker.Held() != 0) std::this_thread::sleep_for(milliseconds(1));  // the first has begun
    ASSERT_TRUE(second.HandOver(worker, silent));
    PageAnswer refused;
    platform::LaterClubWork beyond = [](bool, platform::HeldAnswer&) {};
    EXPECT_FALSE(refused.HandOver(worker, beyond)) << "it took a work past its bound";
    EXPECT_TRUE(refused.went) << "a work not taken holds its page's answer";
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(first.went) << "the answer went before its work let it go";
    let_go = true;
    EXPECT_TRUE(Eventually(first.went));
    EXPECT_FALSE(second.went) << "the answer went before its work began";
    end_first = true;
    EXPECT_TRUE(Eventually(second.went));
    EXPECT_TRUE(second_ran);
  }
  host::ClubWorker worker(10, 10, {});
  std::atomic<bool> release{false};
  PageAnswer blocking;
  PageAnswer left;
  platform::LaterClubWork slow = [&](bool, platform::HeldAnswer&) {
    while (!release) std::this_thread::sleep_for(milliseconds(1));
  };
  std::atomic<bool> told_to_run{true};
  platform::LaterClubWork stays = [&](bool run, platform::HeldAnswer&) { told_to_run = run; };
  ASSERT_TRUE(blocking.HandOver(worker, slow));
  ASSERT_TRUE(left.HandOver(worker, stays));
  std::thread stopping([&] { worker.Stop(milliseconds(0)); });
  std::this_thread::sleep_for(milliseconds(20));
  release = true;
  stopping.join();
  EXPECT_FALSE(told_to_run);
  EXPECT_TRUE(blocking.went);
  EXPECT_TRUE(left.went) << "the answer of a work left at a stop stayed held";
}

// What an earlier run of the server left is taken up past the bound of works held, in its order,
// and the pages' hand-overs find the worker full meanwhile.
TEST(ClubWorker, WorkTakenUpAtTheStartRunsPastTheBoundInItsOrder) {
  std::atomic<bool> release{false};
  std::mutex mutex;
  std::vector<int> ran;
  host::ClubWorker worker(1, 10, {});
  for (int n = 0; n < 3; ++n) {
    worker.TakeUp([&, n](bool run, platform::HeldAnswer&) {
      while (n == 0 && !release) std::this_thread::sleep_for(milliseconds(1));
      std::lock_guard lock(mutex);
      if (run) ran.push_back(n);
    });
  }
  EXPECT_FALSE(worker.HasRoom());
  platform::LaterClubWork page = [](bool, platform::HeldAnswer&) {};
  EXPECT_FALSE(HandOver(worker, page, "anna")) << "a page's work past the bound";
  release = true;
  worker.Stop(std::chrono::seconds(10));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

// Pages of many owners hand works over at once, each owner's page waiting a moment while its share
// is full, while the worker runs them and others read its counts: every work runs once, in its
// owner's order, and the counts end at nothing.
TEST(ClubWorker, PagesOfManyOwnersHandingOverAtOnceHaveEachWorkRunOnce) {
  constexpr int kOwners = 8;
  constexpr int kEach = 40;
  host::ClubWorker worker(1000, 2, {});
  std::mutex mutex;
  std::vector<std::vector<int>> ran(kOwners);
  std::atomic<bool> handing{true};
  std::thread reader([&] {
    while (handing) {
      (void)worker.Held();
      (void)worker.OwnerFull("owner 0");
    }
  });
  std::vector<std::thread> pages;
  for (int o = 0; o < kOwners; ++o) {
    pages.emplace_back([&, o] {
      const std::string owner = "owner " + std::to_string(o);
      for (int n = 0; n < kEach; ++n) {
        if (worker.OwnerFull(owner)) std::this_thread::sleep_for(milliseconds(1));  // as a held page would
        platform::LaterClubWork work = [&, o, n](bool run, platform::HeldAnswer&) {
          std::lock_guard lock(mutex);
          if (run) ran[static_cast<std::size_t>(o)].push_back(n);
        };
        ASSERT_TRUE(HandOver(worker, work, owner));
      }
    });
  }
  for (std::thread& page : pages) page.join();
  handing = false;
  reader.join();
  worker.Stop(std::chrono::seconds(60));
  std::vector<int> in_order(kEach);
  for (int n = 0; n < kEach; ++n) in_order[static_cast<std::size_t>(n)] = n;
  for (int o = 0; o < kOwners; ++o) EXPECT_EQ(ran[static_cast<std::size_t>(o)], in_order) << "owner " << o;
  EXPECT_EQ(worker.Held(), 0u);
  EXPECT_FALSE(worker.OwnerFull("owner 0"));
}

}  // namespace
