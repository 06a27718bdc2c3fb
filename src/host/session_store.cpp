// src/host/session_store.cpp: live sessions by token (see session_store.h).
#include "host/session_store.h"

#include <random>

#include "platform/crypto/crypto.h"

namespace host {

namespace {
constexpr auto kSweepInterval = std::chrono::seconds(10);
}

std::string NewSessionToken() { return platform::RandomToken(16); }

SessionStore::SessionStore(Application& application, int timeout_minutes)
    : application_(application), timeout_minutes_(timeout_minutes), last_sweep_(std::chrono::steady_clock::now()) {
  std::random_device seed;
  // Ids of their own: start at a random point so ids of two runs do not collide in the log.
  next_id_ = 100000000 + static_cast<long>(seed() % 800000000);
  application_.Set("SessionCounter", 0);
}

bool SessionStore::ExpiredLocked(const SessionEntry& entry, std::chrono::steady_clock::time_point now) const {
  return now - entry.last_access > std::chrono::minutes(entry.timeout_minutes);
}

std::shared_ptr<SessionEntry> SessionStore::Find(const std::string& token) {
  if (token.size() != 32) return nullptr;
  std::lock_guard lock(mutex_);
  auto now = std::chrono::steady_clock::now();
  SweepLocked(now);
  auto found = sessions_.find(token);
  if (found == sessions_.end()) return nullptr;
  if (ExpiredLocked(*found->second, now)) {
    found->second->removed = true;
    sessions_.erase(found);
    PublishCountLocked();
    return nullptr;
  }
  found->second->last_access = now;
  return found->second;
}

bool SessionStore::Removed(const SessionEntry& entry) {
  std::lock_guard lock(mutex_);
  return entry.removed;
}

std::shared_ptr<SessionEntry> SessionStore::Create() {
  auto entry = std::make_shared<SessionEntry>();
  std::lock_guard lock(mutex_);
  entry->session = std::make_shared<Session>(next_id_++, ValueMap(), timeout_minutes_);
  entry->last_access = std::chrono::steady_clock::now();
  entry->timeout_minutes = timeout_minutes_;
  return entry;
}

std::string SessionStore::Insert(const std::shared_ptr<SessionEntry>& entry) {
  std::string token = NewSessionToken();
  std::lock_guard lock(mutex_);
  entry->token = token;
  entry->last_access = std::chrono::steady_clock::now();
  entry->timeout_minutes = entry->session->Timeout();
  sessions_[token] = entry;
  PublishCountLocked();
  return token;
}

std::string SessionStore::Renew(const std::shared_ptr<SessionEntry>& entry) {
  std::string token = NewSessionToken();
  std::lock_guard lock(mutex_);
  if (entry->removed) return {};
  sessions_.erase(entry->token);
  entry->token = token;
  sessions_[token] = entry;
  return token;
}

void SessionStore::Touch(SessionEntry& entry) {
  std::lock_guard lock(mutex_);
  entry.last_access = std::chrono::steady_clock::now();
  entry.timeout_minutes = entry.session->Timeout();
}

void SessionStore::Remove(const std::shared_ptr<SessionEntry>& entry) {
  std::lock_guard lock(mutex_);
  entry->removed = true;
  auto found = sessions_.find(entry->token);
  if (found != sessions_.end() && found->second == entry) sessions_.erase(found);
  PublishCountLocked();
}

std::size_t SessionStore::LiveCount() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void SessionStore::SweepLocked(std::chrono::steady_clock::time_point now) {
  if (now - last_sweep_ < kSweepInterval) return;
  last_sweep_ = now;
  bool dropped = false;
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (ExpiredLocked(*it->second, now)) {
      it->second->removed = true;
      it = sessions_.erase(it);
      dropped = true;
    } else {
      ++it;
    }
  }
  if (dropped) PublishCountLocked();
}

void SessionStore::PublishCountLocked() {
  application_.Set("SessionCounter", static_cast<long long>(sessions_.size()));
}

}  // namespace host
