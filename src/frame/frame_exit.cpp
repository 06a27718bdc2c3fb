// src/frame/frame_exit.cpp: the early exit and the session log.
//
// ExitRedirect closes what the frame opened, writes its template block, logs the page view,
// closes the connection and redirects; SessionLog appends one entry per page view of a signed-in
// user (other than the fixed administrator) to Session.html, its local time followed by the
// offset from UTC ("+02:00"), starting the file anew once it has
// grown past 500000 bytes; values in an entry lose control characters and are cut short. Layer: frame (Pelko).
#include "frame/frame.h"
#include "frame/administrator.h"
#include "frame/frame_host.h"
#include "frame/page_writer.h"
#include "frame/session_log_file.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"
#include "platform/vb/utc_offset.h"

namespace pelko {
namespace {

constexpr std::uintmax_t kSessionLogLimitBytes = 500000;
constexpr int kLogValueCharacters = 200;

// A value as a log entry holds it: control characters (CR and LF among them) dropped, so that no
// value can start a line of its own, and cut to kLogValueCharacters characters (never inside a
// UTF-8 sequence), so that one request cannot push the log past its size bound.
std::string LogEntryValue(std::string_view value) {
  std::string kept;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) kept += c;
  }
  return vb::Left(kept, kLogValueCharacters);
}

}  // namespace

void Frame::SessionLog() {
  const std::string log_user = AdminThenUserId();
  if (IsAdministrator(log_user) || log_user.empty()) return;

  SetPageName();

  // Trapped region: a log that cannot be written costs the entry, never the page view.
  try {
    const vb::DateTime now = vb::Now();
    // Both lines in one write, so that concurrent appends do not interleave inside an entry.
    std::string entry;
    entry.reserve(160);
    entry += "<br>\r\nSession: ";
    entry += std::to_string(frame_host::Session().SessionID());
    entry += " used at ";
    entry += vb::FormatGeneralDate(now);
    entry += ' ';
    entry += vb::UtcOffsetText(now);
    entry += " -> User ";
    entry += EscapedText(LogEntryValue(log_user));
    entry += " entered page ";
    entry += EscapedText(LogEntryValue(PageName));
    entry += "\r\n";
    AppendSessionLogEntry(entry);
  } catch (const std::exception&) {
  }
}

void Frame::AppendSessionLogEntry(std::string_view entry) {
  std::string log_path = ApplicationValue("SessionLogfile").ToText();
  if (log_path.empty()) {
    SetApplicationValue("SessionLogfile", vb::Variant(MapPath("Session.html")));
    log_path = ApplicationValue("SessionLogfile").ToText();
  }
  AppendToSessionLog(std::filesystem::path(std::move(log_path)), entry, kSessionLogLimitBytes);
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
