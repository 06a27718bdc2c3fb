// src/platform/mail/smtp_client.cpp: the libcurl easy handle behind SmtpSend and SmtpVerifyLogin.
//
// Each call uses its own handle (thread-safe; no shared connection). Signals are off so that the
// time-outs work in the threads of the page host and the queue worker. Layer: platform (Tessel).
#include "platform/mail/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/threads/idle_wait.h"
#include "platform/value/ascii.h"

namespace platform::mail {

// Sends a built mail through libcurl or tests a login, and turns the result into an SmtpOutcome.
// SmtpSend and SmtpVerifyLogin run the same steps: BadAccount checks host and port, OpenHandle
// makes a handle with URL, times, TLS mode and login, the caller adds its own options, and Perform
// runs the call. libcurl copies the string options, but the error buffer, recipient list, upload
// source and cancel flag are held by pointer and must live until Perform returns. Calls share
// nothing but the one-time libcurl initialisation.
SmtpAccount LocalRelayAccount(std::string host, int port) {
  SmtpAccount relay;
  relay.host = std::move(host);
  relay.port = port;
  relay.tls = TlsMode::kNone;
  return relay;
}

namespace {

// Threads that arrive together wait in call_once until the first has finished the set-up, so no
// handle is made before it is done.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using RecipientList = std::unique_ptr<curl_slist, ListDeleter>;

// Read position in the mail text for ReadUpload. The text is borrowed, so it must outlive the
// transfer.
struct UploadSource {
  const std::string* data;
  std::size_t offset = 0;
};

// libcurl calls this repeatedly for the next piece. With 100000 bytes of data and room for 65536
// it gives 65536, then 34464, then 0, which means the end.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* source = static_cast<UploadSource*>(user);
  const std::size_t room = size * count;
  const std::size_t left = source->data->size() - source->offset;
  const std::size_t n = std::min(room, left);
  std::memcpy(buffer, source->data->data() + source->offset, n);
  source->offset += n;
  return n;
}

// Reports all bytes as taken; a different count would make libcurl fail the transfer. Without this
// callback, output would go to stdout.
size_t DiscardOutput(char*, size_t size, size_t count, void*) { return size * count; }

// A result of 1 makes libcurl abort the transfer, which Perform reports as a failure with
// timed_out false. A null flag means that the call cannot be cancelled.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

std::string ServerUrl(const SmtpAccount& account) {
  const bool implicit = account.tls == TlsMode::kImplicit;
  std::string host = account.host;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";  // IPv6
  return std::string(implicit ? "smtps://" : "smtp://") + host + ":" + std::to_string(account.port);
}

// Sets up a handle with the account, the times and the TLS policy. libcurl's connect time-out
// bounds the whole connection phase of SMTP: connect, greeting, EHLO, STARTTLS and login.
EasyHandle OpenHandle(const SmtpAccount& account, SmtpTimes times, char* error_buffer,
                      const std::atomic<bool>* cancel) {
  GlobalInitOnce();
  EasyHandle curl(curl_easy_init());
  // The empty handle tells the caller to return NoHandle().
  if (!curl) return curl;
  CURL* h = curl.get();
  const std::string url = ServerUrl(account);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // At least 1 ms, because libcurl reads 0 as "use the default" for the connection and "no limit"
  // for the whole call.
  const auto ms = [](std::chrono::milliseconds time) { return std::max<long>(1, static_cast<long>(time.count())); };
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ms(times.connection));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ms(times.whole));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, DiscardOutput);
  // With kImplicit the smtps scheme already starts TLS. For kOpportunistic this setting is what
  // makes libcurl ask for STARTTLS.
  curl_easy_setopt(h, CURLOPT_USE_SSL,
                   account.tls == TlsMode::kNone ? static_cast<long>(CURLUSESSL_NONE)
                                                 : static_cast<long>(CURLUSESSL_TRY));
  // Progress reports are off by default, and CheckCancel would not be called without this.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));

  const std::string options = AuthOptions(account.auth_method);
  // Either an empty user name or the method NONE leaves the login out.
  if (!account.username.empty() && !options.empty()) {
    const std::string user = LoginName(account);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, options.c_str());
  }
  return curl;
}

SmtpOutcome Perform(CURL* h, const char* error_buffer, const std::string& what) {
  const CURLcode code = [h] {
    const IdleWait idle;  // waiting on the relay: a page's turn goes to another request
    return curl_easy_perform(h);
  }();
  SmtpOutcome outcome;
  // Read on success as well, so the outcome carries the server's last reply code in both cases.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &outcome.reply_code);
  if (code == CURLE_OK) {
    outcome.ok = true;
    return outcome;
  }
  // A reply of 550 is permanent, while 451 or no reply at all (0) leaves the failure open to a
  // retry.
  outcome.permanent = outcome.reply_code >= 500 && outcome.reply_code < 600;
  outcome.timed_out = code == CURLE_OPERATION_TIMEDOUT;
  // libcurl may leave the buffer empty; the general text for the code then takes its place.
  outcome.error = what + " failed: " + (error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code));
  if (outcome.reply_code != 0) outcome.error += " (server reply " + std::to_string(outcome.reply_code) + ")";
  return outcome;
}

