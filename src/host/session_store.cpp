// src/host/session_store.cpp: live sessions by token (see session_store.h).
#include "host/session_store.h"

#include <random>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/value/ascii.h"

namespace host {

std::string NewSessionToken() { return platform::RandomToken(16); }

namespace {

// A login id as the database compares it: ASCII letters folded.
std::string LoginKey(std::string_view login_id) { return platform::AsciiLower(login_id); }

}  // namespace

SessionStore::SessionStore(Application& application, SessionLimits limits)
    : application_(application), limits_(limits) {
  std::random_device seed;
  // Ids of their own: start at a random point so ids of two runs do not collide in the log.
  next_id_ = 100000000 + static_cast<long>(seed() % 800000000);
  application_.Set("SessionCounter", 0);
}

// Twice per request, so it moves nothing in the queue when the session ends later than its place
// there (nearly always: a use moves the end later); the sweep that reaches the place moves it on.
void SessionStore::ScheduleLocked(SessionEntry& entry, Clock::time_point now) {
  entry.expires = now + std::chrono::minutes(entry.timeout_minutes);
  if (entry.lifetime_ends && *entry.lifetime_ends < entry.expires) entry.expires = *entry.lifetime_ends;
  if (entry.expires < entry.queued_at) QueueLocked(entry);
}

// Places the entry in the expiry queue at its end; its node, if it has one, moves without being
// freed and made again, and the place at the end, where a new time nearly always goes, is tried
// first.
void SessionStore::QueueLocked(SessionEntry& entry) {
  auto node = expiry_.extract({entry.queued_at, &entry});
  entry.queued_at = entry.expires;
  if (node.empty()) {
    expiry_.emplace_hint(expiry_.end(), entry.queued_at, &entry);
    return;
  }
  node.value() = {entry.queued_at, &entry};
  expiry_.insert(expiry_.end(), std::move(node));
}

void SessionStore::SetSignedInLocked(SessionEntry& entry, bool signed_in) {
  // At the end: the anonymous one used last (its node moves, it is not made again).
  if (!entry.signed_in && !signed_in) return anonymous_.splice(anonymous_.end(), anonymous_, entry.anonymous_place);
  if (!entry.signed_in) anonymous_.erase(entry.anonymous_place);
  entry.signed_in = signed_in;
  if (!signed_in) entry.anonymous_place = anonymous_.insert(anonymous_.end(), &entry);
}

void SessionStore::SetBoundedLocked(SessionEntry& entry, bool bounded, Clock::time_point now) {
  if (!bounded || limits_.absolute_lifetime.count() <= 0) {
    entry.lifetime_ends.reset();
  } else if (!entry.lifetime_ends) {
    entry.lifetime_ends = now + limits_.absolute_lifetime;
  }
}

void SessionStore::SetLoginLocked(SessionEntry& entry, bool signed_in, std::string_view login_id) {
  // The same login as before (nearly every request): no folded copy of it is made.
  if (signed_in ? platform::SameIgnoringCase(login_id, entry.login_key) : entry.login_key.empty()) return;
  std::string key = signed_in ? LoginKey(login_id) : std::string();
  if (key == entry.login_key) return;
  if (!entry.login_key.empty()) {
    auto [first, last] = by_login_.equal_range(entry.login_key);
    for (auto it = first; it != last; ++it) {
      if (it->second != &entry) continue;
      by_login_.erase(it);
      break;
    }
  }
  entry.login_key = std::move(key);
  if (!entry.login_key.empty()) by_login_.emplace(entry.login_key, &entry);
}

std::shared_ptr<SessionEntry> SessionStore::DropLocked(SessionEntry& entry) {
  entry.removed = true;
  if (entry.token.empty()) return nullptr;
  SetLoginLocked(entry, false, {});
  expiry_.erase({entry.queued_at, &entry});
  if (!entry.signed_in) anonymous_.erase(entry.anonymous_place);
  std::shared_ptr<SessionEntry> owned;
  auto found = sessions_.find(entry.token);
  if (found != sessions_.end() && found->second.get() == &entry) {
    owned = std::move(found->second);
    sessions_.erase(found);
  }
  entry.token.clear();
  return owned;
}

std::shared_ptr<SessionEntry> SessionStore::EvictOverflowLocked() {
  if (anonymous_.size() <= limits_.max_anonymous) return nullptr;
  return DropLocked(*anonymous_.front());
}

std::shared_ptr<SessionEntry> SessionStore::Find(std::string_view token, std::string* login_key) {
  if (login_key) login_key->clear();
  if (token.size() != 32) return nullptr;
  std::shared_ptr<SessionEntry> expired;  // freed after the lock is released
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(token);
  if (found == sessions_.end()) return nullptr;
  const auto now = Clock::now();
  if (now >= found->second->expires) {
    expired = DropLocked(*found->second);
    PublishCountLocked();
    return nullptr;
  }
  ScheduleLocked(*found->second, now);  // so that it cannot end while the request runs
  if (login_key && found->second->signed_in) *login_key = found->second->login_key;
  return found->second;
}

bool SessionStore::SignedIn(std::string_view token) {
  if (token.size() != 32) return false;
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(token);
  return found != sessions_.end() && found->second->signed_in && Clock::now() < found->second->expires;
}

bool SessionStore::Removed(const SessionEntry& entry) { return entry.removed; }

std::shared_ptr<SessionEntry> SessionStore::Create() {
  auto entry = std::make_shared<SessionEntry>();
  const long id = next_id_.fetch_add(1, std::memory_order_relaxed);
  entry->session = std::make_shared<Session>(id, ValueMap(), limits_.timeout_minutes, limits_.max_bytes);
  entry->session->SetNew(true);
  return entry;
}

std::string SessionStore::Insert(const std::shared_ptr<SessionEntry>& entry, bool signed_in, bool bounded,
                                 std::string_view login_id) {
  std::string token = NewSessionToken();
  std::shared_ptr<SessionEntry> evicted;
  entry->session->SetNew(false);  // its next request finds it
  std::lock_guard lock(mutex_);
  entry->token = token;
  entry->signed_in = signed_in;
  sessions_[token] = entry;
  SetLoginLocked(*entry, signed_in, login_id);
  if (!signed_in) entry->anonymous_place = anonymous_.insert(anonymous_.end(), entry.get());
  entry->timeout_minutes = entry->session->Timeout();
  const auto now = Clock::now();
  SetBoundedLocked(*entry, bounded, now);
  entry->expires = now + std::chrono::minutes(entry->timeout_minutes);
  if (entry->lifetime_ends && *entry->lifetime_ends < entry->expires) entry->expires = *entry->lifetime_ends;
  QueueLocked(*entry);
  evicted = EvictOverflowLocked();
  PublishCountLocked();
  return token;
}

std::string SessionStore::Renew(const std::shared_ptr<SessionEntry>& entry) {
  std::string token = NewSessionToken();
  std::lock_guard lock(mutex_);
  if (entry->removed || entry->token.empty()) return {};
  sessions_.erase(entry->token);
  entry->token = token;
  sessions_[token] = entry;
  return token;
}

void SessionStore::Touch(SessionEntry& entry, bool signed_in, bool bounded, std::string_view login_id) {
  std::shared_ptr<SessionEntry> evicted;
  std::lock_guard lock(mutex_);
  if (entry.removed || entry.token.empty()) return;
  SetSignedInLocked(entry, signed_in);
  SetLoginLocked(entry, signed_in, login_id);
  entry.timeout_minutes = entry.session->Timeout();
  const auto now = Clock::now();
  SetBoundedLocked(entry, bounded, now);
  ScheduleLocked(entry, now);
  evicted = EvictOverflowLocked();
  if (evicted) PublishCountLocked();
}

void SessionStore::Remove(const std::shared_ptr<SessionEntry>& entry) {
  std::shared_ptr<SessionEntry> dropped;
  std::lock_guard lock(mutex_);
  dropped = DropLocked(*entry);
  PublishCountLocked();
}

std::size_t SessionStore::EndSessionsOf(std::string_view login_id, const SessionEntry* keep) {
  const std::string key = LoginKey(login_id);
  if (key.empty()) return 0;
  std::vector<std::shared_ptr<SessionEntry>> dropped;  // freed after the lock is released
  std::lock_guard lock(mutex_);
  std::vector<SessionEntry*> ended;
  auto [first, last] = by_login_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    if (it->second != keep) ended.push_back(it->second);
  }
  for (SessionEntry* entry : ended) dropped.push_back(DropLocked(*entry));
  if (!ended.empty()) PublishCountLocked();
  return ended.size();
}

std::size_t SessionStore::SweepExpired(std::size_t batch) {
  std::vector<std::shared_ptr<SessionEntry>> dropped;  // freed after the lock is released
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  for (std::size_t met = 0; met < batch && !expiry_.empty() && expiry_.begin()->first <= now; ++met) {
    SessionEntry& entry = *expiry_.begin()->second;
    if (entry.expires > now) {
      QueueLocked(entry);  // used since it was placed: on to its end
    } else {
      dropped.push_back(DropLocked(entry));
    }
  }
  if (!dropped.empty()) PublishCountLocked();
  return dropped.size();
}

std::size_t SessionStore::LiveCount() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

std::size_t SessionStore::AnonymousCount() {
  std::lock_guard lock(mutex_);
  return anonymous_.size();
}

void SessionStore::PublishCountLocked() {
  application_.Set("SessionCounter", static_cast<long long>(sessions_.size()));
}

}  // namespace host
