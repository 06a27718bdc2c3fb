// src/server/serve_command.cpp: the `serve` subcommand: runs the page host until SIGTERM, SIGINT
// or SIGHUP.
//
// Loads the installation settings, sets the regional settings, binds the host on the settings'
// address and the --port (or the settings' port) for the --site folder (or the settings'
// site_dir), holds the site database's serve lock, prints "listening on http://ADDRESS:PORT/" once
// it accepts connections (an IPv6 address in brackets), sends the event log where the request log
// goes, and stops cleanly on SIGTERM, SIGINT or SIGHUP (a closed terminal): it accepts no more
// connections, lets every request in flight finish and be answered for stop_drain_seconds at the
// most (the queries that users wrote stop at once and answer so; a header still arriving or a body
// that has stalled is answered 503 at once, WebServer::StopAfterDrain), ends what still runs then as
// a second such signal does at once, closes the database whole (the last checkpoint) and says
// "stopped"; the notices that an earlier run left in the mail queue folder are composed at the
// start, before any page is served; at every end, a failed start too, the database is closed
// whole before its serve lock goes, and a stop that cannot leave it whole (another program's
// read, a full disk) says so in a line of its own before "stopped" and exits with code 3. A port
// that another socket holds gives "port N is already in use" and exit code 2. Layer: server.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame/administrator.h"
#include "frame/data_model/bookkeeping.h"
#include "frame/data_model/order_keys.h"
#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "frame/installation.h"
#include "frame/installation_language.h"
#include "frame/page_rows.h"
#include "host/web_server.h"
#include "mail/notify_sender.h"
#include "pages/page_table.h"
#include "platform/config/installation_settings.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/serve_lock.h"
#include "platform/log/event_log.h"
#include "platform/mail/smtp_queue_worker.h"
#include "platform/vb/regional.h"
#include "server/commands.h"
#include "server/stored_value_repairs.h"
#include "platform/value/no_copy.h"

