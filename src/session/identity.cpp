// src/session/identity.cpp: display name and the signed-in mark (see identity.h).
#include "session/identity.h"

#include "frame/frame.h"
#include "frame/page.h"
#include "host/session.h"
#include "platform/vb/strings.h"

namespace pelko {

std::string UserDisplayName(const vb::Variant& lastname, const vb::Variant& firstname,
                            const vb::Variant& middlename) {
  return vb::RTrim(lastname.ToText() + ", " + firstname.ToText() + " " + middlename.ToText());
}

void MarkSignedIn() {
  Frame::SetSessionValue("isLoggedIn", vb::Variant(true));
  Frame::SetSessionValue("blnValidUser", vb::Variant(true));
  frame::Page::Session().RenewToken();
}

}  // namespace pelko