// A host name, an IPv4 address or an IPv6 address: nothing that could change the URL's meaning.
bool IsValidHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  // Colons are allowed for IPv6 but brackets are not: the account holds "::1", and ServerUrl adds
  // the brackets.
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_';
  });
}

// ok means that the account can be used, not that a call was made. A fault is marked permanent
// although no server replied, since a retry with the same account would meet it again.
SmtpOutcome BadAccount(const SmtpAccount& account) {
  const std::string fault = AccountFault(account);
  if (!fault.empty()) return SmtpOutcome{false, true, 0, false, fault};
  return SmtpOutcome{true, false, 0, false, ""};
}

// Not marked permanent, so the caller may try again. SmtpSend also uses it when the recipient list
// cannot grow.
SmtpOutcome NoHandle() { return SmtpOutcome{false, false, 0, false, "the SMTP client could not be created"}; }

}  // namespace

std::optional<int> PortNumber(std::string_view text) {
  // Five digits reach 99999 at most, so the sum cannot overflow. Leading zeros pass: "00025" gives
  // 25.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) return std::nullopt;
  return number;
}

std::string AccountFault(const SmtpAccount& account) {
  if (!IsValidHost(account.host)) return "the SMTP host name is not valid";
  if (account.port <= 0 || account.port > 65535) return "the SMTP port is not valid";
  return "";
}

std::string AuthOptions(const std::string& auth_method) {
  const std::string method = platform::AsciiUpper(auth_method);
  // OpenHandle takes the empty text as "do not log in", unlike an empty method name, which becomes
  // "AUTH=*".
  if (method == "NONE") return "";
  static constexpr const char* kKnown[] = {"LOGIN", "PLAIN", "CRAM-MD5", "DIGEST-MD5", "NTLM", "XOAUTH2"};
  for (const char* known : kKnown) {
    if (method == known) return "AUTH=" + method;
  }
  return "AUTH=*";  // "", "AUTO" and names we do not know: the best method the server offers
}

std::string LoginName(const SmtpAccount& account) {
  if (!account.login_domain.empty() && platform::AsciiUpper(account.auth_method) == "NTLM") {
    return account.login_domain + "\\" + account.username;
  }
  return account.username;
}

SmtpOutcome SmtpSend(const SmtpAccount& account, const BuiltMessage& mail, SmtpTimes times,
                     const std::atomic<bool>* cancel) {
  if (SmtpOutcome bad = BadAccount(account); !bad.ok) return bad;
  // Declared before the handle so that it outlives it.
  char error_buffer[CURL_ERROR_SIZE] = {};
  EasyHandle curl = OpenHandle(account, times, error_buffer, cancel);
  if (!curl) return NoHandle();
  CURL* h = curl.get();

  const std::string from = "<" + mail.envelope_from + ">";
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  RecipientList recipients;
  for (const std::string& rcpt : mail.recipients) {
    curl_slist* grown = curl_slist_append(recipients.get(), ("<" + rcpt + ">").c_str());
    if (grown == nullptr) return NoHandle();
    // Appending to a non-empty list returns the same head, so reset() without release() would free
    // the list in use. When appending fails, the old list is still owned here and is freed on
    // return.
    static_cast<void>(recipients.release());
    recipients.reset(grown);
  }
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
#if LIBCURL_VERSION_NUM >= 0x080200
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
#endif
  UploadSource source{&mail.data};
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(h, CURLOPT_READDATA, &source);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  // Announces the exact size of the text that ReadUpload will deliver.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.data.size()));
  return Perform(h, error_buffer, "sending to " + account.host + ":" + std::to_string(account.port));
}

SmtpOutcome SmtpVerifyLogin(const SmtpAccount& account, SmtpTimes times) {
  if (SmtpOutcome bad = BadAccount(account); !bad.ok) return bad;
  char error_buffer[CURL_ERROR_SIZE] = {};
  EasyHandle curl = OpenHandle(account, times, error_buffer, nullptr);
  if (!curl) return NoHandle();
  // With no recipients and no upload, libcurl sends this command after the login, so no mail is
  // started. Without a user name the call tests just the connection.
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
  return Perform(curl.get(), error_buffer, "login at " + account.host + ":" + std::to_string(account.port));
}

}  // namespace platform::mail
