// src/platform/config/installation_settings.cpp: reading and writing the settings file.
//
// One table lists every setting: its key (the field's name), its comment line, how its text is
// read and checked, and how it is written. Loading, writing and the one-key update all go by that
// table, so a setting added to the struct needs one row here. Files are written to a work file
// beside the original and renamed over it, readable by the owner only (they hold secrets).
// Layer: platform (Tessel).
#include "platform/config/installation_settings.h"

#include "platform/value/ascii.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

// A value that does not read; the loader adds key, line and file.
struct BadValue {
  // The reason alone, with no key or line. The loader and the one-key update put it into a
  // SettingsError, except for a secret setting, where a general phrase takes its place because the
  // reason may quote the value.
  std::string why;
};

// Takes off blanks and tabs only, so a carriage return has to be gone before a line comes here. A
// text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Reads a decimal number and holds it against `low` and `high`, both of which are allowed values.
// Each failure leaves as BadValue, so callers need no handler for the standard library's
// exceptions.
long long ReadWhole(const std::string& text, long long low, long long high) {
  const std::string range = " from " + std::to_string(low) + " to " + std::to_string(high);
  if (text.empty()) throw BadValue{"a whole number" + range + " is needed"};
  std::size_t used = 0;
  long long value = 0;
  // std::stoll throws both for a text without digits and for a number too large for long long;
  // both end in the same message.
  try {
    value = std::stoll(text, &used, 10);
  } catch (const std::exception&) {
    throw BadValue{"\"" + text + "\" is not a whole number" + range};
  }
  // std::stoll stops at the first character that is no digit: "80x" gives 80 with `used` at 2
  // while the text has 3 characters, so it is refused here instead of being read as 80.
  if (used != text.size()) throw BadValue{"\"" + text + "\" is not a whole number" + range};
  if (value < low || value > high) throw BadValue{text + " is outside the range" + range};
  return value;
}

// Letter case does not count, and three spellings of each value are read. Flag writes back only
// "true" or "false", so a "yes" becomes "true" when the whole file is written anew.
bool ReadBool(const std::string& text) {
  const std::string lower = platform::AsciiLower(text);
  if (lower == "true" || lower == "yes" || lower == "1") return true;
  if (lower == "false" || lower == "no" || lower == "0") return false;
  throw BadValue{"\"" + text + "\" is not true or false"};
}

// Reads a field through an accessor written for a modifiable struct (a copy: writing is rare).
template <class Access>
auto Get(Access access, const InstallationSettings& settings) {
  // The accessors return a reference into the struct they are given. The plain `auto` return type
  // drops that reference, so the caller gets a value of its own and nothing points into `copy`
  // after it is gone.
  InstallationSettings copy = settings;
  return access(copy);
}

// One row of the table. `read` takes the value already trimmed and unquoted, and checks it before
// it assigns, so a refused value leaves the struct as it was. `write` gives the bare text; quoting
// is added later by Line.
struct Setting {
  const char* key;
  const char* comment;
  std::function<void(InstallationSettings&, const std::string&)> read;  // throws BadValue
  std::function<std::string(const InstallationSettings&)> write;
  bool secret = false;  // the value is never repeated in a message
};

// Makes a row for a string field that is stored just as it was read. With `required`, an empty
// value is refused; without it, `read` accepts whatever text it gets. Rows that need a further
// check start from this one and replace its `read`.
template <class Access>
Setting Text(const char* key, const char* comment, Access access, bool required = false, bool secret = false) {
  return Setting{key, comment,
                 [access, required](InstallationSettings& s, const std::string& text) {
                   // Both `key =` and `key = ""` arrive here as an empty text, since the quotes
                   // are already off.
                   if (required && text.empty()) throw BadValue{"a value is needed"};
                   access(s) = text;
                 },
                 [access](const InstallationSettings& s) { return Get(access, s); }, secret};
}

