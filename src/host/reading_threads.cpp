// src/host/reading_threads.cpp: the reading threads, their loops, stand-ins and rests (see
// reading_threads.h).
#include "host/reading_threads.h"

#include <utility>

#include "platform/threads/short_slices.h"
#include "platform/threads/usable_processors.h"

namespace host {

namespace {

thread_local bool t_reading = false;
thread_local int t_loop = 0;  // the loop the reading thread runs
// The waits of the thread's page that have begun and not ended: a wait within a wait (a database
// lock within a user's statement) steps aside once.
thread_local int t_waits = 0;

}  // namespace

int ReadingThreadCount(int configured) { return configured > 0 ? configured : platform::UsableProcessors(); }

bool OnReadingThread() { return t_reading; }

ReadingThreads::ReadingThreads(int count, int stand_ins, std::function<void(int)> run,
                               std::function<void(int, std::function<void()>)> post, WorkerPool& pool)
    : count_(count > 0 ? count : 1),
      most_stand_ins_(stand_ins),
      run_(std::move(run)),
      post_(std::move(post)),
      pool_(pool),
      loops_(static_cast<std::size_t>(count_)) {}

ReadingThreads::~ReadingThreads() {
  Stop();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (std::thread& thread : threads) thread.join();
}

void ReadingThreads::Run() {
  {
    std::lock_guard lock(mutex_);
    for (int loop = 0; loop < count_; ++loop) loops_[static_cast<std::size_t>(loop)].reading = 1;
    for (int loop = 1; loop < count_; ++loop) threads_.emplace_back([this, loop] { Loop(loop); });
  }
  Loop(0);
  // The loops end only once stopped, after which no stand-in starts; the threads list grows no
  // more once every loop has ended.
  for (;;) {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    if (threads.empty()) return;
    for (std::thread& thread : threads) thread.join();
  }
}

void ReadingThreads::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  for (LoopState& loop : loops_) loop.rest_ends.notify_all();
}

int ReadingThreads::StandIns() const {
  std::lock_guard lock(mutex_);
  return stand_ins_;
}

void ReadingThreads::Loop(int loop) {
  platform::AskShortSlices();  // a request read wakes it beside longer work
  t_reading = true;
  t_loop = loop;
  platform::SetIdleWaitListener(&listener_);
  platform::SetGatedWorkListener(&listener_);
  run_(loop);
  platform::SetGatedWorkListener(nullptr);
  platform::SetIdleWaitListener(nullptr);
  t_reading = false;
  std::lock_guard lock(mutex_);
  stopped_ = true;  // the event loops have stopped
  for (LoopState& each : loops_) each.rest_ends.notify_all();
}

void ReadingThreads::Rest(int loop) {
  std::unique_lock lock(mutex_);
  LoopState& state = loops_[static_cast<std::size_t>(loop)];
  if (state.rests_owed == 0 || stopped_) return;
  --state.rests_owed;
  if (state.reading <= 1) return;  // a thread of the loop stepped aside meanwhile
  --state.reading;
  ++state.resting;
  state.rest_ends.wait(lock, [this, &state] { return stopped_ || state.wakes > 0; });
  if (stopped_) return;
  --state.wakes;  // StepAside counted this thread as reading again
}

void ReadingThreads::StepAside() {
  if (t_waits++ > 0) return;
  std::lock_guard lock(mutex_);
  const int loop = t_loop;
  LoopState& state = loops_[static_cast<std::size_t>(loop)];
  --state.reading;
  if (stopped_ || state.reading >= 1) return;
  if (state.resting > 0) {
    --state.resting;
    ++state.reading;
    ++state.wakes;
    state.rest_ends.notify_one();
    return;
  }
  if (stand_ins_ >= most_stand_ins_) return;  // the other loops read on
  ++stand_ins_;
  ++state.reading;
  threads_.emplace_back([this, loop] { Loop(loop); });
}

void ReadingThreads::StepBack() {
  if (--t_waits > 0) return;
  std::lock_guard lock(mutex_);
  const int loop = t_loop;
  LoopState& state = loops_[static_cast<std::size_t>(loop)];
  ++state.reading;
  if (stopped_ || state.reading <= 1 + state.rests_owed) return;
  ++state.rests_owed;  // one thread too many now: the next of the loop to take a function rests
  post_(loop, [this, loop] { Rest(loop); });
}

void ReadingThreads::Listener::BeginIdleWait() {
  threads_.StepAside();
  threads_.pool_.IdleListener().BeginIdleWait();
}

void ReadingThreads::Listener::EndIdleWait() {
  threads_.pool_.IdleListener().EndIdleWait();
  threads_.StepBack();
}

platform::GateAnswer ReadingThreads::Listener::BeginGatedWork(const platform::GateRequest& request) {
  threads_.StepAside();
  const platform::GateAnswer answer = threads_.pool_.GatedListener().BeginGatedWork(request);
  if (answer != platform::GateAnswer::kGranted) threads_.StepBack();
  return answer;
}

void ReadingThreads::Listener::EndGatedWork(std::string_view owner) {
  threads_.pool_.GatedListener().EndGatedWork(owner);
  threads_.StepBack();
}

bool ReadingThreads::Listener::ClubTurnFree() { return threads_.pool_.GatedListener().ClubTurnFree(); }

}  // namespace host
