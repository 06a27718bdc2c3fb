// src/frame/frame_exit.cpp: the early exit and the session log.
//
// ExitRedirect closes what the frame opened, writes its template block, logs the page view,
// closes the connection and redirects; SessionLog appends one entry per page view of a signed-in
// user (other than the fixed administrator) to Session.html (session_log_entry.h: its local time
// followed by the offset from UTC, values without control characters, cut short), starting the
// file anew once it has grown past 500000 bytes. Layer: frame (Pelko).
#include "frame/frame.h"
#include "frame/administrator.h"
#include "frame/frame_host.h"
#include "frame/session_log_entry.h"
#include "frame/session_log_file.h"
#include "platform/vb/dates.h"

namespace pelko {
namespace {

constexpr std::uintmax_t kSessionLogLimitBytes = 500000;

}  // namespace

void Frame::SessionLog() {
  const std::string& log_user = ActingLoginId();
  if (IsAdministrator(log_user) || log_user.empty()) return;

  SetPageName();

  // Trapped region: a log that cannot be written costs the entry, never the page view.
  try {
    // Both lines in one write, so that concurrent appends do not interleave inside an entry.
    AppendSessionLogEntry(SessionLogEntry(frame_host::Session().SessionID(), vb::Now(), log_user, PageName));
  } catch (const std::exception&) {
  }
}

void Frame::AppendSessionLogEntry(std::string_view entry) {
  vb::Variant log_path = ApplicationValue("SessionLogfile");
  if (log_path.IsText() && !log_path.TextValue().empty()) {
    // The path as the value holds it (nearly always), without a copy.
    return AppendToSessionLog(log_path.TextValue(), entry, kSessionLogLimitBytes);
  }
  std::string path = log_path.ToText();
  if (path.empty()) {
    SetApplicationValue("SessionLogfile", vb::Variant(MapPath("Session.html")));
    path = ApplicationValue("SessionLogfile").ToText();
  }
  AppendToSessionLog(path, entry, kSessionLogLimitBytes);
}

void Frame::ExitRedirect(std::string_view target) {
  if (texts_loaded_) TextClose();
  if (rights_looked_up_) RightsClose();
  SkinClose();
  Blocks.Next();
  SessionLog();
  DbClose();
  host::Response& response = frame_host::Response();
  // Nothing the page wrote before reaches the browser: only the redirect.
  response.Clear();
  response.Redirect(target);
}

void Frame::ExitRedirectWhen(bool refuse, std::string_view target) {
  if (refuse) ExitRedirect(target);
  Blocks.Skip(1);
}

}  // namespace pelko
