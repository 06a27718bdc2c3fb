// src/platform/mail/smtp_client.h: sends a built mail to an SMTP server, or checks a login.
//
// The only file that speaks SMTP: a thin wrapper of libcurl's SMTP client with a time-out that
// bounds the whole call (connect included), an optional login, opportunistic STARTTLS or implicit
// TLS, and an outcome that tells a permanent refusal (a 5xx reply) from a failure worth a retry.
// Layer: platform (Tessel); libcurl stays inside smtp_client.cpp.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mail/message.h"

namespace platform::mail {

enum class TlsMode {
  kNone,           // plain SMTP (the machine's own relay)
  kOpportunistic,  // STARTTLS when the server offers it, with certificate checks
  kImplicit,       // TLS from the first byte (port 465)
};

// An SMTP account as the mail manager holds it.
struct SmtpAccount {
  std::string host;
  int port = 25;
  std::string username;  // empty: no login
  std::string password;
  std::string login_domain;  // used with NTLM only ("domain\user")
  std::string auth_method;   // "", "AUTO", "NONE", "LOGIN", "PLAIN", "CRAM-MD5", "DIGEST-MD5", "NTLM", "XOAUTH2"
  TlsMode tls = TlsMode::kOpportunistic;
};

// The installation's local relay as an account: no login, no TLS.
SmtpAccount LocalRelayAccount(std::string host, int port);

// A port number written as text: decimal digits only, 1 to 65535; nothing for anything else.
std::optional<int> PortNumber(std::string_view text);

// Why no call can be made with the account ("the SMTP host name is not valid", "the SMTP port is
// not valid"); "" when it can.
std::string AccountFault(const SmtpAccount& account);

// How long one call may take: in all, and for its connection (connect, the server's greeting,
// EHLO, STARTTLS and the login) within that. A server that has not greeted and taken the login
// when the connection's time is up ends the call as timed out before any mail is sent.
struct SmtpTimes {
  SmtpTimes(std::chrono::milliseconds whole_call) : whole(whole_call), connection(whole_call) {}  // NOLINT
  SmtpTimes(std::chrono::milliseconds whole_call, std::chrono::milliseconds connecting)
      : whole(whole_call), connection(std::min(whole_call, connecting)) {}
  std::chrono::milliseconds whole;
  std::chrono::milliseconds connection;
};

// What one SMTP call came to. `error` names what failed and the server's reply code; it never
// holds the password.
struct SmtpOutcome {
  bool ok = false;
  bool permanent = false;  // the server refused with a 5xx reply: trying again will not help
  long reply_code = 0;     // the last reply code of the server, 0 when none came
  bool timed_out = false;  // the server did not answer within the call's time
  std::string error;
};

// The SASL option text that libcurl receives for a method name ("AUTH=LOGIN", "AUTH=*"), or ""
// when the account logs in with no method (NONE).
std::string AuthOptions(const std::string& auth_method);

// "user" or, for NTLM with a login domain, "domain\user".
std::string LoginName(const SmtpAccount& account);

// Sends the mail. No call lasts longer than `times.whole` (connect, greeting, login and transfer
// together), and its connection no longer than `times.connection`. When `cancel` is given and
// becomes true, the call ends early as a temporary failure. Of several recipients, those the
// server refuses are skipped; it fails when it refuses all.
SmtpOutcome SmtpSend(const SmtpAccount& account, const BuiltMessage& mail, SmtpTimes times,
                     const std::atomic<bool>* cancel = nullptr);

// Connects, greets and logs in (when the account has a user name), then says NOOP and QUIT.
SmtpOutcome SmtpVerifyLogin(const SmtpAccount& account, SmtpTimes times);

}  // namespace platform::mail
