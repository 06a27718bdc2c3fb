// src/host/reading_threads.h: the threads that read and write the connections, and run the pages
// that need not wait, on the thread that read them.
//
// Each reading thread runs an event loop of its own (as many loops as threads), and each
// connection lives in one loop: a loop's events, timers and posted functions never wake another
// thread, and a thread hands nothing to another one to run a light page. A page that runs on the
// thread that read its request costs no hand-over to another thread and back (a wake-up and a
// switch each way, most of a light page's system time). Such a thread also serves the other
// connections of its loop, so it must not stop for long: the pages that may wait long (their
// row says so) go to the worker pool, and a page here that waits after all (a database lock held
// by another program, its session's other request, a fetched address, a statement that a user
// wrote, a mail relay: every `platform::IdleWait` and `platform::GatedWork`) steps aside for the
// length of its wait: a stand-in thread runs its loop meanwhile, so every loop keeps one thread
// that reads, and the first thread of the loop back beyond that rests until a thread of the loop
// steps aside again. While both run, one loop has two threads; a connection copes with that (its
// deadline's handler and its reads and writes take the connection's lock). Stand-ins are bounded
// in all; beyond the bound a wait holds its thread, and the other loops read on.
// The pages' turns are the worker pool's: a page here holds one of them while it runs and gives it
// to a queued request while it waits, as a worker's page does. Layer: host (Tessel).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/worker_pool.h"
#include "platform/threads/gated_work.h"
#include "platform/threads/idle_wait.h"
#include "platform/value/no_copy.h"

namespace host {

// The reading threads (and loops) for a setting of `configured`: itself, or one per usable
// processor. A thread more would only take turns with the others on the same processors (a switch
// of threads at every turn); a page that waits steps aside for a stand-in instead, and the page
// turn that the reading threads leave over goes to the worker pool.
int ReadingThreadCount(int configured);

class ReadingThreads : private platform::NoCopy {
 public:
  // `run(loop)` runs event loop number `loop` (0 to count - 1) on the calling thread until it
  // stops; `post(loop, function)` has a function run on that loop by one of its threads. One
  // thread runs each loop at a time; at most `stand_ins` more threads, in all, take the place of
  // those that wait. A thread beyond its loop's one rests in a function posted to the loop, so a
  // loop's threads never leave it until it stops.
  ReadingThreads(int count, int stand_ins, std::function<void(int)> run,
                 std::function<void(int, std::function<void()>)> post, WorkerPool& pool);
  ~ReadingThreads();

  int Count() const { return count_; }
  // Runs loop 0 on the calling thread and each other loop on a thread of its own until the loops
  // stop (the event loops' own stop, then Stop()); returns when every thread has ended.
  void Run();
  // Wakes the resting threads so that they end; safe from any thread.
  void Stop();
  // The stand-ins started so far.
  int StandIns() const;

 private:
  // Hears the waits of a reading thread's page: the thread steps aside while the pool's listener
  // lends the page's turn.
  class Listener : public platform::IdleWaitListener, public platform::GatedWorkListener {
   public:
    explicit Listener(ReadingThreads& threads) : threads_(threads) {}
    void BeginIdleWait() override;
    void EndIdleWait() override;
    platform::GateAnswer BeginGatedWork(const platform::GateRequest& request) override;
    void EndGatedWork(std::string_view owner) override;
    bool ClubTurnFree() override;

   private:
    ReadingThreads& threads_;
  };

  // What one loop's threads are doing; under mutex_.
  struct LoopState {
    std::condition_variable rest_ends;
    int reading = 0;  // threads in the loop that are not waiting in a page
    int resting = 0;
    int wakes = 0;       // resting threads woken to read, not yet awake
    int rests_owed = 0;  // rests posted and not yet taken
  };

  void Loop(int loop);
  void StepAside();
  void StepBack();
  // Posted when a thread came back to a loop that has its thread: the thread that runs it rests
  // until a thread of the loop steps aside and wakes it.
  void Rest(int loop);

  const int count_;
  const int most_stand_ins_;
  const std::function<void(int)> run_;
  const std::function<void(int, std::function<void()>)> post_;
  WorkerPool& pool_;
  Listener listener_{*this};
  mutable std::mutex mutex_;
  std::vector<LoopState> loops_;
  bool stopped_ = false;
  std::vector<std::thread> threads_;  // every thread but the one that called Run
  int stand_ins_ = 0;
};

// Whether the calling thread is one of the reading threads (for the tests that ask where a page ran).
bool OnReadingThread();

}  // namespace host