// Makes a row for a whole number; the field may be int or long long. The limits must fit the
// field's type, because the number is checked as long long and then narrowed.
template <class Access>
Setting Whole(const char* key, const char* comment, Access access, long long low, long long high) {
  return Setting{key, comment,
                 [access, low, high](InstallationSettings& s, const std::string& text) {
                   using Field = std::remove_reference_t<decltype(access(s))>;
                   // The cast loses nothing as long as `high` fits the field: the largest limit of
                   // an int row in the table is 1 << 24, and the rows with limits such as 1LL <<
                   // 40 have long long fields.
                   access(s) = static_cast<Field>(ReadWhole(text, low, high));
                 },
                 [access](const InstallationSettings& s) { return std::to_string(Get(access, s)); }};
}

// Makes a row for a bool field: ReadBool decides which spellings count, and the value is written
// as a word, not as a digit.
template <class Access>
Setting Flag(const char* key, const char* comment, Access access) {
  return Setting{key, comment,
                 [access](InstallationSettings& s, const std::string& text) { access(s) = ReadBool(text); },
                 [access](const InstallationSettings& s) { return std::string(Get(access, s) ? "true" : "false"); }};
}

// Makes a row for a string field that may hold only one of the `allowed` texts. The comparison is
// exact, so "dmy" is refused where "DMY" is listed.
template <class Access>
Setting OneOf(const char* key, const char* comment, Access access, std::vector<std::string> allowed) {
  return Setting{key, comment,
                 [access, allowed](InstallationSettings& s, const std::string& text) {
                   // Collects the allowed texts while looking for a match, and is used only when
                   // none is found: for request_log the message ends in "off", "stderr", "file",
                   // each in quotes.
                   std::string list;
                   for (const std::string& a : allowed) {
                     if (a == text) {
                       access(s) = text;
                       return;
                     }
                     list += (list.empty() ? "\"" : ", \"") + a + "\"";
                   }
                   throw BadValue{"\"" + text + "\" is not one of " + list};
                 },
                 [access](const InstallationSettings& s) { return Get(access, s); }};
}

