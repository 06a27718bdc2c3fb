// src/session/login.h: login.asp, the credential check and session set-up.
//
// Page class `clogin` (ProgID Pelko.clogin), the reply page of the sign-in form. It checks the
// posted id and password, first against the fixed administrator id "Administrator" (whose
// password hash is an installation setting), then against the Users rows with that id; it sets
// the session identity, runs the hosted-installation list upkeep after a successful sign-in, and
// ends every request with one of four redirects. Layer: session pages (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/crypto/awaited_hashes.h"
#include "session/sign_in_throttle.h"

namespace pelko {

class clogin : public Page {
 public:
  void Execclogin();

 private:
  platform::HashesReady AwaitPasswordChecks();
  void IdentityReset();
  void TakePendingReportLink();
  bool FixedAdministratorMatches() const;
  void CheckUsersRows();
  void HashSecretsKeptInClear(const vb::Variant& password, const vb::Variant& answer, const vb::Variant& id);
  [[noreturn]] void SuccessExit(std::string_view block);
  [[noreturn]] void FailureExit(std::string_view block);
  // The failure's exit without counting it (an attempt refused before its check).
  [[noreturn]] void RefusedExit(std::string_view block = "wrong password");
  // One line in the server's event log: the id as typed (cut short, quoted: platform::LogQuoted),
  // the member it names or signed in as (where one), the address, the outcome.
  void LogOutcome(std::string_view outcome) const;

  std::string id_;
  std::string password_;
  std::string member_;           // the login id of the Users row the typed id found ("" for none)
  std::string address_;          // the client's address, REMOTE_ADDR (the log's)
  platform::AddressKey client_;  // its key, what the throttle counts
  SignInThrottle::Attempt attempt_;
  std::string report_id_;
  std::string report_language_;
  Frame frame_;
};

}  // namespace pelko
