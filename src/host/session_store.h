// src/host/session_store.h: the host's live sessions by cookie token.
//
// A session is stored (and gets its token) at the end of its first request, and only when that
// request left a value in it or read its id, so that clients without cookies (feeds, checks,
// load tests) do not pile up sessions. Each entry carries the lock that keeps the requests of one
// session one after the other. Expired sessions are dropped on later calls; the application value
// "SessionCounter" follows the number of live sessions. Layer: host (Tessel).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "host/application.h"
#include "host/session.h"

namespace host {

// 128 random bits as 32 lower-case hex digits.
std::string NewSessionToken();

struct SessionEntry {
  std::mutex request_mutex;  // held for the whole of each request of the session
  std::shared_ptr<Session> session;
  std::string token;         // empty until stored
  std::chrono::steady_clock::time_point last_access;
  int timeout_minutes = 20;  // the session's Timeout as of its last request
  bool removed = false;      // guarded by the store's mutex
};

class SessionStore {
 public:
  SessionStore(Application& application, int timeout_minutes);

  // The live entry of `token`, or null (unknown, malformed or expired).
  std::shared_ptr<SessionEntry> Find(const std::string& token);
  // Whether the entry was dropped (abandoned or expired) since it was found.
  bool Removed(const SessionEntry& entry);
  // A fresh session with a new id, not yet stored.
  std::shared_ptr<SessionEntry> Create();
  // Stores a new entry under a new token (returned).
  std::string Insert(const std::shared_ptr<SessionEntry>& entry);
  // Gives a stored entry a new token (returned); the old one no longer finds it.
  std::string Renew(const std::shared_ptr<SessionEntry>& entry);
  void Touch(SessionEntry& entry);
  void Remove(const std::shared_ptr<SessionEntry>& entry);
  std::size_t LiveCount();

 private:
  void SweepLocked(std::chrono::steady_clock::time_point now);
  void PublishCountLocked();
  bool ExpiredLocked(const SessionEntry& entry, std::chrono::steady_clock::time_point now) const;

  Application& application_;
  int timeout_minutes_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<SessionEntry>> sessions_;
  long next_id_ = 0;
  std::chrono::steady_clock::time_point last_sweep_;
};

}  // namespace host
