// src/session/session_reset.cpp: SessionReset and SignOutReset (see session_reset.h).
#include "session/session_reset.h"

#include <initializer_list>
#include <string_view>

#include "frame/frame.h"
#include "frame/session_names.h"

namespace pelko {
namespace {

// Overwrites a session's sign-in values one by one: both public functions run Reset, which hands
// lists of names to Empty, and the flag adds the two report values for a sign-out.
void Empty(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) Frame::SetSessionValue(name, vb::Variant(""));
}

// Names are overwritten, not removed, and the signed-in flag falls before the identity is emptied.
void Reset(bool with_report_link) {
  Frame::SetSessionValue(session_names::kIsLoggedIn, vb::Variant(false));
  using namespace session_names;
  Empty({kAdminId, kUserId, kId, kUserName, kUserType});
  if (with_report_link) Empty({kReportSession, kReportRequestTime});
  Empty({kReservationDeleteOld, kUserLanguage, kUserLanguageIsSet, kTextLanguage});
  Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant("nobody"));
}

}  // namespace

void SessionReset() { Reset(false); }

void SignOutReset() { Reset(true); }

}  // namespace pelko
