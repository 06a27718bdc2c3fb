// src/platform/mail/web_mail.h: `WebMailMan` and `WebEmail`, stand-ins for the WebMail component.
//
// WebEmail is one mail (sender, reply address, subject, body, address lists, date). WebMailMan is
// an SMTP account that checks its login (VerifySMTPLogin), sends a mail at once (SendEmail) or
// writes it into the mail queue folder for the queue worker (SendQ), and keeps a log of what it
// did (GetInstanceLog), which never holds the password. Methods answer 1 for success and 0 for
// failure, as the pages test them; the reason goes to the instance log. Every call is bounded by
// the SMTP time-out, cut to the page's deadline when the settings carry one.
// Layer: platform (Tessel).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mail_queue.h"
#include "platform/mail/mail_settings.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"
#include "platform/value/variant.h"

namespace platform::mail {

class WebEmail {
 public:
  WebEmail();

  std::string FromName;
  std::string FromAddress;
  std::string ReplyTo;  // one address or a list
  std::string Subject;
  std::string Body;               // plain text
  std::string Charset = "utf-8";  // kept for the pages; the mail is always written in UTF-8

  // Add one recipient; an address that is junk (no "@", ...) is not added and gives 0, else 1.
  int AddTo(std::string_view name, std::string_view address);
  int AddCC(std::string_view name, std::string_view address);
  int AddBcc(std::string_view name, std::string_view address);
  // Add every address of a list separated by "," or ";"; junk entries are dropped.
  void AddMultipleTo(std::string_view list);
  void AddMultipleCC(std::string_view list);
  void AddMultipleBcc(std::string_view list);

  const std::vector<Address>& ToList() const { return to_; }
  const std::vector<Address>& CcList() const { return cc_; }
  const std::vector<Address>& BccList() const { return bcc_; }

  // The mail's date in local time: when it was created, and after SendEmail or SendQ the moment
  // it was sent or queued.
  vb::DateTime LocalDate() const;
  std::chrono::system_clock::time_point Date() const { return date_; }
  void SetDate(std::chrono::system_clock::time_point date) { date_ = date; }

  // The mail as it will go out. Raises std::invalid_argument when it has no sender or recipient.
  BuiltMessage Build() const;
  // The mail as it is kept when it cannot go out (no sender needed): BuildKeptMessage.
  BuiltMessage BuildKept() const;

 private:
  Message Unbuilt() const;

  std::vector<Address> to_;
  std::vector<Address> cc_;
  std::vector<Address> bcc_;
  std::chrono::system_clock::time_point date_;
};

class WebMailMan {
 public:
  explicit WebMailMan(MailSettings settings);

  std::string SmtpHost;
  int SmtpPort = 25;            // 465 means TLS from the start; other ports use STARTTLS when offered
  std::string SmtpUsername;     // empty: no login
  std::string SmtpPassword;     // in the clear here; protected in the queue file
  std::string SmtpLoginDomain;  // for NTLM
  std::string SmtpAuthMethod;   // "" or "AUTO" (best offered), "NONE", "LOGIN", "PLAIN", "CRAM-MD5", "NTLM", ...
  std::string DefaultCharset = "utf-8";  // kept for the pages; mails are always UTF-8

  // Connects and logs in with the account; 1 when that worked, else 0.
  int VerifySMTPLogin();
  // Sends the mail at once; 1 when the server took it, else 0. Stamps the mail's date.
  int SendEmail(WebEmail& email);
  // Writes the finished mail with this account into the queue folder for the queue worker;
  // 1 when the file is written, else 0. Stamps the mail's date.
  int SendQ(WebEmail& email);
  // Keeps a mail that cannot be handed over with this account (no sender, no usable host) in
  // the queue folder's failed/ with `reason` of `kind` (MailQueueFolder::Keep); 1 when it is
  // written.
  int Keep(WebEmail& email, const std::string& reason, const std::string& kept_for, KeptKind kind);
  // What this object did, one line per call, with the reasons of failures. No password.
  std::string GetInstanceLog() const;

  SmtpAccount Account() const;

 private:
  void Log(const std::string& line);

  MailSettings settings_;
  std::string log_;
};

// The local date and time of a moment, as the run time counts dates.
vb::DateTime ToLocalDateTime(std::chrono::system_clock::time_point when);

}  // namespace platform::mail
