// src/host/worker_pool.cpp: the fixed worker pool and its turns (see worker_pool.h).
#include "host/worker_pool.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/threads/usable_processors.h"

namespace host {

int WorkerThreadCount(int configured) {
  if (configured > 0) return configured;
  constexpr int kFewestByDefault = 16;
  return std::max(kFewestByDefault, 2 * platform::UsableProcessors());
}

int RunLimit(int configured) { return configured > 0 ? configured : platform::UsableProcessors() + 1; }

namespace {

// The club's works that pages may hand over at once (a notice each: a few KB; past them a page
// composes its notice itself), and of one owner before his queued pages wait for one of them to
// end (a member who books twice at once is answered at once both times; one who books on and on
// waits for the notices he causes).
constexpr std::size_t kMostHandedOver = 1000;
constexpr int kMostHandedOverOfOne = 2;

}  // namespace

// Per worker thread (and reading thread): whether its job holds a turn now and which of its scopes
// lent it, the claim of the page it runs (turn_order.h) and since when it holds its turn. One
// thread-local value, so that a page's turn looks the thread's state up once a call, not once a field.
struct WorkerPool::ThreadTurn {
  bool holds_turn = false;
  bool lent_by_wait = false;
  bool lent_by_gate = false;
  bool in_club_work = false;  // its granted gated work is the club's
  bool club_worker = false;   // the thread is the club's worker: its runs wait for a turn
  TurnOrder::Claim claim;
  std::chrono::steady_clock::time_point holding_since;
  std::chrono::steady_clock::duration held{};
};

thread_local WorkerPool::ThreadTurn WorkerPool::t_turn;

void WorkerPool::OnClubWorker() {
  t_turn.club_worker = true;
  platform::SetGatedWorkListener(&turn_giver_);
}

WorkerPool::WorkerPool(int threads, int run_limit, UserQueryLimits user_queries)
    : limit_(run_limit > 0 ? run_limit : INT_MAX),
      processors_(platform::UsableProcessors()),
      user_queries_(user_queries),
      club_work_(user_queries.club_running > 0 ? user_queries.club_running
                                               : std::max(1, platform::UsableProcessors() / 2)),
      club_worker_(
          kMostHandedOver, kMostHandedOverOfOne, [this] { OnClubWorker(); }, [this] { Reconsider(); }) {
  threads_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Submit(std::function<void()> job, Lane lane, std::string owner, Requester from) {
  TurnOrder::Claim claim;
  if (lane == Lane::kPage) claim = order_.ClaimOf(from.network, owner, from.page, from.last);
  std::lock_guard lock(mutex_);
  if (lane == Lane::kFile) {
    files_.push_back(std::move(job));
  } else {
    const auto held_until = std::chrono::steady_clock::now() + user_queries_.Limits().page_wait;
    TurnOrder::Begin(claim);
    pages_.push_back({std::move(job), std::move(owner), held_until, std::move(claim)});
  }
  HandOutQueued();
}

void WorkerPool::CountTurn(TurnOrder::Claim& claim, bool anew) {
  ++running_;
  if (anew) claim.long_page = order_.Long(claim);
  if (claim.long_page) ++long_running_;
  if (claim.network) ++claim.network->turns;
  if (claim.client) ++claim.client->turns;
}

void WorkerPool::UncountTurn(const TurnOrder::Claim& claim) {
  --running_;
  if (claim.long_page) --long_running_;
  if (claim.network) --claim.network->turns;
  if (claim.client) --claim.client->turns;
}

bool WorkerPool::TurnFreeFor(const TurnOrder::Claim& claim) const {
  if (!TurnFree()) return false;
  if (running_ == 0) return true;
  if (long_running_ + 1 >= limit_ && order_.Long(claim)) return false;
  // While other networks are served too, one network (or client) leaves one turn to them.
  return !claim.network || !TurnOrder::HoldsAllButOne(claim, limit_) || !order_.Mixed();
}

std::deque<WorkerPool::QueuedPage>::iterator WorkerPool::NextPage() {
  if (!TurnFree()) return pages_.end();
  std::optional<std::chrono::steady_clock::time_point> now;
  auto next = pages_.end();
  for (auto page = pages_.begin(); page != pages_.end(); ++page) {
    if (!TurnFreeFor(page->claim)) continue;
    if (!stopping_ && !page->owner.empty() && OwnerHeld(page->owner)) {
      if (!now) now = std::chrono::steady_clock::now();
      if (*now < page->held_until) continue;
    }
    if (next == pages_.end() || TurnOrder::Before(page->claim, next->claim)) next = page;
  }
  return next;
}

std::optional<std::chrono::steady_clock::time_point> WorkerPool::NextHoldEnd() const {
  if (pages_.empty() || !TurnFree()) return std::nullopt;  // without a free turn, a finishing page takes them
  auto end = pages_.front().held_until;
  for (const QueuedPage& page : pages_) end = std::min(end, page.held_until);
  return end;
}

std::function<void()> WorkerPool::TakeQueued(bool& turn, TurnOrder::Claim& claim) {
  std::function<void()> job;
  turn = false;
  claim = {};
  if (!files_.empty()) {
    job = std::move(files_.front());
    files_.pop_front();
    return job;
  }
  const auto page = NextPage();
  if (page == pages_.end()) return job;
  job = std::move(page->job);
  claim = std::move(page->claim);
  pages_.erase(page);
  turn = true;
  CountTurn(claim);
  return job;
}

void WorkerPool::HandOutQueued() {
  if (files_.empty() && pages_.empty()) return;  // nothing waits: a page's end, the common case
  while (!idle_.empty()) {
    bool turn = false;
    TurnOrder::Claim claim;
    std::function<void()> job = TakeQueued(turn, claim);
    if (!job) return;
    IdleWorker* worker = idle_.back();
    idle_.pop_back();
    worker->job = std::move(job);
    worker->claim = std::move(claim);
    worker->turn = turn;
    worker->wake.notify_one();  // under the lock: the worker cannot end and take its slot away meanwhile
  }
}

bool WorkerPool::OwnerHeld(std::string_view owner) const {
  return user_queries_.Full(owner) || club_worker_.OwnerFull(owner);
}

void WorkerPool::Reconsider() {
  std::lock_guard lock(mutex_);
  HandOutQueued();
}

int WorkerPool::IdleCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(idle_.size());
}

void WorkerPool::Shutdown() {
  club_worker_.Stop(user_queries_.Limits().page_wait);  // what it holds runs on a while, the rest stays held
  club_work_.DropWaiters();                             // parked pages are not run any more
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    for (IdleWorker* worker : idle_) {
      worker->stop = true;
      worker->wake.notify_one();
    }
    idle_.clear();
  }
  for (std::thread& thread : threads_) thread.join();
}

