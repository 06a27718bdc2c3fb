// tests/host/worker_pool_test.cpp: the worker pool hands a job to the worker idle last, queues
// what finds none in arrival order (the page of the network and client that held the turns least
// lately first), keeps the last free turn from the page kinds that hold turns long, runs what is
// queued before it ends, lets only its run limit
// of jobs run at once, lets a job that waits without working or runs a user's statement give its
// turn away, runs answers without a page before queued pages, lets a page of a reading thread
// take a free turn past pages that wait for a worker, and makes users' statements give way while
// pages want the processors.
#include "host/worker_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/page_object.h"
#include "platform/threads/gated_work.h"
#include "platform/threads/idle_wait.h"
#include "platform/threads/short_slices.h"
#include "platform/threads/usable_processors.h"

namespace {

using std::chrono::milliseconds;

// Page classes that only stand for their kinds.
class Kind final : public host::PageClass {
 public:
  std::unique_ptr<host::PageObject> Create() const override { return nullptr; }
  host::CrossSiteMark CrossSite() const override { return {}; }
  bool MayWait() const override { return false; }
};
const Kind kPage, kBooking, kHome, kPwReset, kDefault;

void WaitUntilIdle(const host::WorkerPool& pool, int count) {
  while (pool.IdleCount() != count) std::this_thread::sleep_for(milliseconds(1));
}

// Waits up to 10 s for `done`; false when it did not come (the test fails instead of hanging).
bool Eventually(const std::atomic<bool>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(1));
  return done;
}

// Submits `jobs` short jobs and waits for them; the most that ran at once.
int MostAtOnce(host::WorkerPool& pool, int jobs) {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < jobs; ++i) {
    pool.Submit([&] {
      const int now = ++inside;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(milliseconds(1));
      --inside;
      ++finished;
    });
  }
  while (finished != jobs) std::this_thread::sleep_for(milliseconds(1));
  return most;
}

// A worker keeps the system's slice: the reading threads, which ask short ones, take their
// processor from its page when a request comes (where the system has slices per thread).
TEST(WorkerPool, AWorkerKeepsTheSystemsSlice) {
  std::chrono::microseconds slice{-1};
  std::atomic<bool> done = false;
  {
    host::WorkerPool pool(2);
    pool.Submit([&] {
      slice = platform::OwnSlice();
      done = true;
    });
    ASSERT_TRUE(Eventually(done));
  }
  bool supported = false;
  std::thread([&] { supported = platform::AskShortSlices(); }).join();
  if (!supported) GTEST_SKIP() << "this system's scheduler has no slices per thread";
  EXPECT_NE(slice, platform::kShortSlice);
}

TEST(WorkerPool, OneJobAtATimeGoesToTheSameWarmWorker) {
  host::WorkerPool pool(4);
  std::set<std::thread::id> ran_on;
  std::mutex mutex;
  for (int i = 0; i < 20; ++i) {
    WaitUntilIdle(pool, 4);
    pool.Submit([&] {
      std::lock_guard lock(mutex);
      ran_on.insert(std::this_thread::get_id());
    });
  }
  WaitUntilIdle(pool, 4);
  EXPECT_EQ(ran_on.size(), 1u);
}

TEST(WorkerPool, JobsBeyondTheWorkersOrTheRunLimitRunInArrivalOrderAndAllRunBeforeShutdownEnds) {
  struct Case {
    int threads;
    int run_limit;
  };
  for (const Case c : {Case{1, 0}, Case{4, 1}}) {
    std::vector<int> order;
    std::mutex mutex;
    std::atomic<bool> release{false};
    {
      host::WorkerPool pool(c.threads, c.run_limit);
      WaitUntilIdle(pool, c.threads);
      pool.Submit([&] {
        while (!release) std::this_thread::sleep_for(milliseconds(1));
      });
      for (int i = 0; i < 5; ++i) {
        pool.Submit([&, i] {
          std::lock_guard lock(mutex);
          order.push_back(i);
        });
      }
      release = true;
      pool.Shutdown();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4})) << c.threads << " threads, limit " << c.run_limit;
  }
}

