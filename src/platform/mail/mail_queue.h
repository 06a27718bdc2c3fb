// src/platform/mail/mail_queue.h: the mail queue folder that SendQ writes and the worker empties.
//
// Owns the queue's file format and its folder rules. One file per mail, named so that names sort
// in the order the mails were queued ("<microseconds>-<pid>-<n>-<random>.mail"); written to a work
// file (".tmp-...") and renamed, so a reader never sees half a mail. The file holds the SMTP
// account (the password protected with the installation's secret key), the envelope, the delivery
// state (attempts, next attempt, last error) and the finished mail. Mails that fail for good move
// to "failed/" with a companion "<name>.reason". The folder is the whole state of the queue.
// Beside the mails, "notices/" holds the notices handed over to be composed after their page
// ended ("<name>.notice", their content the mail subsystem's), each written and synced before
// the page ends and removed once its mails are sent or queued, so that a restart takes up what
// a stopped or killed process held. Layer: platform (Tessel).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/installation_settings.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"

namespace platform::mail {

class MailQueueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One queued mail with its delivery state.
struct QueuedMail {
  SmtpAccount account;  // the password in the clear (in memory only)
  // Sent through the installation's local relay as it is set when the mail goes out (the
  // account then only records where it was queued for); otherwise through `account` itself.
  bool via_local_relay = false;
  BuiltMessage mail;
  int attempts = 0;                  // deliveries tried so far
  std::int64_t next_attempt_ms = 0;  // Unix time in milliseconds; 0: at once
  std::string last_error;
  // A kept mail (Keep): what its keeper names as the place where the missing value is set.
  std::string kept_for;
};

// Why a mail lies in failed/, as its reason file names it on the line after the reason: a value
// its host row lacks (no sender address, no SMTP server); a server or port that no try can use;
// a template whose query section failed on its own; refused for good by the server (a 5xx answer);
// still not taken after every retry; a queue file that could not be read. A reason file written
// before kinds were named is read by its reason's words.
enum class KeptKind { kMissingValue, kUnusableServer, kTemplateFault, kRefused, kGaveUp, kUnreadable };
inline constexpr std::size_t kKeptKinds = 6;

// The word of a kind in the reason file, and the kind of a word ("" or unknown: nullopt).
std::string_view KeptKindWord(KeptKind kind);
std::optional<KeptKind> KeptKindOfWord(std::string_view word);

// Every mail lying in failed/: how many, how many of each kind (by KeptKind's value), and the
// places their keepers named for mending them (kept_for), each once, the latest mail's first.
struct KeptMails {
  int count = 0;
  std::array<int, kKeptKinds> of_kind{};
  std::vector<std::string> kept_for;
};

// The queue folder of an installation: mail_queue_dir, relative to the settings file's folder.
std::filesystem::path MailQueueDir(const InstallationSettings& settings);

class MailQueueFolder {
 public:
  // `secret_key_hex` protects the SMTP passwords in the files (settings.secret_key).
  MailQueueFolder(std::filesystem::path dir, std::string secret_key_hex);

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path FailedDir() const { return dir_ / "failed"; }

  // Writes a new queue file (creating the folder when needed) and gives its path. Raises
  // MailQueueError when it cannot be written; then no file is left behind.
  std::filesystem::path Enqueue(const QueuedMail& mail) const;

  // The queue files waiting in the folder, oldest first (work files and sub-folders are skipped).
  std::vector<std::filesystem::path> List() const;
  // Whether a queue file waits in the folder (List() would not be empty).
  bool HoldsMail() const;

  // Reads a queue file; raises MailQueueError for a file that cannot be read or understood.
  QueuedMail Read(const std::filesystem::path& file) const;

  // Writes the new state of a queued mail over its file (work file and rename).
  void Rewrite(const std::filesystem::path& file, const QueuedMail& mail) const;

  // Deletes a delivered mail's file or a finished notice's (synced).
  void Remove(const std::filesystem::path& file) const;

  // Moves a file into failed/ and writes "<name>.reason" beside it with the reason and its kind
  // (the reason first, then the mail, so a stop in between leaves the mail in the queue, never
  // nowhere).
  void MoveToFailed(const std::filesystem::path& file, const std::string& reason, KeptKind kind) const;

  // Keeps a mail that cannot be handed over as it is (no sender, no usable server): written
  // straight into failed/ with "<name>.reason" beside it, as a mail that failed for good, so that
  // it is never lost. Raises MailQueueError when it cannot be written.
  std::filesystem::path Keep(const QueuedMail& mail, const std::string& reason, KeptKind kind) const;

  // Every mail lying in failed/, kept by a page or moved there by the worker.
  KeptMails Kept() const;

  // The notices waiting to be composed: notices/.
  std::filesystem::path NoticesDir() const { return dir_ / "notices"; }
  // Writes a new notice file holding `content` (synced, with its folder, before it returns) and
  // gives its path. Raises MailQueueError when it cannot be written; then no file is left behind.
  std::filesystem::path HoldNotice(const std::string& content) const;
  // The notice files waiting, oldest first (work files and set-aside ones skipped).
  std::vector<std::filesystem::path> HeldNotices() const;
  // Sets aside a notice file that cannot be read ("<name>.unreadable"), so no start reads it again.
  void SetAsideNotice(const std::filesystem::path& file) const;

  // Deletes work files older than `age` that a stopped process left behind (notices/ included).
  void RemoveStaleWorkFiles(std::chrono::seconds age) const;

 private:
  std::string Serialize(const QueuedMail& mail) const;
  QueuedMail Parse(const std::string& text) const;

  std::filesystem::path dir_;
  std::string key_;
};

// Writes `content` to `target` through a work file in the same folder, synced and renamed, with
// permissions 0600. Raises MailQueueError.
void WriteFileAtomically(const std::filesystem::path& target, const std::string& content);

}  // namespace platform::mail
