// src/host/session.h: the session object: values by name kept between one browser's requests.
//
// Names match without regard to case; values are Variants. SessionID is a number of the host's
// own, never the cookie's token. Abandon keeps the values readable until the request ends; the
// host then drops the session and the next request starts a new one. RenewToken asks the host to
// give the session a new cookie token at the end of the request (sign-in does, against session
// fixation), keeping its values. Requests of one session run one after the other, so a Session is
// used by one thread at a time. The values of one session are bounded (ValueMap::Bytes): a Set
// that would pass the bound raises "Out of memory" and changes nothing. EndOtherSessionsOf asks
// the host to end, after the request, every other session signed in under a login id (a changed
// password leaves none of them working). LinkKey is the session's link key: random, made at its
// first read (which keeps the session, as a read of SessionID does), new with each new cookie
// token; the pages write it into every link that changes data (request value kLinkKeyName, in the
// link's query) and the host runs such a page, whatever the method, only when its query carries
// this session's key; an answer whose page read the key is never stored by a cache. ReaderMemo is
// what the page frame keeps of the values it read, from one request of the session to the next
// (valid while Values().Changes() stands; the frame defines it). Layer: host (Tessel).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/value_map.h"
#include "platform/value/variant.h"

namespace host {

// The request value that carries the session's link key in a link that changes data.
inline constexpr std::string_view kLinkKeyName = "LinkKey";

// What a reader of a session's values keeps of them between its requests: defined by that reader
// (the page frame's memo of the sign-in values), held by the session and dropped with it.
struct ReaderMemo;

class Session {
 public:
  Session() = default;
  Session(long session_id, ValueMap values, int timeout_minutes = 20, std::size_t max_bytes = 0)
      : id_(session_id), values_(std::move(values)), timeout_(timeout_minutes), max_bytes_(max_bytes) {}
  // Not copied: a copy would share the reader's memo (Memo) while its values changed apart from
  // the original's, at the same change counts.
  Session(Session&&) = default;
  Session& operator=(Session&&) = default;

  vb::Variant operator()(std::string_view name) const { return values_.Get(name); }
  vb::Variant Get(std::string_view name) const { return values_.Get(name); }
  // Raises vb::RuntimeError (Out of memory) when the values would pass the bound.
  void Set(std::string_view name, vb::Variant value);
  void Remove(std::string_view name) { values_.Remove(name); }
  void RemoveAll() { values_.Clear(); }

  long SessionID() const {
    id_read_ = true;
    return id_;
  }
  void Abandon() { abandoned_ = true; }
  bool Abandoned() const { return abandoned_; }
  // Whether this request began the session: none came with it, and the host keeps this one only
  // when the request leaves a value in it (SessionStore::Create, Insert).
  bool IsNew() const { return is_new_; }
  void SetNew(bool is_new) { is_new_ = is_new; }
  // Minutes of inactivity after which the host drops the session.
  int Timeout() const { return timeout_; }
  void SetTimeout(int minutes) { timeout_ = minutes; }
  void RenewToken() { renew_token_ = true; }
  // The session's link key (32 hexadecimal digits); the first read makes it.
  const std::string& LinkKey() const;
  // Whether `given` is this session's link key (false while the session has none), compared in
  // constant time.
  bool LinkKeyMatches(std::string_view given) const;
  // A new link key at the next read (the host's, with a new cookie token): links written before
  // stop changing data.
  void DropLinkKey() { link_key_.clear(); }
  // Once this request is over, every other session signed in under `login_id` (letter case
  // aside) ends; this one goes on.
  void EndOtherSessionsOf(std::string login_id) { other_sessions_to_end_.push_back(std::move(login_id)); }

  // For the host and for in-process runners.
  const ValueMap& Values() const { return values_; }
  bool RenewRequested() const { return renew_token_; }
  bool IdWasRead() const { return id_read_; }
  // Whether the page of this request read the link key (and so may have written it out).
  bool LinkKeyWasRead() const { return link_key_read_; }
  const std::vector<std::string>& OtherSessionsToEnd() const { return other_sessions_to_end_; }
  // The reader's memo of the values (null until it keeps one); a request's thread alone uses it.
  std::shared_ptr<ReaderMemo>& Memo() { return memo_; }
  // Called by the host when a request starts on this session.
  void BeginRequest() {
    renew_token_ = false;
    id_read_ = false;
    link_key_read_ = false;
    other_sessions_to_end_.clear();
  }

 private:
  long id_ = 0;
  ValueMap values_;
  int timeout_ = 20;
  std::size_t max_bytes_ = 0;  // 0: unbounded
  bool abandoned_ = false;
  bool is_new_ = false;
  bool renew_token_ = false;
  mutable bool id_read_ = false;
  mutable std::string link_key_;
  mutable bool link_key_read_ = false;
  std::vector<std::string> other_sessions_to_end_;
  std::shared_ptr<ReaderMemo> memo_;
};

}  // namespace host
