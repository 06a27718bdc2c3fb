// src/platform/threads/gated_work.h: `GatedWork`, the mark of work that runs only in a turn of
// its own: the statements that users write (members' reports, the club's mail template sections).
//
// A statement that a user wrote may run for its whole time limit, so it must not hold one of the
// turns that every page needs, and one login may not run many at once. The thread that is about
// to run one holds a GatedWork for the length of the run: the thread's listener (the host's
// worker pool) gives the page's turn to a queued request and finds the work a turn of the
// smaller gate for such statements, waiting for it no longer than the given deadline; the work
// is refused when its login already holds its share or too many wait. Whose work it is (the
// login of the request the thread serves) is named by a WorkOwner scope of the thread's owner.
// On a thread without a listener every GatedWork runs at once. Scopes nest; only the outermost
// one asks. A granted run asks now and then whether to give way (GiveWay): while pages want every
// processor it pauses, so pages always win a processor over users' statements; a run that holds
// a database lock never pauses. Neither the wait for a turn nor a pause counts against the run's
// bounds: they count its own run. Layer: platform (Tessel).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/value/no_copy.h"

namespace platform {

// How the gate answered: the work runs, or it is refused (its share and the waiting room were
// taken, or no turn came by the deadline), or the caller stopped wanting it while it waited.
enum class GateAnswer { kGranted, kBusy, kNotWanted };

// Whose statement the work runs: a member's (a report), which takes a turn of the gate for
// members' statements within its login's share and may be refused; or the club's own (a mail
// template's section), which takes a turn of the gate for the club's statements, never waits
// behind members' ones, and runs once its deadline passes if no turn came by then.
enum class GateKind { kMember, kClub };

// What the work asks of the gate.
struct GateRequest {
  std::string_view owner;                          // whose work: the same owner shares one bound
  std::chrono::steady_clock::time_point deadline;  // the latest moment the work may start
  const std::function<bool()>* wanted = nullptr;   // asked while it waits: false ends the wait
  bool holds_lock = false;  // the work holds a database lock that others wait for: it runs at once
  GateKind kind = GateKind::kMember;
};

// What the answer of a page waits for: each hold that work its page handed over has on it
// (HeldAnswer), until the last lets go. A page that handed the club's work over ends at once and
// gives its thread, its turn and its session back; its answer waits without a thread and goes
// once the work has done what the answer must follow (a notice composed from what the page's
// change stored, so that the member's next change, which he makes after the answer, is stored
// after it).
class AnswerHold {
 public:
  // Calls `go` once nothing holds the answer: false when nothing holds it now (`go` is not kept and
  // the caller sends at once); else `go` runs on the thread that lets go last.
  bool WhenFree(std::function<void()> go);

 private:
  friend class HeldAnswer;
  void Hold();
  void LetGo();

  std::mutex mutex_;
  int holders_ = 0;
  std::function<void()> go_;
};

// One hold on a page's answer, held by the work its page handed over; the answer may go once it
// lets go (LetGo) or ends. A default one holds nothing (the work taken up at a start, a page run
// outside the host).
class HeldAnswer {
 public:
  HeldAnswer() = default;
  explicit HeldAnswer(std::shared_ptr<AnswerHold> hold);
  HeldAnswer(HeldAnswer&& other) noexcept = default;
  HeldAnswer& operator=(HeldAnswer&& other) noexcept;
  ~HeldAnswer() { LetGo(); }
  void LetGo();

 private:
  std::shared_ptr<AnswerHold> hold_;
};

// The host's scope around one run of a page: the club's work handed over in it holds the page's
// answer (HandOverClubWork); Take gives that hold (null: none was made).
class AnswerHolds : private platform::NoCopy {
 public:
  AnswerHolds();
  ~AnswerHolds();
  std::shared_ptr<AnswerHold> Take() { return std::move(hold_); }

