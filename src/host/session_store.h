// src/host/session_store.h: the host's live sessions by cookie token.
//
// A session is stored (and gets its token) at the end of its first request, and only when that
// request left a value in it or read its id, so that clients without cookies (feeds, checks,
// load tests) do not pile up sessions. Each entry carries the lock that keeps the requests of one
// session one after the other. Anonymous sessions (not signed in) are bounded in number: when a
// new one would pass the bound, the anonymous session used longest ago goes; signed-in sessions
// never go for it. Expiry never scans the whole table: an expiry queue ordered by the time each
// session ends is swept a batch at a time (SweepExpired, called by the server's timer), and Find
// checks the session it finds. A request moves its session's end later without a move in the
// queue: the sweep moves a session that it meets before its end. A session bounded in lifetime (a member's) ends at the latest its
// absolute lifetime after it became bounded, used or not. Signed-in sessions are also kept by
// their login id (letter case folded), so that the sessions of one user can be ended together
// (EndSessionsOf) without a scan. Every call holds the store's lock only for a few map operations.
// The application value "SessionCounter" follows the number of live sessions. Layer: host (Tessel).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "host/application.h"
#include "host/session.h"

namespace host {

// 128 random bits as 32 lower-case hex digits.
std::string NewSessionToken();

struct SessionLimits {
  int timeout_minutes = 20;           // a new session's Timeout
  std::size_t max_anonymous = 10000;  // anonymous sessions kept at most
  std::size_t max_bytes = 64 * 1024;  // values of one session at most (Session::Set refuses more)
  // How long a session bounded in lifetime (a member's, signed in) lives from its sign-in, however
  // often it is used; zero: no bound.
  std::chrono::milliseconds absolute_lifetime{0};
};

struct SessionEntry {
  using Clock = std::chrono::steady_clock;
  std::mutex request_mutex;  // held for the whole of each request of the session
  std::shared_ptr<Session> session;
  // Whether the session is signed in and under which login id, as the host last read them from its
  // values, and the values' change count then (ValueMap::Changes): they are read again only after
  // the values changed. Guarded by request_mutex.
  struct SignIn {
    std::uint64_t changes = UINT64_MAX;
    bool signed_in = false;
    std::string login;  // "" when not signed in
  } sign_in;
  // The rest is guarded by the store's mutex.
  std::string token;  // empty until stored
  Clock::time_point expires;
  // Its place in the expiry queue: never later than `expires`; a use that only moves `expires`
  // later leaves the place, and the sweep that reaches it moves it on (SessionStore::SweepExpired).
  Clock::time_point queued_at;
  int timeout_minutes = 20;  // the session's Timeout as of its last request
  bool signed_in = false;
  std::atomic<bool> removed = false;                   // written under the store's mutex, read without it
  std::optional<Clock::time_point> lifetime_ends;      // set while the session is bounded in lifetime
  std::list<SessionEntry*>::iterator anonymous_place;  // its place among the anonymous ones
  std::string login_key;                               // a signed-in session's folded login id, else ""
};

class SessionStore {
 public:
  using Clock = SessionEntry::Clock;

  SessionStore(Application& application, SessionLimits limits);

  // The live entry of `token`, or null (unknown, malformed or expired). `login_key`, when given:
  // the entry's folded login id while it is signed in, else "".
  std::shared_ptr<SessionEntry> Find(std::string_view token, std::string* login_key = nullptr);
  // Whether the live session of `token` is signed in (does not count as a use).
  bool SignedIn(std::string_view token);
  // Whether the entry was dropped (abandoned, expired or evicted) since it was found.
  bool Removed(const SessionEntry& entry);
  // A fresh session with a new id, not yet stored (Session::IsNew until Insert stores it).
  std::shared_ptr<SessionEntry> Create();
  // Stores a new entry under a new token (returned). `bounded`: its lifetime counts from now
  // (SessionLimits::absolute_lifetime). `login_id`: who is signed in ("" for nobody).
  std::string Insert(const std::shared_ptr<SessionEntry>& entry, bool signed_in, bool bounded = false,
                     std::string_view login_id = {});
  // Gives a stored entry a new token (returned; "" when it was dropped meanwhile).
  std::string Renew(const std::shared_ptr<SessionEntry>& entry);
  // Records a request's end: the session is used now and is signed in (under `login_id`) or not;
  // bounded in lifetime or not (the lifetime counts from the first request that leaves it bounded).
  void Touch(SessionEntry& entry, bool signed_in, bool bounded = false, std::string_view login_id = {});
  void Remove(const std::shared_ptr<SessionEntry>& entry);
  // Ends every signed-in session of `login_id` (letter case aside) but `keep`; returns how many.
  // A request of such a session that runs meanwhile finishes, and its session is gone after it.
  std::size_t EndSessionsOf(std::string_view login_id, const SessionEntry* keep);
  // Drops up to `batch` expired sessions, and moves on in the queue the sessions it meets that
  // were used since they were placed (as many in all); returns how many it dropped.
  std::size_t SweepExpired(std::size_t batch);
  std::size_t LiveCount();
  std::size_t AnonymousCount();

 private:
  using ExpiryKey = std::pair<Clock::time_point, SessionEntry*>;

  void ScheduleLocked(SessionEntry& entry, Clock::time_point now);
  void QueueLocked(SessionEntry& entry);
  void SetSignedInLocked(SessionEntry& entry, bool signed_in);
  void SetBoundedLocked(SessionEntry& entry, bool bounded, Clock::time_point now);
  void SetLoginLocked(SessionEntry& entry, bool signed_in, std::string_view login_id);
  // Takes the entry out of every index; returns its owning pointer (freed outside the lock).
  std::shared_ptr<SessionEntry> DropLocked(SessionEntry& entry);
  std::shared_ptr<SessionEntry> EvictOverflowLocked();
  void PublishCountLocked();

  Application& application_;
  const SessionLimits limits_;
  std::mutex mutex_;
  // Found by a token as the cookie holds it, without a copy of it.
  struct TokenHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view token) const { return std::hash<std::string_view>()(token); }
  };
  std::unordered_map<std::string, std::shared_ptr<SessionEntry>, TokenHash, std::equal_to<>> sessions_;
  std::set<ExpiryKey> expiry_;          // every stored entry, by the time it ends
  std::list<SessionEntry*> anonymous_;  // stored anonymous entries, used longest ago first
  // Stored signed-in entries by their login_key.
  std::unordered_multimap<std::string, SessionEntry*> by_login_;
  std::atomic<long> next_id_ = 0;  // taken without the lock: every request of a new visitor takes one
};

}  // namespace host
