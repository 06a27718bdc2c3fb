// src/platform/mail/web_mail.cpp: WebEmail's lists and WebMailMan's login check, send and queue.
//
// Layer: platform (Tessel).
#include "platform/mail/web_mail.h"

#include <ctime>
#include <stdexcept>

#include "platform/mail/mail_queue.h"

namespace platform::mail {
namespace {

// Turns the mail and account fields filled in by the pages into SMTP calls and queue files.
// Recipients enter a list only when their address parses. SendEmail, SendQ and Keep stamp the date
// and then build the mail from its fields; SendEmail passes the result to the SMTP client, while
// SendQ and Keep write it to the queue folder together with the account. The two calls that talk
// to a server first ask the settings for the time they may take and afterwards report the outcome
// back. Handled failures become a line in the instance log and a result of 0.
int AddOne(std::vector<Address>& list, std::string_view name, std::string_view address) {
  auto parsed = ParseAddress(address);
  if (!parsed) return 0;
  parsed->name = StripLineBreaks(name);
  list.push_back(std::move(*parsed));
  return 1;
}

// Appends to what the list already holds, without looking for duplicates.
void AddAll(std::vector<Address>& list, std::string_view text) {
  for (auto& address : ParseAddressList(text)) list.push_back(std::move(address));
}

// Days from 1 March of year 0 style civil-to-days (proleptic Gregorian), days since 1970-01-01.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years: -1 becomes -400 / 400 = -1,
  // where plain division would give 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0, and the formula gives the days before a month: April is month 1, (153 +
  // 2) / 5 = 31. The -3 wraps in unsigned arithmetic, but the sum comes out right.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. For 1899-12-30, era
  // 4 and doe 109511 give 584388 + 109511 - 719468 = -25569.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

vb::DateTime ToLocalDateTime(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm counts years from 1900 and months from 0, hence the two corrections. Day 0 is
  // 1899-12-30, so 1970-01-01 becomes 0 + 25569 = 25569.
  const long long days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                       static_cast<unsigned>(local.tm_mday)) -
                         DaysFromCivil(1899, 12, 30);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  // The time of day is the fraction: 18:00 is 64800 / 86400 = 0.75, so 1970-01-01 18:00 local time
  // gives 25569.75.
  return vb::DateTime{static_cast<double>(days) + seconds / 86400.0};
}

// WebEmail

WebEmail::WebEmail() : date_(std::chrono::system_clock::now()) {}

int WebEmail::AddTo(std::string_view name, std::string_view address) { return AddOne(to_, name, address); }
int WebEmail::AddCC(std::string_view name, std::string_view address) { return AddOne(cc_, name, address); }
int WebEmail::AddBcc(std::string_view name, std::string_view address) { return AddOne(bcc_, name, address); }
void WebEmail::AddMultipleTo(std::string_view list) { AddAll(to_, list); }
void WebEmail::AddMultipleCC(std::string_view list) { AddAll(cc_, list); }
void WebEmail::AddMultipleBcc(std::string_view list) { AddAll(bcc_, list); }

vb::DateTime WebEmail::LocalDate() const { return ToLocalDateTime(date_); }

// Copies the fields as they are at the moment of the call. A FromAddress that does not parse
// raises nothing here: the sender just stays at its default, and judging that is left to
// BuildMessage or BuildKeptMessage.
Message WebEmail::Unbuilt() const {
  Message message;
  if (auto from = ParseAddress(FromAddress)) {
    message.from = *from;
    // FromName replaces any name that was written inside FromAddress, even when FromName is empty.
    message.from.name = FromName;
  }
  message.to = to_;
  message.cc = cc_;
  message.bcc = bcc_;
  message.reply_to = ParseAddressList(ReplyTo);
  message.subject = Subject;
  message.body = Body;
  message.date = date_;
  return message;
}

BuiltMessage WebEmail::Build() const { return BuildMessage(Unbuilt()); }

BuiltMessage WebEmail::BuildKept() const { return BuildKeptMessage(Unbuilt()); }

// WebMailMan

WebMailMan::WebMailMan(MailSettings settings) : settings_(std::move(settings)) {}

// Put together anew on each call, so a change to the public fields counts from the next call on.
SmtpAccount WebMailMan::Account() const {
  SmtpAccount account;
  account.host = SmtpHost;
  account.port = SmtpPort;
  account.username = SmtpUsername;
  account.password = SmtpPassword;
  account.login_domain = SmtpLoginDomain;
  account.auth_method = SmtpAuthMethod;
  account.tls = SmtpPort == 465 ? TlsMode::kImplicit : TlsMode::kOpportunistic;
  return account;
}

void WebMailMan::Log(const std::string& line) {
  std::string clean = StripLineBreaks(line);
  if (SmtpPassword.size() >= 3) {  // a server could echo it back; it never reaches the log
    for (auto at = clean.find(SmtpPassword); at != std::string::npos; at = clean.find(SmtpPassword, at)) {
      clean.replace(at, SmtpPassword.size(), "****");
    }
  }
  // The newline is added after StripLineBreaks has run, so it remains as the separator between
  // entries.
  log_ += clean + "\n";
}

std::string WebMailMan::GetInstanceLog() const { return log_; }

int WebMailMan::VerifySMTPLogin() {
  const std::string where = SmtpHost + ":" + std::to_string(SmtpPort);
  if (SmtpHost.empty()) {
    Log("VerifySMTPLogin: no SMTP host is set");
    return 0;
  }
  // An empty result means no time is left for the call; it then ends with 0 before any connection
  // is tried.
  const std::optional<SmtpTimes> time = settings_.TimeForCall();
  if (!time) {
    Log(std::string("VerifySMTPLogin: ") + kPageWaitPassed);
    return 0;
  }
  const SmtpOutcome outcome = SmtpVerifyLogin(Account(), *time);
  // Reported before the outcome is tested, so the settings hear of failures as well as successes.
  settings_.AfterCall(outcome);
  const std::string as = SmtpUsername.empty() ? " without login" : " as " + LoginName(Account());
  if (!outcome.ok) {
    Log("VerifySMTPLogin: " + outcome.error);
    return 0;
  }
  Log("VerifySMTPLogin: " + where + as + ": OK");
  return 1;
}

int WebMailMan::SendEmail(WebEmail& email) {
  if (SmtpHost.empty()) {
    Log("SendEmail: no SMTP host is set");
    return 0;
  }
  // Must come before Build, which copies the date into the message. The new date stays on the mail
  // even if the send fails.
  email.SetDate(std::chrono::system_clock::now());
  BuiltMessage mail;
  try {
    mail = email.Build();
  } catch (const std::invalid_argument& e) {
    Log(std::string("SendEmail: ") + e.what());
    return 0;
  }
  // Asked for only once the mail is built, so a mail that cannot be built ends before the SMTP
  // time is looked at.
  const std::optional<SmtpTimes> time = settings_.TimeForCall();
  if (!time) {
    Log(std::string("SendEmail: ") + kPageWaitPassed);
    return 0;
  }
  const SmtpOutcome outcome = SmtpSend(Account(), mail, *time);
  settings_.AfterCall(outcome);
  if (!outcome.ok) {
    Log("SendEmail: " + outcome.error);
    return 0;
  }
  Log("SendEmail: " + mail.message_id + " sent through " + SmtpHost + ":" + std::to_string(SmtpPort) + " to " +
      std::to_string(mail.recipients.size()) + " recipient(s)");
  return 1;
}

// Makes no connection and asks for no SMTP time: a 1 says only that the queue file was written,
// not that a server took the mail.
int WebMailMan::SendQ(WebEmail& email) {
  if (SmtpHost.empty()) {
    Log("SendQ: no SMTP host is set");
    return 0;
  }
  // A mail that no try could deliver is not queued: the worker would only fail it later.
  if (const std::string fault = AccountFault(Account()); !fault.empty()) {
    Log("SendQ: " + fault);
    return 0;
  }
  email.SetDate(std::chrono::system_clock::now());
  QueuedMail queued;
  queued.account = Account();
  try {
    queued.mail = email.Build();
  } catch (const std::invalid_argument& e) {
    Log(std::string("SendQ: ") + e.what());
    return 0;
  }
  try {
    const MailQueueFolder folder(settings_.queue_dir, settings_.secret_key);
    const auto file = folder.Enqueue(queued);
    Log("SendQ: " + queued.mail.message_id + " queued as " + file.filename().string());
  } catch (const MailQueueError& e) {
    Log(std::string("SendQ: ") + e.what());
    return 0;
  }
  return 1;
}

// Unlike SendEmail and SendQ, this checks neither the host nor the account, since a mail may be
// kept precisely because those are unusable.
int WebMailMan::Keep(WebEmail& email, const std::string& reason, const std::string& kept_for, KeptKind kind) {
  email.SetDate(std::chrono::system_clock::now());
  QueuedMail kept;
  kept.account = Account();
  kept.kept_for = kept_for;
  // The reason is stored in the mail as its last error and also handed to the folder's Keep below.
  kept.last_error = reason;
  try {
    kept.mail = email.BuildKept();
    const auto file = MailQueueFolder(settings_.queue_dir, settings_.secret_key).Keep(kept, reason, kind);
    Log("Keep: " + kept.mail.message_id + " kept as failed/" + file.filename().string() + ": " + reason);
  } catch (const std::invalid_argument& e) {
    Log(std::string("Keep: ") + e.what());
    return 0;
  } catch (const MailQueueError& e) {
    Log(std::string("Keep: ") + e.what());
    return 0;
  }
  return 1;
}

}  // namespace platform::mail
