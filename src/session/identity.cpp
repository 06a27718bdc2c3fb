// src/session/identity.cpp: display name and the signed-in mark (see identity.h).
#include "session/identity.h"

#include <exception>

#include "frame/frame.h"
#include "frame/page.h"
#include "frame/session_names.h"
#include "host/session.h"
#include "platform/vb/strings.h"

namespace pelko {

std::string UserDisplayName(const vb::Variant& lastname, const vb::Variant& firstname, const vb::Variant& middlename) {
  // Only the right end is cut and the separators stay: "Doe" with two empty parts gives "Doe,",
  // and three empty parts give a lone ",".
  return vb::RTrim(lastname.ToText() + ", " + firstname.ToText() + " " + middlename.ToText());
}

void MarkSignedIn() {
  Frame::SetSessionValue(session_names::kIsLoggedIn, vb::Variant(true));
  Frame::SetSessionValue(session_names::kValidUser, vb::Variant(true));
  Page::Session().RenewToken();
}

double SecretAnswerAttempts() {
  const vb::Variant value = Frame::SessionValue(session_names::kWrongSecretAnswerAttempts);
  // Ruled out before the conversion, so CDbl below is given only numeric values.
  if (value.IsEmpty() || value.IsNull() || !vb::IsNumeric(value)) return 0;
  return vb::CDbl(value);
}

bool SiteOffline(const Frame& frame) {
  const vb::Variant& value = frame.SettingValue("SetOffline");
  if (value.IsNull() || value.IsEmpty()) return false;
  try {
    return vb::CBool(value);
  } catch (const std::exception&) {
    // A value that CBool cannot convert counts as online, so a malformed setting does not keep
    // members from signing in.
    return false;
  }
}

}  // namespace pelko
