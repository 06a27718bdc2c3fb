// src/host/reading_threads.cpp: the reading threads, their stand-ins and rests (see reading_threads.h).
#include "host/reading_threads.h"

#include <utility>

namespace host {

namespace {

thread_local bool t_reading = false;
// The waits of the thread's page that have begun and not ended: a wait within a wait (a database
// lock within a user's statement) steps aside once.
thread_local int t_waits = 0;

}  // namespace

int ReadingThreadCount(int configured, int page_run_limit) {
  return configured > 0 ? configured : RunLimit(page_run_limit);
}

bool OnReadingThread() { return t_reading; }

ReadingThreads::ReadingThreads(int count, int stand_ins, std::function<void()> run,
                               std::function<void(std::function<void()>)> post, WorkerPool& pool)
    : count_(count > 0 ? count : 1),
      most_stand_ins_(stand_ins),
      run_(std::move(run)),
      post_(std::move(post)),
      pool_(pool) {}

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
    reading_ = count_;
    for (int i = 1; i < count_; ++i) threads_.emplace_back([this] { Loop(); });
  }
  Loop();
  // The loop ends only once stopped, after which no stand-in starts.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (std::thread& thread : threads) thread.join();
}

void ReadingThreads::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  rest_ends_.notify_all();
}

int ReadingThreads::StandIns() const {
  std::lock_guard lock(mutex_);
  return stand_ins_;
}

void ReadingThreads::Loop() {
  t_reading = true;
  platform::SetIdleWaitListener(&listener_);
  platform::SetGatedWorkListener(&listener_);
  run_();
  platform::SetGatedWorkListener(nullptr);
  platform::SetIdleWaitListener(nullptr);
  t_reading = false;
  std::lock_guard lock(mutex_);
  stopped_ = true;  // the event loop has stopped
  rest_ends_.notify_all();
}

void ReadingThreads::Rest() {
  std::unique_lock lock(mutex_);
  if (rests_owed_ == 0 || stopped_) return;
  --rests_owed_;
  if (reading_ <= count_) return;  // a thread stepped aside meanwhile
  --reading_;
  ++resting_;
  rest_ends_.wait(lock, [this] { return stopped_ || wakes_ > 0; });
  if (stopped_) return;
  --wakes_;  // StepAside counted this thread as reading again
}

void ReadingThreads::StepAside() {
  if (t_waits++ > 0) return;
  std::lock_guard lock(mutex_);
  --reading_;
  if (stopped_ || reading_ >= count_) return;
  if (resting_ > 0) {
    --resting_;
    ++reading_;
    ++wakes_;
    rest_ends_.notify_one();
    return;
  }
  if (stand_ins_ >= most_stand_ins_) return;  // the others read on
  ++stand_ins_;
  ++reading_;
  threads_.emplace_back([this] { Loop(); });
}

void ReadingThreads::StepBack() {
  if (--t_waits > 0) return;
  std::lock_guard lock(mutex_);
  ++reading_;
  if (stopped_ || reading_ <= count_ + rests_owed_) return;
  ++rests_owed_;  // one thread too many now: the next to take a function from the loop rests
  post_([this] { Rest(); });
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

}  // namespace host