bool StartsWithWebScheme(const std::string& text) {
  const std::string lower = platform::AsciiLower(std::string_view(text).substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// An IPv4 or IPv6 address, optionally with a prefix length ("10.0.0.0/8", "fd00::/8").
bool IsAddressOrNetwork(const std::string& entry) {
  // Without a slash this is npos, and the substr below then takes the whole entry as the address.
  const std::size_t slash = entry.find('/');
  const std::string address = entry.substr(0, slash);
  // Sixteen bytes hold an IPv6 address, the larger of the two forms. The bytes themselves are not
  // used; only whether inet_pton can read the address matters.
  unsigned char bytes[16];
  const bool v4 = ::inet_pton(AF_INET, address.c_str(), bytes) == 1;
  if (!v4 && ::inet_pton(AF_INET6, address.c_str(), bytes) != 1) return false;
  if (slash == std::string::npos) return true;
  const std::string bits = entry.substr(slash + 1);
  if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoi(bits) <= (v4 ? 32 : 128);
}

// True for an empty text as well, so a caller that needs a certain number of digits has to check
// the length itself.
bool IsHex(const std::string& text) {
  for (char c : text) {
    // The cast is needed because std::isxdigit is undefined for negative values, which a plain
    // char above 0x7F can have.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The table is built on the first call and not changed afterwards, so the pointers FindSetting
// hands out stay valid. Its order is the order of the settings in a newly written file, and each
// row's comment is the text written above its line.
const std::vector<Setting>& Settings() {
  using S = InstallationSettings;
  static const std::vector<Setting> table = [] {
    std::vector<Setting> t;
    t.push_back(Text(
        "listen_address", "Address the server listens on (127.0.0.1: this machine only; 0.0.0.0: every interface).",
        [](S& s) -> std::string& { return s.listen_address; }, true));
    t.push_back(Whole(
        "port", "TCP port the server listens on (0: any free port).", [](S& s) -> int& { return s.port; }, 0, 65535));
    t.push_back(Text(
        "site_dir", "The page folder (templates, pictures, database); relative to this file's folder.",
        [](S& s) -> std::string& { return s.site_dir; }, true));
    t.push_back(Whole(
        "worker_threads", "Threads that run pages (0: twice the processors the server may use, at least 16).",
        [](S& s) -> int& { return s.worker_threads; }, 0, 1024));
    t.push_back(Whole(
        "page_run_limit",
        "Pages that run at once; a page waiting on mail, a fetch or a password hash lets another run (0: one more than "
        "the processors the server may use).",
        [](S& s) -> int& { return s.page_run_limit; }, 0, 1024));
    t.push_back(Whole(
        "user_query_limit",
        "Queries that members wrote (reports) that run at once; they take no page's turn, and the query sections of "
        "the mail templates have turns of their own (0: half the processors the server may use, at least 1).",
        [](S& s) -> int& { return s.user_query_limit; }, 0, 1024));
    t.push_back(Whole(
        "user_query_login_limit",
        "Such queries of one login that run at once; as many more may wait for their turn, further ones are refused "
        "(0: 1).",
        [](S& s) -> int& { return s.user_query_login_limit; }, 0, 1024));
    // The upper limit of 10080 minutes is seven days (7 * 24 * 60).
    t.push_back(Whole(
        "session_timeout_minutes", "Minutes without a request after which a session ends.",
        [](S& s) -> int& { return s.session_timeout_minutes; }, 1, 10080));
    // The upper limit of 525600 minutes is 365 days (365 * 24 * 60).
    t.push_back(Whole(
        "session_absolute_minutes",
        "Minutes after signing in after which a member signs in again, however busy the session (0: never).",
        [](S& s) -> int& { return s.session_absolute_minutes; }, 0, 525600));
    t.push_back(Flag("https",
                     "true when the site is reached over HTTPS (a proxy in front): the session cookie is "
                     "__Host-PelkoSession and Secure.",
                     [](S& s) -> bool& { return s.https; }));
    // The limit is written with LL because 1 << 40 does not fit an int; the field is a long long
    // for the same reason.
    t.push_back(Whole(
        "max_body_bytes", "Largest request body accepted, in bytes (413 above it).",
        [](S& s) -> long long& { return s.max_body_bytes; }, 1, 1LL << 40));
    t.push_back(Whole(
        "max_line_bytes", "Longest request line and longest header line, in bytes (414 or 431 above it).",
        [](S& s) -> int& { return s.max_line_bytes; }, 256, 1 << 20));
    t.push_back(Whole(
        "max_header_count", "Most header lines of one request (431 above it).",
        [](S& s) -> int& { return s.max_header_count; }, 8, 10000));
    t.push_back(Whole(
        "max_header_bytes", "Largest header of one request, all lines together, in bytes (431 above it).",
        [](S& s) -> int& { return s.max_header_bytes; }, 1024, 1 << 24));
    t.push_back(Whole(
        "header_timeout_seconds", "Seconds within which a request's header must arrive (408 after it).",
        [](S& s) -> int& { return s.header_timeout_seconds; }, 1, 600));
    t.push_back(Whole(
        "min_body_bytes_per_second",
        "Slowest rate at which a client may send a request body or take an answer, in bytes a second.",
        [](S& s) -> long long& { return s.min_body_bytes_per_second; }, 1, 1LL << 30));
    t.push_back(Whole(
        "keep_alive_seconds", "Seconds an idle kept-alive connection stays open.",
        [](S& s) -> int& { return s.keep_alive_seconds; }, 1, 3600));
    t.push_back(Whole(
        "stop_drain_seconds",
        "Seconds a stop (SIGTERM, SIGINT, SIGHUP) gives the requests in flight to finish and be answered, new "
        "connections refused meanwhile; what still runs then is cut off (0: no wait).",
        [](S& s) -> int& { return s.stop_drain_seconds; }, 0, 600));
    t.push_back(Whole(
        "max_connections",
        "Most connections open at once. A new one past it takes the place of one that waits for a request from "
        "its own address or from the address that holds most; else it is answered 503 and closed.",
        [](S& s) -> int& { return s.max_connections; }, 1, 1000000));
    t.push_back(Whole(
        "max_connections_per_address",
        "Most connections open at once from one client address (an IPv6 address by its /64 network). A new one "
        "past it takes the place of the address's connection that waits longest for a request; with none waiting it "
        "is answered 503 and closed. A trusted proxy's connections are not bounded so.",
        [](S& s) -> int& { return s.max_connections_per_address; }, 1, 1000000));
    // Text supplies the key, the comment and `write`; only `read` is replaced below, so that each
    // entry of the list can be checked.
    Setting proxies =
        Text("trusted_proxies",
             "The proxies trusted to say the client's address: their addresses or CIDR networks, separated by blanks "
             "(127.0.0.1 ::1 10.0.0.0/8). From them the client is the last X-Forwarded-For (or Forwarded: for=) hop "
             "that is no trusted proxy; from every other client such headers are ignored (empty: none).",
             [](S& s) -> std::string& { return s.trusted_proxies; });
    // One bad entry refuses the whole value, and the message names that entry. An empty value
    // gives no entries and passes.
    proxies.read = [](S& s, const std::string& text) {
      for (const std::string& entry : SettingList(text)) {
        if (!IsAddressOrNetwork(entry)) throw BadValue{"\"" + entry + "\" is no address or CIDR network"};
      }
      // Stored as it was given, not as a list: the separators survive being written back, and
      // SettingList splits the text again where the entries are needed.
      s.trusted_proxies = text;
    };
    t.push_back(proxies);
    t.push_back(Whole(
        "max_anonymous_sessions", "Most sessions kept of visitors not signed in; the one used longest ago goes first.",
        [](S& s) -> int& { return s.max_anonymous_sessions; }, 1, 10000000));
    t.push_back(Whole(
        "max_session_bytes", "Most memory the values of one session may take, in bytes.",
        [](S& s) -> long long& { return s.max_session_bytes; }, 1024, 1LL << 30));
    t.push_back(OneOf("request_log", "Where the line per request goes: off, stderr, or file (request_log_file).",
                      [](S& s) -> std::string& { return s.request_log; }, {"off", "stderr", "file"}));
    t.push_back(Text(
        "request_log_file", "The request log file when request_log is file; relative to this file's folder.",
        [](S& s) -> std::string& { return s.request_log_file; }, true));
    t.push_back(OneOf("date_order", "Order of day, month and year in short dates, written and read: DMY, MDY or YMD.",
                      [](S& s) -> std::string& { return s.regional.date_order; }, {"DMY", "MDY", "YMD"}));
    t.push_back(Text(
        "date_separator", "Separator between the parts of a short date.",
        [](S& s) -> std::string& { return s.regional.date_separator; }, true));
    t.push_back(Text(
        "time_separator", "Separator between hours, minutes and seconds.",
        [](S& s) -> std::string& { return s.regional.time_separator; }, true));
    t.push_back(Flag("hours_24", "true: times are written 0-23 hours; false: 1-12 with AM/PM.",
                     [](S& s) -> bool& { return s.regional.hours_24; }));
    t.push_back(OneOf("decimal_separator", "Decimal separator of numbers written and read: \".\" or \",\".",
                      [](S& s) -> std::string& { return s.regional.decimal_separator; }, {".", ","}));
    t.push_back(Whole(
        "http_fetch_timeout_seconds", "Longest wait, in seconds, for a page the server fetches over HTTP.",
        [](S& s) -> int& { return s.http_fetch_timeout_seconds; }, 1, 600));
    t.push_back(Whole(
        "query_time_limit_seconds",
        "Longest time, in seconds, that a report's query or a query section of a mail template may run; "
        "a query that runs longer is stopped.",
        [](S& s) -> int& { return s.query_time_limit_seconds; }, 1, 600));
    t.push_back(Whole(
        "kept_answer_megabytes",
        "Memory, in MB, that the page answers kept until the data they show changes (the calendar's "
        "views, one for all who see the same page) may hold, the oldest dropped first; 0 keeps none.",
        [](S& s) -> int& { return s.kept_answer_megabytes; }, 0, 65536));
    Setting origins =
        Text("page_prefix_origins",
             "Addresses (http:// or https://, separated by blanks) whose sites may give the skins' page prefix and "
             "postfix; only the scheme, host and port of each count (empty: no prefix or postfix is fetched).",
             [](S& s) -> std::string& { return s.page_prefix_origins; });
    origins.read = [](S& s, const std::string& text) {
      for (const std::string& entry : SettingList(text)) {
        if (!StartsWithWebScheme(entry)) throw BadValue{"\"" + entry + "\" is no http:// or https:// address"};
      }
      s.page_prefix_origins = text;
    };
    t.push_back(origins);
    t.push_back(Whole(
        "page_prefix_interval_seconds", "Seconds one fetched page prefix or postfix serves before it is fetched again.",
        [](S& s) -> int& { return s.page_prefix_interval_seconds; }, 1, 86400));
    // The last two arguments say that the value may be empty and that it is secret. The secret
    // flag stays when `read` is replaced, so the message thrown below is not the one the user
    // sees.
    Setting admin = Text(
        "admin_password_hash", "Password hash of the administrator (set with: pelko admin-password; empty: none yet).",
        [](S& s) -> std::string& { return s.admin_password_hash; }, false, true);
    admin.read = [](S& s, const std::string& text) {
      // Only the beginning is compared, which is enough to catch a plain password typed in place
      // of its hash. Empty passes, as it means that no password has been set.
      if (!text.empty() && text.rfind("$argon2id$", 0) != 0) throw BadValue{"the value is not a password hash"};
      s.admin_password_hash = text;
    };
    t.push_back(admin);
    t.push_back(Whole(
        "min_password_length", "Fewest characters of a member's new password (passwords stored before keep working).",
        [](S& s) -> int& { return s.min_password_length; }, 1, 255));
    t.push_back(Text("notice_smtp_host", "Notice mail of hosted installations: SMTP host (empty: no notices).",
                     [](S& s) -> std::string& { return s.notice_smtp_host; }));
    t.push_back(Whole(
        "notice_smtp_port", "Notice mail: SMTP port.", [](S& s) -> int& { return s.notice_smtp_port; }, 1, 65535));
    t.push_back(Text("notice_smtp_user", "Notice mail: SMTP user name.",
                     [](S& s) -> std::string& { return s.notice_smtp_user; }));
    // The text is kept as it stands in the file; nothing in this table decrypts it. The secret
    // flag is set, although this row's `read` refuses nothing.
    t.push_back(Text(
        "notice_smtp_password", "Notice mail: SMTP password, protected with secret_key (enc:v1:...).",
        [](S& s) -> std::string& { return s.notice_smtp_password; }, false, true));
    t.push_back(Text("notice_sender", "Notice mail: sender and reply address.",
                     [](S& s) -> std::string& { return s.notice_sender; }));
    t.push_back(Text("notice_recipient", "Notice mail: recipient address.",
                     [](S& s) -> std::string& { return s.notice_recipient; }));
    t.push_back(Text("notice_sender_name", "Notice mail: sender name.",
                     [](S& s) -> std::string& { return s.notice_sender_name; }));
    t.push_back(Text("notice_subject_prefix", "Notice mail: text in front of each subject.",
                     [](S& s) -> std::string& { return s.notice_subject_prefix; }));
    t.push_back(Text(
        "local_relay_host", "Local mail relay that takes the system's mail (SMTP host).",
        [](S& s) -> std::string& { return s.local_relay_host; }, true));
    t.push_back(Whole(
        "local_relay_port", "Local mail relay: SMTP port.", [](S& s) -> int& { return s.local_relay_port; }, 1, 65535));
    t.push_back(Text(
        "mail_queue_dir", "Folder of the outgoing mail queue; relative to this file's folder.",
        [](S& s) -> std::string& { return s.mail_queue_dir; }, true));
    t.push_back(Whole(
        "smtp_timeout_seconds", "Longest wait, in seconds, for an SMTP server.",
        [](S& s) -> int& { return s.smtp_timeout_seconds; }, 1, 600));
    t.push_back(Whole(
        "mail_page_wait_seconds",
        "Longest wait, in seconds, of one page for all its mail together; mail not handed over by then "
        "is queued and sent by the queue worker.",
        [](S& s) -> int& { return s.mail_page_wait_seconds; }, 1, 600));
    t.push_back(Whole(
        "mail_page_greeting_milliseconds",
        "Longest wait, in milliseconds, of a page for an SMTP server to connect, greet and take the login; "
        "a server slower than that gets the page's mail through the queue worker.",
        [](S& s) -> int& { return s.mail_page_greeting_milliseconds; }, 100, 600000));
    Setting key = Text(
        "secret_key", "Key (64 hex digits) that protects secrets stored in the database and here; keep it private.",
        [](S& s) -> std::string& { return s.secret_key; }, false, true);
    // Accepts either no key at all or exactly 64 hex digits, which is 32 bytes; 63 digits are
    // refused, as are 64 characters with one that is no hex digit.
    key.read = [](S& s, const std::string& text) {
      if (!text.empty() && (text.size() != 64 || !IsHex(text)))
        throw BadValue{"the value is not 64 hexadecimal digits"};
      s.secret_key = text;
    };
    t.push_back(key);
    return t;
  }();
  return table;
}

// The key must match exactly, letter case included. Gives null for an unknown key, which both
// callers turn into an error. The pointer belongs to the table and must not be freed.
const Setting* FindSetting(const std::string& key) {
  for (const Setting& setting : Settings()) {
    if (key == setting.key) return &setting;
  }
  return nullptr;
}

// A value in quotes keeps its outer blanks: "  x " stands for the four characters.
std::string Unquote(const std::string& text) {
  // The length test keeps a single quote character from counting as both the opening and the
  // closing one. Just the outer pair is taken off; quotes inside stay, as there is no escaping.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// The reverse of what SplitLine does to a value: it adds quotes only where trimming or unquoting
// would otherwise change the text. A change to Unquote or Trim needs the matching change here.
std::string Quote(const std::string& value) {
  // An empty value is written bare and reads back as empty; the return also comes first because
  // front() and back() below need at least one character.
  if (value.empty()) return value;
  const bool blank_edge = value.front() == ' ' || value.back() == ' ' || value.front() == '\t' || value.back() == '\t';
  // A value that has quotes of its own at both ends gets a second pair: "a" with its quotes is
  // written as ""a"", and reading takes off the outer pair only.
  const bool looks_quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return blank_edge || looks_quoted ? "\"" + value + "\"" : value;
}

// Gives a line that SplitLine takes apart into the same key and value, provided that the value
// holds no line break; callers check that first with CheckNoLineBreak.
std::string Line(const std::string& key, const std::string& value) { return key + " = " + Quote(value); }

// There is no way to escape a line break in the file: the rest of the value would stand on a line
// of its own and be read as another setting, or as an error. The message leaves the value out, as
// it may be a secret.
void CheckNoLineBreak(const std::string& key, const std::string& value, const std::filesystem::path& file) {
  if (value.find_first_of("\r\n") != std::string::npos) {
    throw SettingsError("Setting \"" + key + "\" for " + file.string() + ": a value cannot hold a line break");
  }
}

// Splits "key = value" (blanks around both); false for a comment or blank line.
bool SplitLine(std::string line, std::string& key, std::string& value) {
  // Lines of a file with Windows line ends still carry the carriage return, which Trim would leave
  // at the end of the value. `line` is a copy, so the caller's text keeps it.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string trimmed = Trim(line);
  // A # counts only as the first character of a line; after a value it belongs to the value.
  if (trimmed.empty() || trimmed.front() == '#') return false;
  // The first equals sign separates, so a value may hold further ones: "a = b=c" gives the key "a"
  // and the value "b=c".
  const auto equals = trimmed.find('=');
  key = Trim(trimmed.substr(0, equals));
  value = equals == std::string::npos ? std::string() : Unquote(Trim(trimmed.substr(equals + 1)));
  // An empty key with the result true marks a line that is neither a comment nor a setting. The
  // loader refuses it; the one-key update leaves it alone, because no known key is empty.
  if (equals == std::string::npos) key.clear();
  return true;
}

// Gives the lines without their newline, with comments and blank lines kept, so that the one-key
// update can write them back and the loader can count line numbers.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
      throw SettingsError("Settings file " + file.string() + " does not exist (pelko init writes one)");
    }
    throw SettingsError("Settings file " + file.string() + " cannot be read: " + std::strerror(errno));
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  // Some editors put a UTF-8 byte order mark at the start of a file. Left in place, these three
  // bytes would become part of the first key, or hide the # of a first comment line.
  if (!lines.empty() && lines.front().rfind("\xEF\xBB\xBF", 0) == 0) lines.front().erase(0, 3);
  return lines;
}

// Writes the text to a work file beside `file` and renames it over `file`.
void WriteReplacing(const std::filesystem::path& file, const std::string& text, mode_t mode) {
  // The work file stands in the same folder because rename works only within one file system.
  // mkstemp replaces the six X in place, so `work` holds the real name afterwards.
  std::string work = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(work.data());
  if (fd < 0) throw SettingsError("Settings file " + file.string() + " cannot be written: " + std::strerror(errno));
  // mkstemp creates the file for its owner only, and the wanted mode is set before the first byte
  // is written. fchmod, unlike the mode given to open, is not narrowed by the umask.
  bool ok = ::fchmod(fd, mode) == 0;
  std::size_t written = 0;
  // One write may take only part of the text, so the loop goes on from `written` until all is out.
  // A call that a signal interrupted is repeated, not counted as a failure.
  while (ok && written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  // The contents must reach the disk before the rename: otherwise a crash shortly after it could
  // leave the settings file's name on an empty or partial file.
  ok = ok && ::fsync(fd) == 0;
  // Kept here because the close below may change errno.
  const int saved = errno;
  // close stands first in the expression so that the descriptor is released even when an earlier
  // step has failed.
  ok = (::close(fd) == 0) && ok;
  // The rename swaps the files in one step: a reader finds either the old file or the complete new
  // one. On failure the original stays untouched and the work file is removed below.
  if (ok && ::rename(work.c_str(), file.c_str()) == 0) return;
  const int error = ok ? errno : saved;
  ::unlink(work.c_str());
  throw SettingsError("Settings file " + file.string() + " cannot be written: " + std::strerror(error));
}

}  // namespace

// Reads the lines in order, each through its row of the table, and stops at the first error, so
// the caller gets either complete settings or a SettingsError. A setting that the file leaves out
// keeps the value a new InstallationSettings has.
InstallationSettings LoadInstallationSettings(const std::filesystem::path& file) {
  const std::vector<std::string> lines = ReadLines(file);
  InstallationSettings settings;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are counted from 1, as editors show them, and comments and blank lines count too.
    const std::string where = " in " + file.string() + " line " + std::to_string(i + 1);
    std::string key;
    std::string value;
    if (!SplitLine(lines[i], key, value)) continue;
    if (key.empty())
      throw SettingsError("Line " + std::to_string(i + 1) + " of " + file.string() + " is not \"key = value\"");
    const Setting* setting = FindSetting(key);
    if (!setting) throw SettingsError("Unknown setting \"" + key + "\"" + where);
    // A repeated key is an error even with the same value, so that no line silently overrides an
    // earlier one.
    if (!seen.insert(key).second) throw SettingsError("Setting \"" + key + "\" is given twice" + where);
    try {
      setting->read(settings, value);
    } catch (const BadValue& bad) {
      // The reason from `read` may quote the text it refused, so a secret setting gets a fixed
      // phrase and its value stays out of messages and logs.
      const std::string why = setting->secret ? "its value is not valid" : bad.why;
      throw SettingsError("Setting \"" + key + "\"" + where + ": " + why);
    }
  }
  // Remembered for ResolveSettingPath, which takes relative paths from this file's folder. It is
  // no row of the table, so it is not written to the file.
  settings.source_file = file;
  return settings;
}

// Writes the whole file anew from the table, so comments or blank lines added by hand to an
// existing file are lost; UpdateInstallationSetting keeps them. The values are not checked again
// with `read`, only for line breaks.
void WriteInstallationSettings(const InstallationSettings& settings, const std::filesystem::path& file) {
  std::ostringstream text;
  text << "# Installation settings of the club reservation server (pelko).\n"
       << "# One \"key = value\" per line; lines starting with # are comments. A value in double\n"
       << "# quotes keeps blanks at its ends. This file holds secrets: keep it readable by the server only.\n";
  for (const Setting& setting : Settings()) {
    const std::string value = setting.write(settings);
    // The text is put together in memory first, so an error here comes before the file is touched.
    CheckNoLineBreak(setting.key, value, file);
    text << "\n# " << setting.comment << "\n" << Line(setting.key, value) << "\n";
  }
  // Mode 0600, whatever mode a file already there had.
  WriteReplacing(file, text.str(), S_IRUSR | S_IWUSR);
}

// Changes one setting and leaves the other lines as they are. The key and the value are checked
// before the file is read, so a refused value changes nothing. The other settings in the file are
// not checked here.
void UpdateInstallationSetting(const std::filesystem::path& file, const std::string& key, const std::string& value) {
  const Setting* setting = FindSetting(key);
  if (!setting) throw SettingsError("Unknown setting \"" + key + "\" for " + file.string());
  CheckNoLineBreak(key, value, file);
  // A scratch struct: `read` is run on it only to see whether it accepts the value, and the result
  // is dropped.
  InstallationSettings check;
  try {
    setting->read(check, value);
  } catch (const BadValue& bad) {
    throw SettingsError("Setting \"" + key + "\" for " + file.string() + ": " +
                        (setting->secret ? std::string("the value is not valid") : bad.why));
  }
  std::vector<std::string> lines = ReadLines(file);
  bool replaced = false;
  for (std::string& line : lines) {
    std::string line_key;
    std::string line_value;
    // SplitLine gives false for comments, so a line such as "# port = 80" is not taken for the
    // setting and stays as it is.
    if (SplitLine(line, line_key, line_value) && line_key == key) {
      line = Line(key, value);
      replaced = true;
    }
  }
  // A setting the file does not have yet goes to the end, with a blank line and its comment above
  // it, in the form WriteInstallationSettings uses.
  if (!replaced) {
    lines.push_back("");
    lines.push_back(std::string("# ") + setting->comment);
    lines.push_back(Line(key, value));
  }
  std::string text;
  // Each line gets its newline back, the last one too, even if the file had none there. Untouched
  // lines with Windows line ends keep them, as their carriage return is still in the text.
  for (const std::string& line : lines) text += line + "\n";
  struct stat info {};
  // The replacement is a new file, so the old one's permissions are carried over: 07777 cuts the
  // file type out of st_mode, and a file of mode 0640 stays 0640. If stat fails, the mode is owner
  // only.
  const mode_t mode = ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : (S_IRUSR | S_IWUSR);
  WriteReplacing(file, text, mode);
}

std::vector<std::string> SettingList(const std::string& value) {
  std::vector<std::string> entries;
  std::string entry;
  // The added blank ends the last entry, which would otherwise be left in `entry` and lost.
  for (const char c : value + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!entry.empty()) entries.push_back(std::move(entry));
      // A string that was moved from has an unspecified content, so it is emptied explicitly
      // before the next entry is collected.
      entry.clear();
    } else {
      entry += c;
    }
  }
  return entries;
}

// With settings loaded from /etc/pelko/a.conf, "mail" gives /etc/pelko/mail and "/var/mail" stays
// as it is. Settings that were not loaded from a file have no folder to start from, so the path is
// returned unchanged and a relative one then depends on the working directory.
std::filesystem::path ResolveSettingPath(const InstallationSettings& settings, const std::string& value) {
  const std::filesystem::path path(value);
  if (path.is_absolute() || settings.source_file.empty()) return path;
  return settings.source_file.parent_path() / path;
}

}  // namespace platform