namespace server {

namespace {

// When no administrator password is set yet, makes a random one, stores its hash in the settings
// file and returns it (to be shown once); otherwise returns "".
std::string EnsureAdministratorPassword(const CommandLine& line, const platform::InstallationSettings& settings) {
  if (!settings.admin_password_hash.empty()) return {};
  const std::string password = platform::RandomToken(9);
  platform::UpdateInstallationSetting(line.config_file, "admin_password_hash", platform::HashPassword(password));
  return password;
}

// While it lives, the server's event log (sign-in outcomes, mail failures) goes where the request
// log goes: standard error or the log file. With the request log off, events keep their default
// place, standard error: a sign-in failure is never recorded nowhere.
class EventsIntoRequestLog : private platform::NoCopy {
 public:
  explicit EventsIntoRequestLog(host::WebServer& server) {
    platform::SetEventLogSink([&server](const std::string& line) { server.Log("pelko: " + line); });
  }
  ~EventsIntoRequestLog() { platform::SetEventLogSink({}); }
};

// A database made by an earlier version gets the columns that pages now write, the indexes
// that they rely on for their speed and the record of changed queues; its indexes are rebuilt once
// in SQLite's own order where an earlier build wrote them in an order of its own, and its stored
// values are repaired once (group names and item values in their plain form, the names of every
// kind stored as they read: server/stored_value_repairs.h). What else runs at every start writes
// no stored value: schema and indexes where missing, sort and login keys where empty.
void AddMissingIndexes(const std::filesystem::path& database) {
  db::Connection connection;
  connection.OpenFile(database, false);
  data_model::EnsureColumns(connection);
  data_model::DropTextOrderIndexes(connection);  // the list reads by its sort keys now
  data_model::EnsureStandardOrder(connection);   // indexes in SQLite's own order, once for an older file
  data_model::EnsureIndexes(connection);
  data_model::EnsureOrderKeyVersion(connection);  // keys made by another collator are made anew
  data_model::FillOrderKeys(connection);          // before their indexes: a new column is filled at once
  data_model::FillLoginKeys(connection);
  data_model::EnsureSchemaScripts(connection);  // the list's indexes, the record of changed queues
  // Another program's writes and changes of the schema while the server was stopped: the record of
  // changed queues and the search indexes made again from the rows where they lack them.
  data_model::EnsureHandleTriggers(connection);
  data_model::SettleBookkeeping(connection);
  // The keys that the triggers emptied for the repaired rows are filled again.
  if (RepairStoredValuesOnce(connection) > 0) {
    data_model::FillOrderKeys(connection);
    data_model::FillLoginKeys(connection);
  }
  connection.Close();
}

// Serves until a stop signal (the first begins the orderly stop, a second ends it at once) or
// until the listening socket fails: the exit status (0 after a signal). Raises host::PortInUse
// when the port is held.
int ServeUntilStopped(const CommandLine& line, const platform::InstallationSettings& settings,
                      const host::HostOptions& options, const sigset_t& stop_signals) {
  host::WebServer server(options, pelko::Pages());
  server.Bind();
  // The notices that an earlier run handed to its club's worker and did not finish (it stopped or
  // was killed first) are finished before any page is served: they read what their changes left.
  pelko::mail::FinishHeldNotices();
  const std::string first_password = EnsureAdministratorPassword(line, settings);
  if (!first_password.empty()) {
    // Shown once, on the console only: the settings file keeps nothing but its hash.
    std::cerr << "pelko: the administrator id \"" << pelko::kAdministrator << "\" has the password " << first_password
              << "\n"
              << "pelko: change it with: " << AdminPasswordCommandHint(line.config_file) << "\n";
  }
  std::cout << "listening on " << server.Url() << std::endl;

  std::optional<EventsIntoRequestLog> events;
  if (options.log_requests) events.emplace(server);

  // The waiter ends when Listen has returned and wakes it.
  std::atomic<bool> signalled = false;
  std::atomic<bool> served = false;
  std::thread waiter([&] {
    for (int received = 0; sigwait(&stop_signals, &received) == 0 && !served;) {
      if (signalled.exchange(true)) {
        server.Stop();
      } else {
        server.StopAfterDrain();
      }
    }
  });
  // The worker that sends the queued mails.
  platform::mail::SmtpQueueWorkerOptions queue_options = platform::mail::SmtpQueueWorkerOptions::FromSettings(settings);
  queue_options.log = [](const std::string& line) { platform::LogEvent("mail queue: " + line); };
  platform::mail::SmtpQueueWorker mail_worker(queue_options);
  mail_worker.Start();
  server.Listen();
  mail_worker.Stop();
  // Listen ended by a signal or without one (the socket failed): the waiter ends.
  served = true;
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return signalled ? 0 : 1;
}

// The language of the pages that the host writes itself: a new visitor's (installation_language.h).
const pelko::Language& InstallationLanguage(const std::filesystem::path& database) {
  db::Connection connection;
  connection.OpenFile(database, false);
  const pelko::Language& language = pelko::InstallationLanguage(connection);
  connection.Close();
  return language;
}

}  // namespace

int RunServe(const CommandLine& line) {
  const platform::InstallationSettings settings = platform::LoadInstallationSettings(line.config_file);
  vb::SetRegional(settings.regional);

  host::HostOptions options;
  options.site_dir = line.site_dir ? *line.site_dir : platform::ResolveSettingPath(settings, settings.site_dir);
  options.address = settings.listen_address;
  options.port = line.port ? *line.port : settings.port;
  options.worker_threads = settings.worker_threads;
  options.page_run_limit = settings.page_run_limit;
  options.user_query_limit = settings.user_query_limit;
  options.user_query_login_limit = settings.user_query_login_limit;
  options.user_query_seconds = settings.query_time_limit_seconds;
  options.session_timeout_minutes = settings.session_timeout_minutes;
  options.session_absolute_minutes = settings.session_absolute_minutes;
  options.https = settings.https;
  options.max_body_bytes = settings.max_body_bytes;
  options.max_line_bytes = settings.max_line_bytes;
  options.max_header_count = settings.max_header_count;
  options.max_header_bytes = settings.max_header_bytes;
  options.header_timeout_seconds = settings.header_timeout_seconds;
  options.min_body_bytes_per_second = settings.min_body_bytes_per_second;
  options.keep_alive_seconds = settings.keep_alive_seconds;
  options.stop_drain_seconds = settings.stop_drain_seconds;
  options.max_connections = settings.max_connections;
  options.max_connections_per_address = settings.max_connections_per_address;
  options.trusted_proxies = platform::SettingList(settings.trusted_proxies);
  options.max_anonymous_sessions = settings.max_anonymous_sessions;
  options.max_session_bytes = settings.max_session_bytes;
  options.folder_pages = {{"reports", "report_file.asp"}};
  options.log_requests = settings.request_log != "off";
  if (settings.request_log == "file")
    options.log_file = platform::ResolveSettingPath(settings, settings.request_log_file);
  if (!std::filesystem::is_directory(options.site_dir)) {
    std::cerr << "pelko: the page folder " << options.site_dir.string() << " does not exist\n";
    return 2;
  }
  // Every template must hold the blocks its page row declares: a page would write the wrong ones.
  if (const std::vector<std::string> mismatches = pelko::TemplateMismatches(pelko::Pages(), options.site_dir);
      !mismatches.empty()) {
    for (const std::string& mismatch : mismatches) std::cerr << "pelko: " << mismatch << "\n";
    return 2;
  }
  // One serving process per database: a second serve on the same site refuses (and so does init).
  std::optional<db::ServeLock> serve_lock;
  const std::filesystem::path database = options.site_dir / "database" / "Reservation.mdb";
  if (std::filesystem::is_directory(database.parent_path())) serve_lock.emplace(db::AcquireServeLock(database));
  // The file is whole when the serve lock goes, whichever way the run ends (below the lock: first).
  db::FilesClosedAtEnd files_closed(&SayFileLeftWithLog);
  if (std::filesystem::exists(database)) {
    AddMissingIndexes(database);
    options.language = std::string(InstallationLanguage(database).code);
  }

  // The stop signals are taken by one waiting thread; every other thread blocks them. SIGHUP is
  // what a closed terminal sends the server it started: a stop like the others, never the
  // system's default end without the last checkpoint.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  for (const int stop_signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stop_signals, stop_signal);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // The page library's installation values: the settings file, from which the sign-in pages read
  // the administrator password and the notice account at each use, the fetch time-out and the
  // mail components' values.
  pelko::UseInstallation(pelko::Installation::FromSettings(settings, std::filesystem::absolute(line.config_file)));

  int status = 0;
  try {
    status = ServeUntilStopped(line, settings, options, stop_signals);
  } catch (const host::PortInUse& in_use) {
    std::cerr << "pelko: " << in_use.what() << "\n";
    return 2;
  }
  // The server is gone, and its pages' handles with it: the database is closed whole (the last
  // checkpoint) before the stop says so, each file left with its log said in a line of its own.
  const bool whole = files_closed.Close();
  std::cerr << "pelko: stopped\n";
  if (!whole) return kExitFileLeftWithLog;
  return status;
}

}  // namespace server
