// src/platform/mail/smtp_client.h: sends a built mail to an SMTP server, or checks a login.
//
// The only file that speaks SMTP: a thin wrapper of libcurl's SMTP client with a time-out that
// bounds the whole call (connect included), an optional login, opportunistic STARTTLS or implicit
// TLS, and an outcome that tells a permanent refusal (a 5xx reply) from a failure worth a retry.
// Layer: platform (Tessel); libcurl stays inside smtp_client.cpp.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "platform/mail/message.h"

namespace platform::mail {

enum class TlsMode {
  None,           // plain SMTP (the machine's own relay)
  Opportunistic,  // STARTTLS when the server offers it, with certificate checks
  Implicit,       // TLS from the first byte (port 465)
};

// An SMTP account as the mail manager holds it.
struct SmtpAccount {
  std::string host;
  int port = 25;
  std::string username;  // empty: no login
  std::string password;
  std::string login_domain;  // used with NTLM only ("domain\user")
  std::string auth_method;   // "", "AUTO", "NONE", "LOGIN", "PLAIN", "CRAM-MD5", "DIGEST-MD5", "NTLM", "XOAUTH2"
  TlsMode tls = TlsMode::Opportunistic;
};

// The installation's local relay as an account: no login, no TLS.
SmtpAccount LocalRelayAccount(std::string host, int port);

// What one SMTP call came to. `error` names what failed and the server's reply code; it never
// holds the password.
struct SmtpOutcome {
  bool ok = false;
  bool permanent = false;  // the server refused with a 5xx reply: trying again will not help
  long reply_code = 0;     // the last reply code of the server, 0 when none came
  std::string error;
};

// The SASL option text that libcurl receives for a method name ("AUTH=LOGIN", "AUTH=*"), or ""
// when the account logs in with no method (NONE).
std::string AuthOptions(const std::string& auth_method);

// "user" or, for NTLM with a login domain, "domain\user".
std::string LoginName(const SmtpAccount& account);

// Sends the mail. No call lasts longer than `timeout` (connect, greeting, login and transfer
// together). When `cancel` is given and becomes true, the call ends early as a temporary failure.
// Of several recipients, those the server refuses are skipped; it fails when it refuses all.
SmtpOutcome SmtpSend(const SmtpAccount& account, const BuiltMessage& mail, std::chrono::milliseconds timeout,
                     const std::atomic<bool>* cancel = nullptr);

// Connects, greets and logs in (when the account has a user name), then says NOOP and QUIT.
SmtpOutcome SmtpVerifyLogin(const SmtpAccount& account, std::chrono::milliseconds timeout);

}  // namespace platform::mail
