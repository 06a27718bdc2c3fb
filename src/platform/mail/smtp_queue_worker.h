// src/platform/mail/smtp_queue_worker.h: the thread that sends the mails waiting in the queue folder.
//
// Stands in for the platform's SMTP queue service. One worker per queue folder, in the server
// process. Each pass takes the due files oldest first and sends each through its own account;
// a delivered mail's file is deleted, a temporary failure is written back with the next attempt
// after a growing delay, and a permanent refusal (5xx) or the last allowed attempt moves the mail
// into failed/ with its reason. A mail is deleted only after the server took it, so a stop at any
// point loses none (at worst one is sent twice). Layer: platform (Tessel).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/config/installation_settings.h"
#include "platform/mail/mail_queue.h"
#include "platform/value/no_copy.h"

namespace platform::mail {

struct SmtpQueueWorkerOptions {
  std::filesystem::path queue_dir;
  std::string secret_key;                                       // hex, as in the settings
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};  // per delivery, connect included
  // The local relay in force: mails queued for the local relay go there, wherever it was when
  // they were queued (a relay moved in the settings takes the waiting mails after a restart).
  std::string local_relay_host = "127.0.0.1";
  int local_relay_port = 25;
  // Delay after the 1st, 2nd, ... failed attempt; the last one repeats.
  std::vector<std::chrono::milliseconds> retry_delays{std::chrono::minutes(1), std::chrono::minutes(5),
                                                      std::chrono::minutes(15), std::chrono::hours(1),
                                                      std::chrono::hours(4)};
  int max_attempts = 8;  // after this many failed attempts a mail has failed
  std::chrono::milliseconds poll_interval{std::chrono::seconds(5)};
  // Told one line per event (delivered, retry, failed); never holds a password. May be empty.
  std::function<void(const std::string&)> log;

  // The queue folder, secret key, time-out and local relay of the installation; the rest as above.
  static SmtpQueueWorkerOptions FromSettings(const InstallationSettings& settings);
};

// What one pass did.
struct QueuePassResult {
  int delivered = 0;
  int deferred = 0;  // failed for now, tried again later
  int failed = 0;    // moved to failed/
};

class SmtpQueueWorker : private platform::NoCopy {
 public:
  explicit SmtpQueueWorker(SmtpQueueWorkerOptions options);
  ~SmtpQueueWorker();  // stops the thread

  // Starts the thread (once); it clears stale work files and then runs a pass per poll interval.
  void Start();
  // Asks the thread to end, cuts short a delivery under way (the mail stays queued) and waits.
  void Stop();
  // Runs the next pass now instead of at the end of the poll interval.
  void Wake();

  // One pass over the due files, in the calling thread (the thread uses it; tests call it).
  QueuePassResult RunOnce();

 private:
  void Run();
  // Handles one file; adds its outcome to `result`.
  void Deliver(const std::filesystem::path& file, QueuePassResult& result);
  std::chrono::milliseconds DelayAfter(int attempts) const;
  // The account a queued mail goes out through now.
  SmtpAccount AccountFor(const QueuedMail& mail) const;
  void Log(const std::string& line) const;

  SmtpQueueWorkerOptions options_;
  MailQueueFolder folder_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  std::thread thread_;
};

}  // namespace platform::mail
