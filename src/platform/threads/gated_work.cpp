// src/platform/threads/gated_work.cpp: the thread's listener, owner and depth of gated runs.
#include "platform/threads/gated_work.h"

#include <utility>

namespace platform {

namespace {

// Per thread, set by the thread's owner and its requests: not shared between threads.
thread_local GatedWorkListener* t_listener = nullptr;
thread_local std::string t_owner;
thread_local int t_depth = 0;
thread_local bool t_may_park_for_club = false;
thread_local AnswerHolds* t_answer_holds = nullptr;  // the host's scope of the page that runs

}  // namespace

void SetGatedWorkListener(GatedWorkListener* listener) { t_listener = listener; }

WorkOwner::WorkOwner(std::string_view owner) {
  if (!t_owner.empty()) previous_ = t_owner;  // a scope within another's: copied, only then
  t_owner.assign(owner);
}

WorkOwner::~WorkOwner() { t_owner.assign(previous_); }

// A null or empty callback returns true without releasing the lock. Otherwise what `held` guards
// may change while the callback runs, so the caller has to look at it again afterwards.
bool StillWanted(const GateRequest& request, std::unique_lock<std::mutex>& held) {
  if (request.wanted == nullptr || !*request.wanted) return true;
  held.unlock();
  bool wanted = true;
  try {
    wanted = (*request.wanted)();
  } catch (...) {
    // The caller could not tell: the work waits on.
  }
  held.lock();
  return wanted;
}

std::chrono::steady_clock::duration GatedWorkListener::GiveWay(std::chrono::steady_clock::duration /*most*/) {
  return {};
}

bool GatedWorkListener::HandOverClubWork(LaterClubWork& /*work*/, HeldAnswer& /*answer*/, std::string_view /*owner*/) {
  return false;
}

bool GatedWorkListener::WouldTakeClubWork(std::string_view /*owner*/) { return false; }

bool HandOverClubWork(LaterClubWork& work) {
  if (t_listener == nullptr) return false;
  HeldAnswer answer = HoldAnswer();  // let go at once unless taken
  return t_listener->HandOverClubWork(work, answer, t_owner);
}

// The count is checked and `go` stored under one lock, so the last LetGo either came earlier, and
// this returns false, or finds `go` and runs it.
bool AnswerHold::WhenFree(std::function<void()> go) {
  std::lock_guard lock(mutex_);
  if (holders_ == 0) return false;
  go_ = std::move(go);
  return true;
}

void AnswerHold::Hold() {
  std::lock_guard lock(mutex_);
  ++holders_;
}

void AnswerHold::LetGo() {
  std::function<void()> go;
  {
    std::lock_guard lock(mutex_);
    // With two holders the first call goes from 2 to 1 and leaves go_ alone; the second reaches 0
    // and takes it, empty if WhenFree stored none.
    if (--holders_ == 0) go = std::move(go_);
  }
  // Runs after the mutex is released, so `go` may call back into this object without a deadlock.
  if (go) go();
}

HeldAnswer::HeldAnswer(std::shared_ptr<AnswerHold> hold) : hold_(std::move(hold)) {
  if (hold_) hold_->Hold();
}

HeldAnswer& HeldAnswer::operator=(HeldAnswer&& other) noexcept {
  if (this != &other) {
    // The old hold must be counted down here; a defaulted move would only drop the pointer, and
    // that answer would wait for ever.
    LetGo();
    hold_ = std::move(other.hold_);
  }
  return *this;
}

void HeldAnswer::LetGo() {
  // Moving the pointer out makes a second LetGo, or the destructor after it, do nothing; the local
  // keeps the AnswerHold alive until its callback has returned.
  if (const std::shared_ptr<AnswerHold> hold = std::move(hold_)) hold->LetGo();
}

AnswerHolds::AnswerHolds() : previous_(std::exchange(t_answer_holds, this)) {}

AnswerHolds::~AnswerHolds() { t_answer_holds = previous_; }

HeldAnswer HoldAnswer() {
  AnswerHolds* const holds = t_answer_holds;
  if (holds == nullptr) return {};
  // Made on the first hold, so a page that asks for none leaves Take null; later holds share it
  // until Take moves it out.
  if (!holds->hold_) holds->hold_ = std::make_shared<AnswerHold>();
  return HeldAnswer(holds->hold_);
}

bool GatedWorkListener::ClubTurnFree() { return true; }

ClubTurnScope::ClubTurnScope(bool may_park) : previous_(std::exchange(t_may_park_for_club, may_park)) {}

ClubTurnScope::~ClubTurnScope() { t_may_park_for_club = previous_; }

void AwaitClubTurn() {
  if (!t_may_park_for_club || t_listener == nullptr || t_listener->ClubTurnFree()) return;
  throw ClubTurnAwaited{};
}

bool ClubWorkWouldBeTaken() { return t_listener != nullptr && t_listener->WouldTakeClubWork(t_owner); }

GatedWork::GatedWork(std::chrono::steady_clock::time_point deadline, const std::function<bool()>* wanted,
                     bool holds_lock, GateKind kind)
    : holds_lock_(holds_lock) {
  // Counted even without a listener, since the destructor always counts down. A nested scope keeps
  // kGranted with heard_ false, so it neither pauses nor ends the outer turn.
  if (t_depth++ != 0 || t_listener == nullptr) return;
  // Copied so that EndGatedWork names the owner that took the turn, even if the thread's owner has
  // changed since.
  owner_ = t_owner;
  answer_ = t_listener->BeginGatedWork(GateRequest{owner_, deadline, wanted, holds_lock, kind});
  heard_ = answer_ == GateAnswer::kGranted;
}

std::chrono::steady_clock::duration GatedWork::GiveWay(std::chrono::steady_clock::duration most) const {
  if (!heard_ || holds_lock_ || t_listener == nullptr || most <= std::chrono::steady_clock::duration::zero()) return {};
  return t_listener->GiveWay(most);
}

GatedWork::~GatedWork() {
  --t_depth;
  if (heard_ && t_listener != nullptr) t_listener->EndGatedWork(owner_);
}

}  // namespace platform