 private:
  friend HeldAnswer HoldAnswer();
  AnswerHolds* previous_;
  std::shared_ptr<AnswerHold> hold_;
};

// A hold on the answer of the page that runs on the calling thread (nothing outside AnswerHolds).
HeldAnswer HoldAnswer();

// Work of the club that may run after its page has ended (a notice whose sections would wait for
// the club's turn): work(true, answer) does it, and lets its page's answer go (answer.LetGo())
// once it has done what the answer must follow, or ends; work(false, answer) leaves what it holds
// for the next start to take up (the server stopped before its turn came).
using LaterClubWork = std::function<void(bool run, HeldAnswer& answer)>;

// How often work that waits for a turn asks whether it is still wanted.
inline constexpr auto kAskWantedEvery = std::chrono::milliseconds(50);

// Whether waiting work is still wanted: `request.wanted` asked with the gate's `held` lock released
// meanwhile (the answer may take its time); true when there is none or it cannot tell.
bool StillWanted(const GateRequest& request, std::unique_lock<std::mutex>& held);

// What the owner of a thread does when work on the thread begins and ends a gated run. Both are
// called on the working thread; EndGatedWork only after a granted BeginGatedWork.
class GatedWorkListener {
 public:
  virtual GateAnswer BeginGatedWork(const GateRequest& request) = 0;
  virtual void EndGatedWork(std::string_view owner) = 0;
  // Asked during granted work that holds no lock: waits while work that comes first (pages) wants
  // every processor, at most `most`, and gives the time it waited. By default it waits for nothing.
  virtual std::chrono::steady_clock::duration GiveWay(std::chrono::steady_clock::duration most);
  // Takes the club's work of `owner` (the thread's WorkOwner) to do on a worker of its own after
  // the page has ended, with its hold on the page's answer, when a run of the club would wait for
  // a turn now (`work` and `answer` moved from only then). By default it takes none.
  virtual bool HandOverClubWork(LaterClubWork& work, HeldAnswer& answer, std::string_view owner);
  // Whether HandOverClubWork would take the club's work of `owner` now (asked before the work is
  // made durable, so that a page whose work is not taken writes nothing). By default: no.
  virtual bool WouldTakeClubWork(std::string_view owner);
  // Whether a run of the club would take a turn of its gate now without waiting. By default: yes.
  virtual bool ClubTurnFree();

 protected:
  ~GatedWorkListener() = default;
};

// Hands the club's work to the thread's listener (HandOverClubWork) with a hold on the answer of
// the page that runs on the thread (HoldAnswer): true when it took it, which it does while the
// club's gate has no free turn; false when the caller does it now itself (a turn is free, the
// thread has no listener, or the club's worker holds as much as it may, of all or of the thread's
// owner). So the answer of every page that hands work over waits for that work.
bool HandOverClubWork(LaterClubWork& work);
// Whether the thread's listener would take the club's work now (a hand-over may still be refused
// if the club's worker fills up meanwhile: the caller then does the work itself).
bool ClubWorkWouldBeTaken();

// What AwaitClubTurn throws where the host parks the page: not a std::exception, so that no
// trapped step of a page catches it.
struct ClubTurnAwaited {};

// The host's scope around one run of a page: whether AwaitClubTurn may park it (not in the run
// that a freed turn resumed, nor outside the host).
class ClubTurnScope : private platform::NoCopy {
 public:
  explicit ClubTurnScope(bool may_park);
  ~ClubTurnScope();

 private:
  bool previous_;
};

// Called by a page before it changes anything, when it will run the club's statements inside its
// write transaction (a deletion's notice, whose sections read the rows that go, so that they run
// before the delete, at once: the transaction holds the file's lock). While the club's gate has no
// free turn and the scope lets the page be parked, it throws ClubTurnAwaited: the host holds the
// request without a thread until a turn is freed and runs the page again from its start, where it
// returns at once. So such a page neither waits on a thread for the club's turn nor runs its
// sections beside a full gate's.
void AwaitClubTurn();

// Sets the calling thread's listener (nullptr: none); for the code that owns the thread.
void SetGatedWorkListener(GatedWorkListener* listener);

// The calling thread works for `owner` for the length of the scope (a request of that login). The
// thread's owner is written into the room of the last one, so a request's takes no allocation.
class WorkOwner : private platform::NoCopy {
 public:
  explicit WorkOwner(std::string_view owner);
  ~WorkOwner();

 private:
  std::string previous_;  // the owner this scope replaced, when there was one
};

// A gated run on the calling thread for the length of the scope, when Answer() says it was granted.
class GatedWork : private platform::NoCopy {
 public:
  GatedWork(std::chrono::steady_clock::time_point deadline, const std::function<bool()>* wanted, bool holds_lock,
            GateKind kind);
  ~GatedWork();

  GateAnswer Answer() const { return answer_; }
  // Pauses while pages want every processor (the listener's GiveWay), at most `most`; gives the
  // time paused, which the run adds to its time. Zero for a run that holds a database lock, for a
  // nested scope and on a thread without a listener.
  std::chrono::steady_clock::duration GiveWay(std::chrono::steady_clock::duration most) const;

 private:
  GateAnswer answer_ = GateAnswer::kGranted;
  bool heard_ = false;       // the listener granted it and hears its end
  bool holds_lock_ = false;  // it holds a database lock that others wait for: it never pauses
  std::string owner_;        // whose turn it took
};

}  // namespace platform
