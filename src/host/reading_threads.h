// src/host/reading_threads.h: the threads that read and write the connections, and run the pages
// that need not wait, on the thread that read them.
//
// A page that runs on the thread that read its request costs no hand-over to another thread and
// back (a wake-up and a switch each way, most of a light page's system time). Such a thread also
// serves the other connections, so it must not stop for long: the pages that may wait long (their
// row says so) go to the worker pool, and a page here that waits after all (a database lock held
// by another program, its session's other request, a fetched address, a statement that a user
// wrote, a mail relay: every `platform::IdleWait` and `platform::GatedWork`) steps aside for the
// length of its wait: a stand-in thread reads meanwhile, so the count of threads that read stays
// as set, and the first thread back beyond that count rests until a thread steps aside again.
// Stand-ins are bounded; beyond the bound a wait holds its thread, and the others read on.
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

namespace host {

// The reading threads for a setting of `configured`: itself, or as many as pages run at once
// (RunLimit of `page_run_limit`), so that the pages that run where they were read use every turn.
int ReadingThreadCount(int configured, int page_run_limit);

class ReadingThreads {
 public:
  // `run` runs the event loop on the calling thread until it stops; `post` has a function run
  // on the loop by one of its threads. `count` threads run it at a time; at most `stand_ins` more
  // threads take the place of those that wait. A thread beyond the count rests in a function
  // posted to the loop, so the loop's threads never leave it until it stops.
  ReadingThreads(int count, int stand_ins, std::function<void()> run, std::function<void(std::function<void()>)> post,
                 WorkerPool& pool);
  ~ReadingThreads();
  ReadingThreads(const ReadingThreads&) = delete;
  ReadingThreads& operator=(const ReadingThreads&) = delete;

  // Runs the loop on the calling thread and on count - 1 more until the loop stops (the event
  // loop's own stop, then Stop()); returns when every thread has ended.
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

   private:
    ReadingThreads& threads_;
  };

  void Loop();
  void StepAside();
  void StepBack();
  // Posted when a thread came back beyond the count: the thread that runs it rests until a thread
  // steps aside and wakes it.
  void Rest();

  const int count_;
  const int most_stand_ins_;
  const std::function<void()> run_;
  const std::function<void(std::function<void()>)> post_;
  WorkerPool& pool_;
  Listener listener_{*this};
  mutable std::mutex mutex_;
  std::condition_variable rest_ends_;
  int reading_ = 0;  // threads in the loop that are not waiting in a page
  int resting_ = 0;
  int wakes_ = 0;       // resting threads woken to read, not yet awake
  int rests_owed_ = 0;  // rests posted and not yet taken
  bool stopped_ = false;
  std::vector<std::thread> threads_;  // every thread but the one that called Run
  int stand_ins_ = 0;
};

// Whether the calling thread is one of the reading threads (for the tests that ask where a page ran).
bool OnReadingThread();

}  // namespace host