std::chrono::steady_clock::time_point WorkerPool::EndHolding(ThreadTurn& turn) {
  const auto now = std::chrono::steady_clock::now();
  turn.held += now - turn.holding_since;
  return now;
}

TurnOrder::Claim WorkerPool::FinishClaim(ThreadTurn& turn) {
  const auto now = turn.holds_turn ? EndHolding(turn) : std::chrono::steady_clock::now();
  TurnOrder::Claim ended = std::move(turn.claim);
  turn.claim = {};
  if (ended.network) order_.Ended(ended, turn.held, now);
  turn.held = {};
  return ended;
}

bool WorkerPool::LendTurn() {
  ThreadTurn& turn = t_turn;
  if (!turn.holds_turn) return false;
  std::lock_guard lock(mutex_);
  UncountTurn(turn.claim);
  turn.holds_turn = false;
  EndHolding(turn);
  HandOutQueued();
  return true;
}

// A free turn is one that no queued page can take now: a freed turn goes to a queued page at once
// while a worker is idle, so pages queued beside a free turn wait for a worker (every one of them
// busy, in a wait of its own or a gate's) or for their login's share. A page that its reading
// thread runs needs no worker: it runs in that turn and passes them, as files pass pages.
bool WorkerPool::TryTakeTurn(std::string_view owner, Requester from) {
  TurnOrder::Claim claim = order_.ClaimOf(from.network, owner, from.page, from.last);
  std::lock_guard lock(mutex_);
  if (stopping_ || !TurnFree()) return false;
  if (!owner.empty() && OwnerHeld(owner)) return false;
  // While its network or client has a page queued or running, and pages of other networks ran
  // lately, the page queues too (turn_order.h).
  if (!TurnFreeFor(claim) || (!from.network.empty() && TurnOrder::HasPage(claim) && order_.Mixed(claim.at)))
    return false;
  TurnOrder::Begin(claim);
  CountTurn(claim);
  ThreadTurn& turn = t_turn;
  turn.holds_turn = true;
  turn.holding_since = claim.at;  // a moment ago: the time to here is the turn's too
  turn.claim = std::move(claim);
  turn.held = {};
  return true;
}

void WorkerPool::ReturnTurn() {
  ThreadTurn& turn = t_turn;
  const TurnOrder::Claim ended = FinishClaim(turn);  // the order's lock alone; its shares let go after the pool's
  std::lock_guard lock(mutex_);
  if (std::exchange(turn.holds_turn, false)) UncountTurn(ended);
  HandOutQueued();
}

void WorkerPool::TakeTurnBack() {
  ThreadTurn& turn = t_turn;
  std::lock_guard lock(mutex_);
  CountTurn(turn.claim, false);  // back at once, past the limit if need be; queued jobs wait for a finish
  turn.holds_turn = true;
  turn.holding_since = std::chrono::steady_clock::now();
}

void WorkerPool::TurnGiver::BeginIdleWait() { t_turn.lent_by_wait = pool_.LendTurn(); }

void WorkerPool::TurnGiver::EndIdleWait() {
  if (std::exchange(t_turn.lent_by_wait, false)) pool_.TakeTurnBack();
}

