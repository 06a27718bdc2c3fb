// src/platform/config/installation_settings.h: the installation's settings file.
//
// One file outside the served folder ("key = value" lines, "#" comments) holds what the database
// does not: where and how to listen, the page folder, the regional settings, time-outs, and the
// installation's secrets (administrator password hash, notice mail account, secret key).
// Load() reads it once at start; a missing or malformed setting raises SettingsError naming the
// setting and the file. Layer: platform (Tessel).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RegionalSettings {
  std::string date_order = "DMY";  // "DMY", "MDY" or "YMD": how short dates are written and read
  std::string date_separator = "/";
  std::string time_separator = ":";
  bool hours_24 = true;
  std::string decimal_separator = ".";
};

struct InstallationSettings {
  // Host
  std::string listen_address = "127.0.0.1";
  int port = 8080;
  std::string site_dir = "site";
  int worker_threads = 0;
  int page_run_limit = 0;          // pages that run at once (0: the usable processors + 1)
  int user_query_limit = 0;        // users' statements that run at once (0: half the usable processors, at least 1)
  int user_query_login_limit = 0;  // users' statements of one login that run at once (0: 1)
  int session_timeout_minutes = 20;
  int session_absolute_minutes = 720;  // a member's session ends this long after sign-in
  bool https = false;                  // the cookie is __Host- prefixed and Secure
  long long max_body_bytes = 10 * 1024 * 1024;
  int max_line_bytes = 8 * 1024;  // request line and each header line
  int max_header_count = 100;
  int max_header_bytes = 32 * 1024;
  int header_timeout_seconds = 10;
  long long min_body_bytes_per_second = 4096;
  int keep_alive_seconds = 5;
  int stop_drain_seconds = 5;  // a stop's longest wait for the requests in flight to be answered
  int max_connections = 10000;
  int max_connections_per_address = 512;  // of one client address (an IPv6 one by its /64)
  // The proxies trusted to say the client's address: addresses and CIDR networks (empty: none)
  std::string trusted_proxies;
  int max_anonymous_sessions = 10000;
  long long max_session_bytes = 64 * 1024;
  std::string request_log = "stderr";             // "off", "stderr" or "file"
  std::string request_log_file = "requests.log";  // relative paths are relative to the settings file
  // Run time
  RegionalSettings regional;
  int http_fetch_timeout_seconds = 2;
  // The skins' page prefix and postfix (URL_Prefix, URL_Postfix): the http(s) addresses whose
  // origin (scheme, host, port) their pages may come from, separated by blanks or commas (empty:
  // no prefix or postfix is ever fetched), and how long one fetched answer serves.
  std::string page_prefix_origins;
  int page_prefix_interval_seconds = 300;
  int query_time_limit_seconds = 5;  // a report's query or a mail template's section stops after it
  // The memory of the page answers kept whole between changes (the calendar's views), in MB; 0 keeps none
  int kept_answer_megabytes = 64;
  // Sign-in: the fixed administrator id's password as a salted one-way hash (empty: none yet)
  std::string admin_password_hash;
  // The least length, in characters, of a member's new password (passwords stored before keep working)
  int min_password_length = 8;
  // Hosted-installation notices (the password is stored protected with secret_key)
  std::string notice_smtp_host;
  int notice_smtp_port = 25;
  std::string notice_smtp_user;
  std::string notice_smtp_password;
  std::string notice_sender;
  std::string notice_recipient;
  std::string notice_sender_name;
  std::string notice_subject_prefix;
  // Mail
  std::string local_relay_host = "127.0.0.1";
  int local_relay_port = 25;
  std::string mail_queue_dir = "mailqueue";  // relative paths are relative to the settings file
  int smtp_timeout_seconds = 10;
  int mail_page_wait_seconds = 3;              // a page's whole wait on mail; what is not handed over by then is queued
  int mail_page_greeting_milliseconds = 1000;  // a page's wait for a server's greeting and login; else queued
  // Key for secrets stored in the database and in this file (hex); created at init when absent
  std::string secret_key;

  // Where the settings were read from (relative paths in the file are taken from its folder).
  std::filesystem::path source_file;
};

// Reads the settings file. Unknown keys and bad values raise SettingsError naming key and file.
InstallationSettings LoadInstallationSettings(const std::filesystem::path& file);

// Writes every setting with a comment line each (used by `init` when the file does not exist).
void WriteInstallationSettings(const InstallationSettings& settings, const std::filesystem::path& file);

// Replaces one key's value in the file in place, keeping every other line (admin-password, key
// creation). Adds the key when absent. Written to a work file and renamed over the original.
void UpdateInstallationSetting(const std::filesystem::path& file, const std::string& key, const std::string& value);

// The entries of a list setting (page_prefix_origins): the words between blanks and commas.
std::vector<std::string> SettingList(const std::string& value);

// A path setting (site_dir, mail_queue_dir) as a path: a relative one is taken from the folder
// of the settings file it was read from.
std::filesystem::path ResolveSettingPath(const InstallationSettings& settings, const std::string& value);

}  // namespace platform
