// src/host/worker_pool.h: the host's worker threads that run requests: a fixed number, queues of
// pages and of files, a bound on how many run a page at once, and the gate of users' statements.
//
// Connections wait in the I/O threads, so a worker is busy only while a request runs. Pages that
// run at once beyond the processors the process may use do not finish sooner: they take turns on
// the same processors, and every switch between them costs a wake-up and cold caches, which
// lengthens the slowest answers most. So only `run_limit` workers (by default one more than the
// usable processors: a page stopped a moment on a lock inside the database leaves no processor
// idle) run a page at a time; a page beyond them waits in the queue, and a worker that
// finishes a page takes the next one without sleeping. Queued pages get the turns in a fair order
// (turn_order.h): the page of the client network, then of the client, that held turns least lately
// first, so one busy party's pages never make another's wait behind them; pages of a kind that
// holds its turns long hold at most all turns but one, which so stays for the short pages. An answer that runs no
// page (a static file, a redirect, the not-found page: `Lane::kFile`) takes no turn: it goes to
// the next idle worker before any queued page, so files never wait behind pages. The pool
// keeps more threads than the turns (at least 16 by default), for pages that wait without
// working: a page in a `platform::IdleWait` (a password hash, an SMTP hand-over, an HTTP fetch, a
// database lock held by another program) gives its turn to a queued request and takes it back,
// without waiting, when its wait ends. A page that has begun is therefore never held up by the
// bound, and a page holding a database lock always runs on to release it. A statement that a user
// wrote (`platform::GatedWork`) gives its page's turn back the same way and runs in a turn of a
// gate instead: a member's report in one of the pool's UserQueryGate, whose bounds (runs at once,
// per login, waiting) keep such runs to a bounded share of the processors and of the threads; the
// club's own (a mail template's section) in one of its ClubWorkGate, which never refuses and
// never waits behind reports; a page whose notice would wait for that gate's turn hands the notice
// to the pool's ClubWorker instead and ends, its answer held without a thread until the notice is
// composed (platform::HandOverClubWork). Either kind gives way while pages hold as many turns as there are
// processors (GiveWay: the statement pauses, and the pause is not its time), so a page never
// shares a processor with a user's statement: pages come first, the gates' shares after them.
// The queued pages of a login whose statements fill its share, or whose notices fill his share
// of the club's worker, wait in the queue until one of them ends, at most as long as such a
// statement may run, and pages of others pass them: so a login posting a report from many
// sessions holds a thread for only its share, and its other sessions do not run page after page
// that the gate would only refuse; and a member who books on and on waits for his notices
// without a thread.
// The threads start once and never grow. The reading threads (reading_threads.h) run the pages
// that need not wait themselves, each in a turn of this pool taken without waiting (TryTakeTurn),
// so the bound counts every page that runs.
//
// A request goes to the worker that became idle last. Its memory, database handle and processor
// caches are the warmest: the allocator keeps a memory arena per thread, and the first large page
// a thread writes costs it the first touch of every memory page its answer needs (on a virtual
// machine a fault costs tens of microseconds), which a worker that has written such a page before
// no longer pays. Handing requests round the whole pool instead would make each worker pay it in
// turn and keep all of them half-cold. Layer: host (Tessel).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/club_work_gate.h"
#include "host/turn_order.h"
#include "host/user_query_gate.h"
#include "platform/threads/gated_work.h"
#include "platform/threads/idle_wait.h"
#include "platform/value/no_copy.h"

namespace host {

// The pool size for a setting of `configured` threads: itself, or twice the usable processors
// when 0, and never fewer than 16 then: a few pages wait without working (a password hash in
// its gate, a mail relay that stalls until its deadline), and they must not hold every thread.
int WorkerThreadCount(int configured);
// The pages that run at once for a setting of `configured`: itself, or one more than the usable
// processors when 0.
int RunLimit(int configured);

class WorkerPool : private platform::NoCopy {
 public:
  // What a job runs: a page, which takes a turn, or an answer without a page, which does not.
  enum class Lane { kPage, kFile };

  // `threads` workers, of which at most `run_limit` run a page at once (0: no bound); users'
  // statements run within `user_queries`.
  WorkerPool(int threads, int run_limit = 0, UserQueryLimits user_queries = {});
  ~WorkerPool();