platform::GateAnswer WorkerPool::TurnGiver::BeginGatedWork(const platform::GateRequest& request) {
  const bool lent = pool_.LendTurn();
  const bool club = request.kind == platform::GateKind::kClub;
  // The club's worker holds no page: its runs wait for a turn, however long, and never pass the bound.
  platform::GateRequest asked = request;
  if (club && t_turn.club_worker) asked.deadline = std::chrono::steady_clock::time_point::max();
  const platform::GateAnswer answer = club ? pool_.club_work_.Enter(asked) : pool_.user_queries_.Enter(request);
  if (answer == platform::GateAnswer::kGranted) {
    t_turn.lent_by_gate = lent;
    t_turn.in_club_work = club;
    ++pool_.statements_;
    return answer;
  }
  if (lent) pool_.TakeTurnBack();
  if (!club) pool_.Reconsider();  // a wait that ended may have freed its owner's held pages
  return answer;
}

void WorkerPool::TurnGiver::EndGatedWork(std::string_view owner) {
  --pool_.statements_;
  if (std::exchange(t_turn.in_club_work, false)) {
    pool_.club_work_.Leave();
  } else {
    pool_.user_queries_.Leave(owner);
  }
  if (std::exchange(t_turn.lent_by_gate, false)) pool_.TakeTurnBack();
  pool_.Reconsider();  // the owner's held pages, and the pages of others, may run now
}

std::chrono::steady_clock::duration WorkerPool::TurnGiver::GiveWay(std::chrono::steady_clock::duration most) {
  using Clock = std::chrono::steady_clock;
  // Short naps: a page's fraction of a millisecond ends soon, and the statement then goes on.
  constexpr auto kNap = std::chrono::microseconds(500);
  if (!pool_.ProcessorsWanted()) return {};
  const Clock::time_point start = Clock::now();
  --pool_.statements_;  // paused: it wants no processor; back when there is one beside the pages
  for (Clock::duration paused{}; paused < most && pool_.ProcessorsWanted(1); paused = Clock::now() - start)
    std::this_thread::sleep_for(std::min<Clock::duration>(kNap, most - paused));
  ++pool_.statements_;
  return Clock::now() - start;
}

bool WorkerPool::TurnGiver::ClubTurnFree() { return pool_.club_work_.TurnFree(); }

bool WorkerPool::TurnGiver::WouldTakeClubWork(std::string_view /*owner*/) {
  return !t_turn.club_worker && !pool_.club_work_.TurnFree() && pool_.club_worker_.HasRoom();
}

bool WorkerPool::TurnGiver::HandOverClubWork(platform::LaterClubWork& work, platform::HeldAnswer& answer,
                                             std::string_view owner) {
  if (t_turn.club_worker || pool_.club_work_.TurnFree()) return false;
  // Past the owner's share too: his page waited in the queue for it as long as a run may take.
  return pool_.club_worker_.HandOver(work, answer, owner);
}

// A worker that finishes a job takes the next queued one (a file at once, a page while a turn is
// free, a held page once stopping); when it cannot, a page in progress holds a turn and its
// worker will take it, so stopping leaves none behind.
// A worker keeps the system's slice (it asks no short ones, unlike the reading and accepting
// threads): a request that comes is read, and a light page on its reading thread answered, before
// the longer pages here finish their slices; measured beside 48 clients flooding from one network,
// another visitor's page took 1.4-1.6 ms with short slices here and 1.0-1.1 ms without.
void WorkerPool::Work() {
  platform::SetIdleWaitListener(&turn_giver_);
  platform::SetGatedWorkListener(&turn_giver_);
  IdleWorker slot;
  std::unique_lock lock(mutex_);
  for (;;) {
    bool turn = false;
    std::function<void()> job = TakeQueued(turn, t_turn.claim);
    if (!job) {
      if (stopping_) break;
      idle_.push_back(&slot);
      const auto woken = [&slot] { return slot.job || slot.stop; };
      if (const auto hold_ends = NextHoldEnd()) {
        if (!slot.wake.wait_until(lock, *hold_ends, woken)) {
          idle_.erase(std::find(idle_.begin(), idle_.end(), &slot));
          continue;  // a held page has waited its time: it runs now
        }
      } else {
        slot.wake.wait(lock, woken);
      }
      if (!slot.job) break;  // stopping
      job = std::move(slot.job);
      slot.job = nullptr;
      t_turn.claim = std::move(slot.claim);
      slot.claim = {};
      turn = slot.turn;
    }
    t_turn.holds_turn = turn;
    t_turn.held = {};
    if (turn) t_turn.holding_since = std::chrono::steady_clock::now();
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "worker: uncaught error: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "worker: uncaught error\n");
    }
    job = nullptr;                                       // what the job holds ends outside the lock
    const TurnOrder::Claim ended = FinishClaim(t_turn);  // the order's lock alone
    lock.lock();
    if (std::exchange(t_turn.holds_turn, false)) UncountTurn(ended);
  }
  lock.unlock();
  platform::SetGatedWorkListener(nullptr);
  platform::SetIdleWaitListener(nullptr);
}

}  // namespace host