// Queued pages go by how long their client's network, then the client, held the turns lately: a
// visitor from elsewhere passes the queued pages of a network whose every post came from a new
// address, a member passes those of a login whose every page comes from a new network, and within
// one network a member who held little passes one who held much.
TEST(WorkerPool, AQueuedPageOfTheNetworkAndClientThatHeldTheTurnsLeastGoesFirst) {
  struct Page {
    std::string address;
    std::string owner;
    int held_ms = 5;  // as history: how long it holds its turn (far apart where the order hangs on it)
  };
  struct Case {
    const char* name;
    std::vector<Page> history;  // pages run one at a time beforehand
    std::vector<Page> queued;   // then queued, in this order, behind a page of history's network
    std::vector<int> expected;  // the order the queued ones ran in
  };
  const Case cases[] = {
      {"a visitor from elsewhere beside a flood of new addresses",
       {{"10.1.1.1", "address 10.1.1.1"}, {"10.1.1.2", "address 10.1.1.2"}, {"10.1.1.3", "address 10.1.1.3"}},
       {{"10.1.1.10", "address 10.1.1.10"},
        {"10.1.1.11", "address 10.1.1.11"},
        {"10.1.1.12", "address 10.1.1.12"},
        {"192.0.2.5", "address 192.0.2.5"}},
       {3, 0, 1, 2}},
      {"a member beside a login whose every page comes from a new network",
       {{"10.1.1.1", "login flood"}, {"10.1.2.1", "login flood"}, {"10.1.3.1", "login flood"}},
       {{"10.1.4.1", "login flood"}, {"10.1.5.1", "login flood"}, {"192.0.2.5", "login member"}},
       {2, 0, 1}},
      {"two members behind one address",
       {{"10.1.1.1", "login booker", 40}, {"10.1.1.1", "login booker", 40}, {"10.1.1.1", "login watcher", 0}},
       {{"10.1.1.1", "login booker"}, {"10.1.1.1", "login watcher"}, {"10.1.1.1", "login booker"}},
       {1, 0, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> order;
    std::mutex mutex;
    std::atomic<bool> release{false};
    std::atomic<bool> blocking{false};
    {
      host::WorkerPool pool(4, 1);
      WaitUntilIdle(pool, 4);
      for (const Page& page : c.history) {
        std::atomic<bool> done{false};
        pool.Submit(
            [&] {
              std::this_thread::sleep_for(milliseconds(page.held_ms));
              done = true;
            },
            host::WorkerPool::Lane::kPage, page.owner, {host::ShareNetwork(page.address), &kPage});
        ASSERT_TRUE(Eventually(done)) << c.name;
        WaitUntilIdle(pool, 4);
      }
      const Page& first = c.history.front();
      pool.Submit(
          [&] {
            blocking = true;
            while (!release) std::this_thread::sleep_for(milliseconds(1));
          },
          host::WorkerPool::Lane::kPage, first.owner, {host::ShareNetwork(first.address), &kPage});
      ASSERT_TRUE(Eventually(blocking)) << c.name;
      for (std::size_t i = 0; i < c.queued.size(); ++i) {
        pool.Submit(
            [&, i] {
              std::lock_guard lock(mutex);
              order.push_back(static_cast<int>(i));
            },
            host::WorkerPool::Lane::kPage, c.queued[i].owner, {host::ShareNetwork(c.queued[i].address), &kPage});
      }
      release = true;
      pool.Shutdown();
    }
    EXPECT_EQ(order, c.expected) << c.name;
  }
}

// Pages of a kind whose turns last long (a booking's) hold at most all turns but one, so a short
// page that comes meanwhile runs at once; with no page running one takes a turn whatever the
// limit, and short pages holding turns do not keep it from the one left.
TEST(WorkerPool, ALongPageKindLeavesTheLastFreeTurnToShortPages) {
  host::WorkerPool pool(4, 2);
  WaitUntilIdle(pool, 4);
  const std::string network = host::ShareNetwork("10.3.3.1");
  const host::WorkerPool::Requester booking{network, &kBooking};
  for (int i = 0; i < 3; ++i) {
    std::atomic<bool> done{false};
    pool.Submit(
        [&] {
          std::this_thread::sleep_for(milliseconds(10));
          done = true;
        },
        host::WorkerPool::Lane::kPage, "login a", booking);
    ASSERT_TRUE(Eventually(done));
    WaitUntilIdle(pool, 4);
  }
  std::atomic<bool> release{false};
  std::atomic<bool> first_in{false};
  std::atomic<bool> second_in{false};
  std::atomic<bool> short_done{false};
  pool.Submit(
      [&] {
        first_in = true;
        while (!release) std::this_thread::sleep_for(milliseconds(1));
      },
      host::WorkerPool::Lane::kPage, "login a", booking);
  ASSERT_TRUE(Eventually(first_in)) << "a long page takes a turn while none runs";
  pool.Submit([&] { second_in = true; }, host::WorkerPool::Lane::kPage, "login b", booking);
  pool.Submit([&] { short_done = true; }, host::WorkerPool::Lane::kPage, "login c", {network, &kHome});
  EXPECT_TRUE(Eventually(short_done)) << "the short page waited behind a long one";
  EXPECT_FALSE(second_in) << "the second long page took the last free turn";
  release = true;
  EXPECT_TRUE(Eventually(second_in));
  WaitUntilIdle(pool, 4);

  // Short pages holding turns do not keep a long one out of the turn left.
  std::atomic<bool> short_in{false};
  std::atomic<bool> long_done{false};
  release = false;
  pool.Submit(
      [&] {
        short_in = true;
        while (!release) std::this_thread::sleep_for(milliseconds(1));
      },
      host::WorkerPool::Lane::kPage, "login c", {network, &kHome});
  ASSERT_TRUE(Eventually(short_in));
  pool.Submit([&] { long_done = true; }, host::WorkerPool::Lane::kPage, "login b", booking);
  EXPECT_TRUE(Eventually(long_done)) << "a long page waited while a short one held the other turn";
  release = true;
}

// A page that its reading thread would run at once goes to the queue while a page of its network
// is queued or runs and other networks' pages ran lately: a network's many connections cannot fill
// the reading threads with its pages. Served alone, a network's pages run as they come.
TEST(WorkerPool, AReadingThreadsPageQueuesWhileItsNetworkHasAPageInTheQueueOrRunning) {
  host::WorkerPool pool(2, 4);
  WaitUntilIdle(pool, 2);
  std::atomic<bool> release{false};
  std::atomic<bool> in{false};
  const auto blocking = [&] {
    in = true;
    while (!release) std::this_thread::sleep_for(milliseconds(1));
  };
  const auto page_in_flight = [&] {
    release = false;
    in = false;
    pool.Submit(blocking, host::WorkerPool::Lane::kPage, "address 10.4.4.1", {"10.4.4/24", &kPwReset});
    return Eventually(in);
  };
  ASSERT_TRUE(page_in_flight());
  EXPECT_TRUE(pool.TryTakeTurn("address 10.4.4.2", {"10.4.4/24", &kPwReset})) << "one network served alone";
  pool.ReturnTurn();
  ASSERT_TRUE(pool.TryTakeTurn("address 192.0.2.8", {"192.0.2/24", &kDefault}));
  pool.ReturnTurn();  // a page of another network has ended now
  EXPECT_FALSE(pool.TryTakeTurn("address 10.4.4.2", {"10.4.4/24", &kPwReset}));
  EXPECT_TRUE(pool.TryTakeTurn("address 192.0.2.9", {"192.0.2/24", &kDefault}));
  pool.ReturnTurn();
  release = true;
  WaitUntilIdle(pool, 2);
  EXPECT_TRUE(pool.TryTakeTurn("address 10.4.4.2", {"10.4.4/24", &kPwReset})) << "once the network's page ended";
  pool.ReturnTurn();
}

// While other networks were served lately, one network's pages hold at most all turns but one: a
// page from elsewhere runs beside a flood's at once; served alone, a network takes every turn.
TEST(WorkerPool, WhileOtherNetworksAreServedOneNetworkLeavesThemATurn) {
  host::WorkerPool pool(4, 2);
  WaitUntilIdle(pool, 4);
  std::atomic<bool> release{false};
  std::atomic<int> flood_in{0};
  const auto flood_page = [&] {
    ++flood_in;
    while (!release) std::this_thread::sleep_for(milliseconds(1));
  };
  for (int i = 0; i < 2; ++i)
    pool.Submit(flood_page, host::WorkerPool::Lane::kPage, "address 10.5.5.1", {"10.5.5/24", &kPwReset});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (flood_in != 2 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_EQ(flood_in, 2) << "served alone, the network took both turns";
  release = true;
  WaitUntilIdle(pool, 4);

  std::atomic<bool> visitor_done{false};
  pool.Submit([&] { visitor_done = true; }, host::WorkerPool::Lane::kPage, "address 192.0.2.4",
              {"192.0.2/24", &kDefault});
  ASSERT_TRUE(Eventually(visitor_done));  // a page of another network has ended: both are served now
  WaitUntilIdle(pool, 4);
  release = false;
  flood_in = 0;
  visitor_done = false;
  for (int i = 0; i < 2; ++i)
    pool.Submit(flood_page, host::WorkerPool::Lane::kPage, "address 10.5.5.2", {"10.5.5/24", &kPwReset});
  while (flood_in == 0) std::this_thread::sleep_for(milliseconds(1));
  pool.Submit([&] { visitor_done = true; }, host::WorkerPool::Lane::kPage, "address 192.0.2.4",
              {"192.0.2/24", &kDefault});
  EXPECT_TRUE(Eventually(visitor_done)) << "the visitor's page waited for the flood's to end";
  EXPECT_EQ(flood_in, 1) << "the flood's second page took the turn left to others";
  release = true;
}

TEST(WorkerPool, ConcurrentJobsEachFindAWorker) {
  host::WorkerPool pool(3);
  WaitUntilIdle(pool, 3);
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
  for (int i = 0; i < 3; ++i) {
    pool.Submit([&] {
      ++started;
      while (!release) std::this_thread::sleep_for(milliseconds(1));
    });
  }
  while (started != 3) std::this_thread::sleep_for(milliseconds(1));  // all three at once
  release = true;
  WaitUntilIdle(pool, 3);
}

TEST(WorkerPool, NoMoreJobsRunAtOnceThanTheRunLimit) {
  host::WorkerPool pool(8, 2);
  WaitUntilIdle(pool, 8);
  EXPECT_EQ(MostAtOnce(pool, 40), 2);
}

// Limit 1: the first job waits without working while holding a lock; the queued second job gets
// the turn and blocks on that lock; the first job's wait ends and it must run on past the limit
// (were it to wait for a turn, neither would finish: the second gives up after 10 s).
TEST(WorkerPool, AJobThatWaitsWithoutWorkingLetsAQueuedJobRunAndResumesWithoutWaitingForATurn) {
  host::WorkerPool pool(2, 1);
  WaitUntilIdle(pool, 2);
  std::timed_mutex held;
  std::atomic<bool> second_started{false};
  bool second_ran_during_wait = false;
  bool second_got_lock = false;
  pool.Submit([&] {
    std::lock_guard lock(held);
    const platform::IdleWait idle;
    pool.Submit([&] {
      second_started = true;
      second_got_lock = held.try_lock_for(std::chrono::seconds(10));
      if (second_got_lock) held.unlock();
    });
    second_ran_during_wait = Eventually(second_started);
  });
  WaitUntilIdle(pool, 2);  // both done (not Shutdown: it sends idle workers away)
  EXPECT_TRUE(second_ran_during_wait) << "the waiting job kept its turn";
  EXPECT_TRUE(second_got_lock) << "the job whose wait ended waited for a turn";
}

// Only the outermost of nested waits gives the turn away and takes it back.
TEST(WorkerPool, NestedWaitsGiveTheTurnOnceUntilTheOutermostEnds) {
  host::WorkerPool pool(2, 1);
  WaitUntilIdle(pool, 2);
  std::atomic<bool> second_ran{false};
  bool second_ran_during_wait = false;
  pool.Submit([&] {
    const platform::IdleWait outer;
    { const platform::IdleWait inner; }
    pool.Submit([&] { second_ran = true; });
    second_ran_during_wait = Eventually(second_ran);
  });
  WaitUntilIdle(pool, 2);
  EXPECT_TRUE(second_ran_during_wait) << "the inner wait's end took the turn back";
}

// Limit 1, users' statements one at a time: a page in a user's statement lets the queued page
// run; a second statement of the same login waits without a page's turn, and the page queued
// behind it runs all the same; once both statements are done the turns count as before.
TEST(WorkerPool, AUsersStatementRunsInAGateTurnAndGivesItsPageTurnAway) {
  host::WorkerPool pool(4, 1, {.running = 1, .per_login = 1, .waiting = 2});
  WaitUntilIdle(pool, 4);
  std::atomic<bool> release{false};
  std::atomic<bool> first_in{false};
  std::atomic<bool> second_in{false};
  std::atomic<bool> page_ran{false};
  const auto statement = [&](std::atomic<bool>& in) {
    return [&] {
      const platform::WorkOwner owner("login jane");
      const platform::GatedWork turn(std::chrono::steady_clock::now() + std::chrono::seconds(10), nullptr, false,
                                     platform::GateKind::kMember);
      in = true;
      while (!release) std::this_thread::sleep_for(milliseconds(1));
    };
  };
  pool.Submit(statement(first_in));
  ASSERT_TRUE(Eventually(first_in));
  pool.Submit(statement(second_in));
  pool.Submit([&] { page_ran = true; });
  EXPECT_TRUE(Eventually(page_ran)) << "a statement held the page's turn";
  // The second statement gives its page's turn away as it starts to wait, so the page may run
  // just before the gate counts it: it is counted soon after, never let in.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pool.UserQueries().Waiting() != 1 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  EXPECT_EQ(pool.UserQueries().Waiting(), 1);
  EXPECT_FALSE(second_in) << "the login's second statement ran beside its first";
  release = true;
  ASSERT_TRUE(Eventually(second_in));
  WaitUntilIdle(pool, 4);
  EXPECT_EQ(pool.UserQueries().Running(), 0);
  EXPECT_EQ(MostAtOnce(pool, 8), 1) << "the turns given away came back more than once";
}

// A login whose statements fill its share (one runs, one waits): its queued page waits for them
// while another login's page passes it, and runs once a statement ends, or once it has waited
// as long as a statement may run.
TEST(WorkerPool, APageOfALoginWhoseStatementsFillItsShareWaitsForThemAndOthersPass) {
  for (const bool until_they_end : {true, false}) {
    const auto page_wait = until_they_end ? std::chrono::seconds(10) : std::chrono::milliseconds(300);
    host::WorkerPool pool(6, 2, {.running = 1, .per_login = 1, .waiting = 2, .page_wait = page_wait});
    WaitUntilIdle(pool, 6);
    std::atomic<bool> release{false};
    std::atomic<int> in{0};
    std::atomic<bool> other_ran{false};
    std::atomic<bool> held_ran{false};
    for (int i = 0; i < 2; ++i) {
      pool.Submit(
          [&] {
            const platform::WorkOwner owner("login jane");
            const platform::GatedWork turn(std::chrono::steady_clock::now() + std::chrono::seconds(10), nullptr, false,
                                           platform::GateKind::kMember);
            ++in;
            while (!release) std::this_thread::sleep_for(milliseconds(1));
          },
          host::WorkerPool::Lane::kPage, "login jane");
    }
    while (pool.UserQueries().Waiting() != 1) std::this_thread::sleep_for(milliseconds(1));
    const auto held_at = std::chrono::steady_clock::now();
    pool.Submit([&] { held_ran = true; }, host::WorkerPool::Lane::kPage, "login jane");
    pool.Submit([&] { other_ran = true; }, host::WorkerPool::Lane::kPage, "login otto");
    EXPECT_TRUE(Eventually(other_ran)) << until_they_end;
    if (until_they_end) {
      std::this_thread::sleep_for(milliseconds(100));
      EXPECT_FALSE(held_ran) << "the page ran while its login's share was full";
      release = true;
      EXPECT_TRUE(Eventually(held_ran));
    } else {
      EXPECT_TRUE(Eventually(held_ran));
      EXPECT_GE(std::chrono::steady_clock::now() - held_at, milliseconds(300));
      release = true;
    }
    WaitUntilIdle(pool, 6);
  }
}

// Limit 1, the turn held by a page and another page queued: a file is answered meanwhile.
TEST(WorkerPool, AnAnswerWithoutAPageDoesNotWaitBehindPages) {
  host::WorkerPool pool(3, 1);
  WaitUntilIdle(pool, 3);
  std::atomic<bool> release{false};
  std::atomic<bool> started{false};
  std::atomic<bool> file_sent{false};
  pool.Submit([&] {
    started = true;
    while (!release) std::this_thread::sleep_for(milliseconds(1));
  });
  ASSERT_TRUE(Eventually(started));
  pool.Submit([] {});
  pool.Submit([&] { file_sent = true; }, host::WorkerPool::Lane::kFile);
  EXPECT_TRUE(Eventually(file_sent));
  release = true;
  WaitUntilIdle(pool, 3);
}

// The defaults follow the processors the process may run on, not the machine's.
// Every worker busy, a page queued for one, turns free: the page that a reading thread runs itself
// takes a free turn at once (it needs no worker), and gives it back.
TEST(WorkerPool, AReadingThreadsPageTakesAFreeTurnPastPagesThatWaitForAWorker) {
  host::WorkerPool pool(2, 4);
  WaitUntilIdle(pool, 2);
  std::atomic<bool> release{false};
  std::atomic<int> in{0};
  std::atomic<bool> queued_ran{false};
  for (int i = 0; i < 2; ++i) {
    pool.Submit([&] {
      ++in;
      while (!release) std::this_thread::sleep_for(milliseconds(1));
    });
  }
  while (in != 2) std::this_thread::sleep_for(milliseconds(1));
  pool.Submit([&] { queued_ran = true; });
  EXPECT_TRUE(pool.TryTakeTurn("")) << "a free turn was kept for a page that waits for a worker";
  pool.ReturnTurn();
  release = true;
  EXPECT_TRUE(Eventually(queued_ran));
}

// Pages holding as many turns as there are processors: a user's statement beside them gives way
// (it pauses until they end, at most as long as it is allowed), unless it holds a database lock;
// with no page running it goes on at once.
TEST(WorkerPool, AUsersStatementGivesWayWhilePagesWantTheProcessors) {
  using Clock = std::chrono::steady_clock;
  const int processors = platform::UsableProcessors();
  const struct {
    const char* name;
    bool pages;
    bool holds_lock;
    bool pauses;
  } rows[] = {
      {"pages hold every processor", true, false, true},
      {"it holds a database lock", true, true, false},
      {"no page runs", false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    host::WorkerPool pool(processors + 2, 0, {.running = 1, .per_login = 1, .waiting = 1});
    WaitUntilIdle(pool, processors + 2);
    std::atomic<bool> release{false};
    std::atomic<int> in{0};
    const int pages = row.pages ? processors : 0;
    for (int i = 0; i < pages; ++i) {
      pool.Submit([&] {
        ++in;
        while (!release) std::this_thread::sleep_for(milliseconds(1));
      });
    }
    while (in != pages) std::this_thread::sleep_for(milliseconds(1));
    std::atomic<bool> done{false};
    Clock::duration paused{};
    Clock::time_point went_on{};
    pool.Submit([&] {
      const platform::GatedWork turn(Clock::now() + std::chrono::seconds(10), nullptr, row.holds_lock,
                                     platform::GateKind::kClub);
      paused = turn.GiveWay(std::chrono::seconds(10));
      went_on = Clock::now();
      done = true;
    });
    if (row.pauses) {
      std::this_thread::sleep_for(milliseconds(300));
      EXPECT_FALSE(done) << "the statement did not give way to the pages";
    }
    const Clock::time_point released = Clock::now();
    release = true;
    ASSERT_TRUE(Eventually(done));
    if (row.pauses) {
      EXPECT_GE(went_on, released) << "it went on while the pages held the processors";
      EXPECT_GT(paused, Clock::duration::zero());
    } else {
      EXPECT_EQ(paused, Clock::duration::zero());
    }
  }
}

// The club's gate full: a notice is handed to the club's worker and its page goes on; an owner
// whose share of notices is held waits in the queue, without a worker, while another's page
// passes, and runs once one of his notices is done.
TEST(WorkerPool, APageOfAnOwnerWhoseNoticesFillHisShareWaitsForThemAndOthersPass) {
  host::WorkerPool pool(4, 0, {.running = 1, .per_login = 1, .waiting = 1, .club_running = 1});
  WaitUntilIdle(pool, 4);
  std::atomic<bool> release_turn{false};
  std::atomic<bool> turn_held{false};
  pool.Submit([&] {  // another notice's section holds the club's only turn
    const platform::GatedWork turn(std::chrono::steady_clock::now() + std::chrono::seconds(10), nullptr, false,
                                   platform::GateKind::kClub);
    turn_held = true;
    while (!release_turn) std::this_thread::sleep_for(milliseconds(1));
  });
  ASSERT_TRUE(Eventually(turn_held));
  std::atomic<bool> release_notices{false};
  std::atomic<int> handed{0};
  std::atomic<bool> notices_done{false};
  pool.Submit([&] {
    const platform::WorkOwner owner("login anna");
    for (int n = 0; n < 2; ++n) {
      platform::LaterClubWork notice = [&, n](bool, platform::HeldAnswer&) {
        while (!release_notices) std::this_thread::sleep_for(milliseconds(1));
        if (n == 1) notices_done = true;
      };
      EXPECT_TRUE(platform::ClubWorkWouldBeTaken()) << "the page would write a notice the worker does not take";
      if (platform::HandOverClubWork(notice)) ++handed;
    }
  });
  while (handed != 2) std::this_thread::sleep_for(milliseconds(1));
  std::atomic<bool> anna_ran{false};
  std::atomic<bool> otto_ran{false};
  pool.Submit([&] { anna_ran = true; }, host::WorkerPool::Lane::kPage, "login anna");
  pool.Submit([&] { otto_ran = true; }, host::WorkerPool::Lane::kPage, "login otto");
  EXPECT_TRUE(Eventually(otto_ran)) << "another owner's page waited behind the held one";
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_FALSE(anna_ran) << "a page of an owner whose share of notices is held ran at once";
  release_notices = true;
  EXPECT_TRUE(Eventually(anna_ran));
  EXPECT_TRUE(Eventually(notices_done));
  release_turn = true;
  WaitUntilIdle(pool, 4);
}

TEST(WorkerPool, DefaultSizesFollowTheAffinityMask) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
  int first = 0;
  while (!CPU_ISSET(first, &mine)) ++first;
  int workers = 0;
  int run_limit = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) != 0) return;
    workers = host::WorkerThreadCount(0);
    run_limit = host::RunLimit(0);
  }).join();
  EXPECT_EQ(workers, 16);   // the floor: pages that wait must not hold every thread
  EXPECT_EQ(run_limit, 2);  // one more than the processors
  EXPECT_EQ(host::WorkerThreadCount(3), 3);
  EXPECT_EQ(host::RunLimit(5), 5);
}

}  // namespace