  // Where a page's request comes from and which page it is, for the order of the turns
  // (turn_order.h): the client's network (ShareNetwork of its address; "" for none known), the
  // class its page's template names (null for none known yet) and its connection's last claim
  // (TurnOrder::LastClaim; null for none). Made with braces ({} for none).
  struct Requester {
    std::string_view network;
    const PageClass* page;
    TurnOrder::LastClaim* last;
  };

  // A page of `owner` (the login of its request) waits while the owner's runs of users'
  // statements fill its share (UserQueryGate::Full), or his notices his share of the club's worker
  // (ClubWorker::OwnerFull), for at most the limits' page_wait. Queued pages get the turns in the
  // fair order of TurnOrder, the owner counting as the client.
  void Submit(std::function<void()> job, Lane lane = Lane::kPage, std::string owner = {}, Requester from = {});
  // A page that the thread which read it runs itself, in a turn of the pool: takes a turn when
  // one is free (then no queued page can take it: they wait for a worker or for their login's
  // share) and `owner`'s share of users' statements is not full; false: the page goes to the queue (Submit) as any other. A page that took a turn gives
  // it back with ReturnTurn when it ends. The thread hears its waits through Listener().
  bool TryTakeTurn(std::string_view owner, Requester from = {});
  void ReturnTurn();
  // What a thread outside the pool that runs pages in its turns sets as its listener of waits
  // (platform::SetIdleWaitListener, SetGatedWorkListener): as the workers do, its page gives its
  // turn to a queued request while it waits and runs users' statements in the gate's turns.
  platform::IdleWaitListener& IdleListener() { return turn_giver_; }
  platform::GatedWorkListener& GatedListener() { return turn_giver_; }
  // Calls `resume` once the club's gate has a free turn (ClubWorkGate::WhenFree): a page parked
  // by platform::AwaitClubTurn runs again then.
  void WhenClubTurnFree(std::function<void()> resume) { club_work_.WhenFree(std::move(resume)); }
  // Hands the club's worker work that an earlier run of the server left (ClubWorker::TakeUp).
  void TakeUpClubWork(platform::LaterClubWork work) { club_worker_.TakeUp(std::move(work)); }
  // Runs the jobs already queued, then ends and joins every thread.
  void Shutdown();
  int ThreadCount() const { return static_cast<int>(threads_.size()); }
  int Limit() const { return limit_; }
  // The workers waiting for a job now.
  int IdleCount() const;
  const UserQueryGate& UserQueries() const { return user_queries_; }
  // Whether the pages running now (holding a turn: not waiting, not in gated work) and the users'
  // statements going on (granted and not paused, `beside` more of them) want more processors than
  // the usable ones: statements then give way to the pages (platform::GatedWork::GiveWay). With no
  // page running they take every processor their gates allow.
  bool ProcessorsWanted(int beside = 0) const {
    const int pages = running_.load(std::memory_order_relaxed);
    return pages > 0 && pages + statements_.load(std::memory_order_relaxed) + beside > processors_;
  }

 private:
  // Where an idle worker waits for the job handed to it; it lives on the worker's own stack.
  struct IdleWorker {
    std::condition_variable wake;
    std::function<void()> job;
    TurnOrder::Claim claim;
    bool turn = false;  // the job was given a turn
    bool stop = false;
  };
  // Hears a worker's IdleWait and GatedWork: its turn goes to a queued job meanwhile.
  class TurnGiver : public platform::IdleWaitListener, public platform::GatedWorkListener {
   public:
    explicit TurnGiver(WorkerPool& pool) : pool_(pool) {}
    void BeginIdleWait() override;
    void EndIdleWait() override;
    platform::GateAnswer BeginGatedWork(const platform::GateRequest& request) override;
    void EndGatedWork(std::string_view owner) override;
    // Waits while the pages running and the users' statements going on want more processors than
    // there are (ProcessorsWanted), the calling statement's included.
    std::chrono::steady_clock::duration GiveWay(std::chrono::steady_clock::duration most) override;
    // Takes the club's work for the club's worker while the club's gate has no free turn.
    bool HandOverClubWork(platform::LaterClubWork& work, platform::HeldAnswer& answer, std::string_view owner) override;
    bool WouldTakeClubWork(std::string_view owner) override;
    bool ClubTurnFree() override;

