// src/platform/mail/smtp_queue_worker.cpp: the passes of the queue worker and its thread.
//
// Layer: platform (Tessel).
#include "platform/mail/smtp_queue_worker.h"

#include <algorithm>

#include "platform/mail/mail_settings.h"

namespace platform::mail {
namespace {

// Works through a folder of queued mails in passes, run by a background thread or by a direct call
// to RunOnce. A pass lists the files and gives them one by one to Deliver, which reads the mail,
// skips it while its next attempt lies ahead, and sends it. The file is then removed, rewritten
// with a later attempt time, or moved to the failed mails. What must outlast a pass is kept in the
// files. stopping_ ends the loop, the pass and a send under way, while mutex_ and wake_ serve the
// sleep between passes.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SmtpQueueWorkerOptions SmtpQueueWorkerOptions::FromSettings(const InstallationSettings& settings) {
  const MailSettings mail = MailSettings::FromInstallation(settings);
  SmtpQueueWorkerOptions options;
  options.queue_dir = mail.queue_dir;
  options.secret_key = mail.secret_key;
  options.timeout = mail.timeout;
  options.local_relay_host = mail.local_relay_host;
  options.local_relay_port = mail.local_relay_port;
  return options;
}

SmtpQueueWorker::SmtpQueueWorker(SmtpQueueWorkerOptions options)
    : options_(std::move(options)), folder_(options_.queue_dir, options_.secret_key) {
  // DelayAfter takes the list's size minus one, so the list must hold at least one delay.
  if (options_.retry_delays.empty()) options_.retry_delays.push_back(std::chrono::minutes(1));
  options_.max_attempts = std::max(1, options_.max_attempts);
}

SmtpQueueWorker::~SmtpQueueWorker() { Stop(); }

void SmtpQueueWorker::Start() {
  if (thread_.joinable()) return;
  // Cleared so that a worker that was stopped can be started again; Stop has joined the old thread
  // by then.
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void SmtpQueueWorker::Stop() {
  {
    // Setting the flag under the mutex keeps it from slipping in between the sleeper's check of
    // its condition and its wait, where the notification would be lost.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SmtpQueueWorker::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void SmtpQueueWorker::Run() {
  folder_.RemoveStaleWorkFiles(std::chrono::hours(1));
  while (!stopping_) {
    RunOnce();
    std::unique_lock lock(mutex_);
    // A Wake that came during the pass has already set woken_, so the wait ends at once and
    // another pass follows. Several such calls merge into one pass.
    wake_.wait_for(lock, options_.poll_interval, [this] { return stopping_.load() || woken_; });
    woken_ = false;
  }
}

QueuePassResult SmtpQueueWorker::RunOnce() {
  QueuePassResult result;
  for (const auto& file : folder_.List()) {
    // stopping_ stays set after Stop until the next Start, so a direct call in between delivers
    // nothing and returns zero counts.
    if (stopping_) break;
    Deliver(file, result);
  }
  return result;
}

std::chrono::milliseconds SmtpQueueWorker::DelayAfter(int attempts) const {
  // With the default five delays, attempt 1 gives index 0 (1 minute), while attempt 7 gives index
  // 6, cut to 4 (4 hours). An attempt count below 1 is treated as 1.
  const auto index = static_cast<std::size_t>(std::max(1, attempts) - 1);
  return options_.retry_delays[std::min(index, options_.retry_delays.size() - 1)];
}

SmtpAccount SmtpQueueWorker::AccountFor(const QueuedMail& mail) const {
  if (!mail.via_local_relay) return mail.account;
  return LocalRelayAccount(options_.local_relay_host, options_.local_relay_port);
}

void SmtpQueueWorker::Log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

void SmtpQueueWorker::Deliver(const std::filesystem::path& file, QueuePassResult& result) {
  const std::string name = file.filename().string();
  QueuedMail mail;
  try {
    mail = folder_.Read(file);
  } catch (const MailQueueError& e) {
    if (!std::filesystem::exists(file)) return;  // taken away meanwhile
    try {
      folder_.MoveToFailed(file, std::string("unreadable queue file: ") + e.what(), KeptKind::kUnreadable);
      ++result.failed;
      Log("mail queue: " + name + " failed: " + e.what());
    } catch (const MailQueueError& move) {
      Log("mail queue: " + name + ": " + move.what());
    }
    return;
  }
  if (mail.next_attempt_ms > NowMs()) return;

  const SmtpAccount account = AccountFor(mail);
  const SmtpOutcome outcome = SmtpSend(account, mail.mail, options_.timeout, &stopping_);
  try {
    if (outcome.ok) {
      folder_.Remove(file);
      ++result.delivered;
      Log("mail queue: " + name + " delivered to " + account.host);
      return;
    }
    // Tested only after success, so a mail the server took is still removed during a stop. Here
    // the attempt is not counted either.
    if (stopping_) return;  // cut short by Stop: stays queued as it was
    ++mail.attempts;
    mail.last_error = outcome.error;
    if (outcome.permanent || mail.attempts >= options_.max_attempts) {
      const std::string reason = (outcome.permanent ? "refused by the server after " : "gave up after ") +
                                 std::to_string(mail.attempts) + " attempt(s): " + outcome.error;
      folder_.Rewrite(file, mail);
      folder_.MoveToFailed(file, reason, outcome.permanent ? KeptKind::kRefused : KeptKind::kGaveUp);
      ++result.failed;
      Log("mail queue: " + name + " failed: " + reason);
      return;
    }
    // Counted from the end of the failed send, not from the start of the pass.
    mail.next_attempt_ms = NowMs() + DelayAfter(mail.attempts).count();
    folder_.Rewrite(file, mail);
    ++result.deferred;
    Log("mail queue: " + name + " attempt " + std::to_string(mail.attempts) +
        " failed, tried again later: " + outcome.error);
  } catch (const MailQueueError& e) {
    // The folder could not be written: the file stays as it was and is tried in a later pass.
    Log("mail queue: " + name + ": " + e.what());
  }
}

}  // namespace platform::mail
