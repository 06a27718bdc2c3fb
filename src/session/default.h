// src/session/default.h: default.asp, the sign-in form page.
//
// Page class `cdefault` (ProgID Pelko.cdefault). Ends whatever sign-in the session held
// (SessionReset), checks that the database carries the program version and otherwise offers the
// hand-off to the upgrade page; without a hand-off it shows the sign-in box that posts to
// login.asp with the referer token "default.asp_x". No sign-in guard, no rights lookup: anybody
// may open it. Layer: session pages (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

// The program version that the database must carry; the upgrade link and file names use it.
inline constexpr std::string_view kProgramVersion = "3.2";

class cdefault : public Page {
 public:
  void Execcdefault();

 private:
  void Open();
  void VersionCheck();
  void UpgradeHandOff();
  void SignInBox();
  void ForgottenPasswordLink();
  void OfflineNotice();
  void WelcomeAndCopyright();
  void Close();

  // The Version column's value: nothing for Null, "" when it could not be read.
  std::optional<std::string> database_version_;
  Frame frame_;
};

// The sign-in welcome text made from a skin's Supporter_<lang> value (Null gives "").
std::string SignInWelcomeText(const vb::Variant& supporter);

}  // namespace pelko