   private:
    WorkerPool& pool_;
  };

  void Work();
  // What the club's worker does first on its thread: its statements take the gates' turns here.
  void OnClubWorker();
  // A page waiting for a worker or a turn.
  struct QueuedPage {
    std::function<void()> job;
    std::string owner;
    std::chrono::steady_clock::time_point held_until;  // while its owner's share is full
    TurnOrder::Claim claim;
  };
  // Hands queued jobs to idle workers, pages while turns are free; under the lock.
  void HandOutQueued();
  // The first queued page that may run now (none: end); under the lock.
  std::deque<QueuedPage>::iterator NextPage();
  // Takes a job off its queue: a file, else a page while a turn is free; under the lock. Null:
  // none may run now. `turn` says whether it took one; `claim` is the page's.
  std::function<void()> TakeQueued(bool& turn, TurnOrder::Claim& claim);
  // Whether a page of the claim may take a turn now: one is free, and for a page kind that holds
  // its turns long, while such pages hold fewer than all turns but one (or none runs at all), so
  // that one is always left to the short pages; and, while other networks were served lately,
  // while the claim's network and client hold fewer than all turns but one, so that one is left to
  // them; under the lock.
  bool TurnFreeFor(const TurnOrder::Claim& claim) const;
  // A page of the claim takes a turn (`anew`: it starts, and whether its kind is long is decided
  // now, for as long as it runs), or gives it back; under the lock.
  void CountTurn(TurnOrder::Claim& claim, bool anew = true);
  void UncountTurn(const TurnOrder::Claim& claim);
  // A thread's turn state (worker_pool.cpp), looked up once a call.
  struct ThreadTurn;
  static thread_local ThreadTurn t_turn;
  // The thread's page stops holding its turn (lends it or ends) now, which it gives: the thread's
  // own clock of it (the page began to hold at ThreadTurn::holding_since). When the page ends, the
  // time it held counts for its claim (FinishClaim: TurnOrder::Ended, outside the pool's lock),
  // which gives the claim back for the pool's count.
  static std::chrono::steady_clock::time_point EndHolding(ThreadTurn& turn);
  TurnOrder::Claim FinishClaim(ThreadTurn& turn);
  // When the first held page has waited its time, while a turn is free to run it; under the lock.
  std::optional<std::chrono::steady_clock::time_point> NextHoldEnd() const;
  // Looks at the queue again after the gate changed.
  void Reconsider();
  // Whether the queued pages of `owner` wait: his share of users' statements is full, or the
  // club's worker holds his share of notices.
  bool OwnerHeld(std::string_view owner) const;
  bool TurnFree() const { return running_ < limit_; }
  // The calling worker's page gives its turn to a queued job (false: it holds none); and takes
  // it back at once, past the limit if need be.
  bool LendTurn();
  void TakeTurnBack();

  const int limit_;
  const int processors_;  // the usable processors, which pages take before users' statements
  TurnGiver turn_giver_{*this};
  UserQueryGate user_queries_;
  ClubWorkGate club_work_;  // the club's statements: mail template sections
  ClubWorker club_worker_;  // the club's work that pages handed over (its thread's listener: turn_giver_)
  mutable std::mutex mutex_;
  // Pages holding a turn: running, not in an IdleWait or GatedWork. Changed under the mutex; read
  // without it by the statements that ask whether to give way.
  std::atomic<int> running_ = 0;
  int long_running_ = 0;                     // of them, pages of a long kind (TurnOrder::Long)
  std::atomic<int> statements_ = 0;          // users' statements granted a gate's turn and not paused for pages
  TurnOrder order_;                          // the order of the queued pages' turns
  std::vector<IdleWorker*> idle_;            // the workers waiting, the one idle last at the back
  std::deque<QueuedPage> pages_;             // pages waiting for a worker or a turn, in arrival order
  std::deque<std::function<void()>> files_;  // answers without a page waiting for a worker
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace host
