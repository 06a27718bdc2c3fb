// src/frame/session_memo.h: the session values a request's frame reads, each read from the
// session once while the session's values stand.
//
// The frame's steps ask the same few session values (the sign-in values, the language) a dozen
// times a page, and every page of a session asks the same. SessionMemo keeps each value it read,
// with its text, together with the change count of the session's values (host::ValueMap::Changes):
// while the count stands, a value asked again is the one read, and any Set, Remove or RemoveAll of
// the session's values, by the frame, a page or the host, moves the count, so the next ask of a
// value reads it anew. What it read is kept with the session (host::Session::Memo, the session's
// own count is the one it was read at), so the next request of the session reads again only what
// changed since. One SessionMemo per Frame, which serves one request: the session is the one of
// its first ask, held for the Frame's life. Used by the request's thread alone, as the session is.
// Layer: frame (Pelko).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frame/session_names.h"
#include "platform/value/variant.h"
#include "platform/value/no_copy.h"

namespace host {
class Session;
struct ReaderMemo;
}  // namespace host

namespace pelko {

// The session values the frame's own steps read.
enum class SessionField { kAdminId, kUserId, kUserName, kId, kUserType, kUserLanguage, kIsLoggedIn };

// The name of each field's value (session_names.h), by the field's number.
inline constexpr std::array<std::string_view, 7> kSessionFieldNames = {
    session_names::kAdminId,  session_names::kUserId,       session_names::kUserName,  session_names::kId,
    session_names::kUserType, session_names::kUserLanguage, session_names::kIsLoggedIn};

class SessionMemo : private platform::NoCopy {
 public:
  // `session` gives the request's session at the first ask (raising when there is none).
  using SessionSource = std::shared_ptr<host::Session> (*)();
  explicit SessionMemo(SessionSource session);
  ~SessionMemo();

  // The field's value as the session holds it now, and its text (Variant::ToText). The reference
  // stays valid as long as the memo and holds what the field's last ask found.
  const vb::Variant& Value(SessionField field);
  const std::string& Text(SessionField field);

  // One field as it was last read from the session.
  struct Slot {
    bool current = false;  // read at read_at
    std::uint64_t read_at = 0;
    vb::Variant value;
    bool text_made = false;  // text is made at its first ask
    std::string text;
  };

 private:
  Slot& Find(SessionField field);

  SessionSource fetch_;
  std::shared_ptr<host::Session> session_;
  std::shared_ptr<host::ReaderMemo> kept_;  // the session's, held for the Frame's life
};

}  // namespace pelko
