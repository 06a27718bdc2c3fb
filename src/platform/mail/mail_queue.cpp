// src/platform/mail/mail_queue.cpp: queue file format, atomic writes and the failed folder.
//
// Files are written with POSIX calls so that they can be synced before the rename that makes
// them visible, and created readable by the owner only. Layer: platform (Tessel).
#include "platform/mail/mail_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/crypto/crypto.h"
#include "platform/value/runtime_error.h"

namespace platform::mail {
namespace fs = std::filesystem;

namespace {

// Stores mails and notices as files whose folder tells their state: waiting in the queue folder,
// given up in failed/, held in notices/. Serialize and Parse must agree on the line names of a
// file's head; Enqueue, Rewrite and Keep write through the one, Read reads through the other. New
// content passes through WriteFileAtomically, which gives it its final name only once it is
// complete. UniqueName makes names that sort by time, and the scans choose files by suffix, so a
// name decides both a file's place in the order and whether it is seen.
constexpr std::string_view kFormatLine = "X-Queue-Format: 1";
constexpr std::string_view kSuffix = ".mail";
constexpr std::string_view kNoticeSuffix = ".notice";
// The leading dot makes the scans for mails and notices pass over a file still being written;
// RemoveStaleWorkFiles finds leftovers by the whole prefix.
constexpr std::string_view kWorkPrefix = ".tmp-";

std::string ErrnoText(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A value that stands on one line of the file's head.
std::string OneLine(std::string_view value) { return StripLineBreaks(value); }

// Indexed by KeptKind's value, so the order must follow the enumerators. The words are stored in
// reason files: after a change of one, files already written fall back to the guess in
// KindOfReason.
constexpr std::array<std::string_view, kKeptKinds> kKindWords = {"missing-value", "unusable-server", "template-fault",
                                                                 "refused",       "gave-up",         "unreadable"};

// A reason file: the date, the reason on one line, the kind's word.
std::string ReasonText(const std::string& reason, KeptKind kind) {
  // Kept reads these three lines back by position, which is why the reason is forced onto one
  // line: a break in it would push the kind's word off the third.
  return FormatMailDate(std::chrono::system_clock::now()) + "\n" + OneLine(reason) + "\n" +
         std::string(KeptKindWord(kind)) + "\n";
}

// The kind a reason file names, or for one written before kinds were named, the kind its words
// tell: the worker's "refused by the server" and "unreadable queue file", a kept mail's form
// (a value its row lacks), else a mail given up after its retries.
KeptKind KindOfReason(std::string_view word, std::string_view reason, std::string_view kept_for) {
  // A word that is known wins over the wording. A missing reason file reaches this point as empty
  // strings, so it counts as kMissingValue when the mail has a Kept-For line and as kGaveUp
  // otherwise.
  if (const std::optional<KeptKind> named = KeptKindOfWord(word)) return *named;
  if (reason.starts_with("refused by the server")) return KeptKind::kRefused;
  if (reason.starts_with("unreadable queue file")) return KeptKind::kUnreadable;
  if (!kept_for.empty()) return KeptKind::kMissingValue;
  return KeptKind::kGaveUp;
}

const char* TlsName(TlsMode mode) {
  switch (mode) {
    case TlsMode::kNone: return "none";
    case TlsMode::kImplicit: return "implicit";
    case TlsMode::kOpportunistic: break;
  }
  return "opportunistic";
}

// Reverse of TlsName. A name it does not know gives kOpportunistic instead of an error, so a new
// mode must be added to both functions or it is lost on the way through a file.
TlsMode TlsFromName(const std::string& name) {
  if (name == "none") return TlsMode::kNone;
  if (name == "implicit") return TlsMode::kImplicit;
  return TlsMode::kOpportunistic;
}

// The time is padded with zeros to 20 digits so that sorting names as text sorts them by time:
// 1700000000000000 microseconds gives "00001700000000000000-...". Process id, counter and random
// number keep names apart when two are made in the same microsecond, by threads or by processes.
std::string UniqueName(std::string_view prefix, std::string_view suffix) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  char name[128];
  // A string_view need not end in a zero byte, so prefix and suffix are passed with their lengths.
  std::snprintf(name, sizeof name, "%.*s%020lld-%d-%06u-%08x%.*s", static_cast<int>(prefix.size()), prefix.data(),
                static_cast<long long>(micros), static_cast<int>(getpid()), counter.fetch_add(1) % 1000000u,
                static_cast<unsigned>(random()), static_cast<int>(suffix.size()), suffix.data());
  return name;
}

// A rename or unlink changes the folder, not the file, so the folder needs its own fsync for the
// change to outlast a power cut. The caller gets no error from here: by then the change itself has
// been made.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MailQueueError("cannot read queue file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file is no read error: it comes back as "" and Parse then refuses it for lacking the
  // format line.
  if (in.bad()) throw MailQueueError("cannot read queue file " + file.string());
  return text.str();
}

}  // namespace

std::string_view KeptKindWord(KeptKind kind) { return kKindWords[static_cast<std::size_t>(kind)]; }

std::optional<KeptKind> KeptKindOfWord(std::string_view word) {
  for (std::size_t i = 0; i < kKindWords.size(); ++i) {
    // The test for an empty word keeps a missing third line from matching an entry left empty, as
    // would happen if kKeptKinds grew without a new word.
    if (!word.empty() && kKindWords[i] == word) return static_cast<KeptKind>(i);
  }
  return std::nullopt;
}

void WriteFileAtomically(const fs::path& target, const std::string& content) {
  // The work file lies in the target's own folder because rename replaces a file in one step only
  // within one file system.
  const fs::path work = target.parent_path() / UniqueName(kWorkPrefix, "");
  // O_EXCL makes an existing file of that name an error instead of overwriting it.
  const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw MailQueueError(ErrnoText("cannot create", work));
  std::size_t written = 0;
  bool ok = true;
  // write may take only part of the content. Of 10000 bytes with 4096 taken, the next round starts
  // at 4096 and asks for the other 5904. An interrupted call is repeated, and empty content skips
  // the loop.
  while (ok && written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  const std::string failure = ok ? "" : ErrnoText("cannot write", work);
  // The content must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close stands on the left of && so that the descriptor is released even when an earlier step
  // failed.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(work.c_str(), target.c_str()) != 0) {
    // The text is made before unlink, which may change errno.
    const std::string text = ErrnoText("cannot rename work file to", target);
    ::unlink(work.c_str());
    throw MailQueueError(text);
  }
  if (!ok) {
    ::unlink(work.c_str());
    throw MailQueueError(failure.empty() ? ErrnoText("cannot write", work) : failure);
  }
  SyncFolder(target.parent_path());
}

fs::path MailQueueDir(const InstallationSettings& settings) {
  fs::path dir = settings.mail_queue_dir;
  // An absolute path stays as it is. With settings that came from no file, a relative one stays
  // relative to the process's working directory.
  if (dir.is_relative() && !settings.source_file.empty()) dir = settings.source_file.parent_path() / dir;
  return dir;
}

MailQueueFolder::MailQueueFolder(fs::path dir, std::string secret_key_hex)
    : dir_(std::move(dir)), key_(std::move(secret_key_hex)) {}

std::string MailQueueFolder::Serialize(const QueuedMail& mail) const {
  std::string password;
  // Without a password no secret key is needed, so mail for a relay without login can be queued on
  // an installation that has none.
  if (!mail.account.password.empty()) {
    if (key_.empty()) throw MailQueueError("no secret key is set to protect the SMTP password");
    try {
      password = ProtectSecret(mail.account.password, key_);
    } catch (const vb::RuntimeError& e) {
      throw MailQueueError(std::string("cannot protect the SMTP password: ") + e.what());
    }
  }
  std::string out(kFormatLine);
  out += "\n";
  // Each value is put on one line, since a line break in a host, address or error text could add a
  // false line or end the head early. An empty value still leaves "Key: ", which is not an empty
  // line.
  const auto line = [&out](std::string_view key, std::string_view value) {
    out.append(key).append(": ").append(OneLine(value)).append("\n");
  };
  line("Host", mail.account.host);
  line("Port", std::to_string(mail.account.port));
  line("Tls", TlsName(mail.account.tls));
  line("Username", mail.account.username);
  line("Password", password);
  line("Login-Domain", mail.account.login_domain);
  line("Auth-Method", mail.account.auth_method);
  // Written only when true; Parse leaves the flag false when the line is absent.
  if (mail.via_local_relay) line("Relay", "local");
  line("Mail-From", mail.mail.envelope_from);
  for (const std::string& rcpt : mail.mail.recipients) line("Rcpt", rcpt);
  line("Message-ID", mail.mail.message_id);
  line("Attempts", std::to_string(mail.attempts));
  line("Next-Attempt-Ms", std::to_string(mail.next_attempt_ms));
  line("Last-Error", mail.last_error);
  if (!mail.kept_for.empty()) line("Kept-For", mail.kept_for);
  out += "\n";
  // The mail follows the empty line unchanged, so it may hold empty lines of its own: Parse splits
  // at the first one.
  out += mail.mail.data;
  return out;
}

QueuedMail MailQueueFolder::Parse(const std::string& text) const {
  // The first empty line ends the head. If "\n\n" is found at 300, the head is the first 300
  // characters and the mail starts at 302.
  const auto head_end = text.find("\n\n");
  if (!text.starts_with(kFormatLine) || head_end == std::string::npos) {
    throw MailQueueError("not a queue file of this system");
  }
  QueuedMail mail;
  std::string stored_password;
  std::istringstream head(text.substr(0, head_end));
  std::string row;
  std::getline(head, row);  // the format line
  try {
    // Lines are known by name, not by place. Each Rcpt line adds a recipient, for other names a
    // later line replaces an earlier one, and an unknown name is passed over. The split is at the
    // first ": ", so a value may hold that pair itself.
    while (std::getline(head, row)) {
      const auto colon = row.find(": ");
      const std::string key = colon == std::string::npos ? row : row.substr(0, colon);
      const std::string value = colon == std::string::npos ? "" : row.substr(colon + 2);
      if (key == "Host") mail.account.host = value;
      else if (key == "Port") mail.account.port = std::stoi(value);
      else if (key == "Tls") mail.account.tls = TlsFromName(value);
      else if (key == "Username") mail.account.username = value;
      else if (key == "Password") stored_password = value;
      else if (key == "Login-Domain") mail.account.login_domain = value;
      else if (key == "Auth-Method") mail.account.auth_method = value;
      else if (key == "Relay") mail.via_local_relay = value == "local";
      else if (key == "Mail-From") mail.mail.envelope_from = value;
      else if (key == "Rcpt") mail.mail.recipients.push_back(value);
      else if (key == "Message-ID") mail.mail.message_id = value;
      else if (key == "Attempts") mail.attempts = std::stoi(value);
      else if (key == "Next-Attempt-Ms") mail.next_attempt_ms = std::stoll(value);
      else if (key == "Last-Error") mail.last_error = value;
      else if (key == "Kept-For") mail.kept_for = value;
    }
  } catch (const std::logic_error&) {
    throw MailQueueError("a number in the queue file's head cannot be read");
  }
  if (mail.mail.recipients.empty()) throw MailQueueError("the queue file names no recipient");
  if (!stored_password.empty()) {
    try {
      mail.account.password = RecoverSecret(stored_password, key_);
    } catch (const vb::RuntimeError&) {
      throw MailQueueError("the SMTP password cannot be recovered with the installation's secret key");
    }
  }
  mail.mail.data = text.substr(head_end + 2);
  return mail;
}

fs::path MailQueueFolder::Enqueue(const QueuedMail& mail) const {
  // Made before the folder is touched, so a password that cannot be protected leaves nothing on
  // disk.
  const std::string content = Serialize(mail);
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) throw MailQueueError("cannot create the mail queue folder " + dir_.string() + ": " + ec.message());
  const fs::path target = dir_ / UniqueName("", kSuffix);
  WriteFileAtomically(target, content);
  return target;
}

namespace {

// The files of `folder` named "*<suffix>" (work files skipped), in the order they were written.
// Calls `each` with every file of `folder` whose name ends in `suffix` (work files and
// sub-folders skipped), in the folder's order, until it gives false.
template <typename Each>
void EachFileEndingIn(const fs::path& folder, std::string_view suffix, const Each& each) {
  std::error_code ec;
  // A folder that does not exist sets ec at once, so the loop does not run and the caller sees an
  // empty folder, not an error.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(".") || !name.ends_with(suffix)) continue;
    // An error here skips only this entry, for instance a file the worker has just taken away: the
    // next increment sets ec anew.
    if (!it->is_regular_file(ec)) continue;
    if (!each(it->path())) return;
  }
}

std::vector<fs::path> FilesEndingIn(const fs::path& folder, std::string_view suffix) {
  std::vector<fs::path> files;
  EachFileEndingIn(folder, suffix, [&files](const fs::path& file) {
    files.push_back(file);
    return true;
  });
  // The folder gives its entries in no fixed order; sorting by name puts the oldest first.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<fs::path> MailQueueFolder::List() const { return FilesEndingIn(dir_, kSuffix); }

bool MailQueueFolder::HoldsMail() const {
  bool holds = false;
  // The assignment sets the flag and its negation gives false, which stops the scan at the first
  // mail instead of listing a long queue.
  EachFileEndingIn(dir_, kSuffix, [&holds](const fs::path&) { return !(holds = true); });
  return holds;
}

QueuedMail MailQueueFolder::Read(const fs::path& file) const { return Parse(ReadWholeFile(file)); }

void MailQueueFolder::Rewrite(const fs::path& file, const QueuedMail& mail) const {
  WriteFileAtomically(file, Serialize(mail));
}

void MailQueueFolder::Remove(const fs::path& file) const {
  // A file that is already gone counts as deleted, so removing it twice does no harm.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) throw MailQueueError(ErrnoText("cannot delete", file));
  SyncFolder(file.parent_path());  // a restart finds it gone: it is not sent again
}

void MailQueueFolder::MoveToFailed(const fs::path& file, const std::string& reason, KeptKind kind) const {
  const fs::path failed = FailedDir();
  std::error_code ec;
  fs::create_directories(failed, ec);
  if (ec) throw MailQueueError("cannot create " + failed.string() + ": " + ec.message());
  const fs::path name = file.filename();
  // The file keeps its name in failed/, so it still sorts by the time it was queued, and the
  // reason file is found by adding ".reason" to it.
  WriteFileAtomically(failed / (name.string() + ".reason"), ReasonText(reason, kind));
  if (::rename(file.c_str(), (failed / name).c_str()) != 0) {
    throw MailQueueError(ErrnoText("cannot move to the failed folder:", file));
  }
  SyncFolder(failed);
  SyncFolder(dir_);
}

fs::path MailQueueFolder::Keep(const QueuedMail& mail, const std::string& reason, KeptKind kind) const {
  const std::string content = Serialize(mail);
  const fs::path failed = FailedDir();
  std::error_code ec;
  fs::create_directories(failed, ec);
  if (ec) throw MailQueueError("cannot create " + failed.string() + ": " + ec.message());
  const fs::path target = failed / UniqueName("", kSuffix);
  // The reason goes first here too. A stop before the second write leaves a reason without a mail,
  // which Kept does not count because the name does not end in ".mail".
  WriteFileAtomically(fs::path(target.string() + ".reason"), ReasonText(reason, kind));
  WriteFileAtomically(target, content);
  return target;
}

KeptMails MailQueueFolder::Kept() const {
  KeptMails kept;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(FailedDir(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(".") && name.ends_with(kSuffix)) files.push_back(it->path());
  }
  // Names sort in the order the mails were queued or kept: the latest last.
  std::sort(files.begin(), files.end());
  // Walked from the latest to the oldest, so that kept_for lists the latest mail's place first;
  // the find below adds each place once.
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    std::string kept_for;
    {
      // Only the head is read: its lines end at the first empty line.
      std::ifstream in(*file, std::ios::binary);
      // The mail itself may be large and is not needed here, nor is the secret key, since Parse is
      // not used. A damaged queue file is therefore still counted.
      for (std::string row; std::getline(in, row) && !row.empty();) {
        if (row.starts_with("Kept-For: ")) kept_for = row.substr(std::string_view("Kept-For: ").size());
      }
    }
    std::ifstream reason_file(file->string() + ".reason", std::ios::binary);
    std::string date, reason, word;
    std::getline(reason_file, date);
    std::getline(reason_file, reason);
    std::getline(reason_file, word);
    ++kept.count;
    ++kept.of_kind[static_cast<std::size_t>(KindOfReason(word, reason, kept_for))];
    if (!kept_for.empty() && std::find(kept.kept_for.begin(), kept.kept_for.end(), kept_for) == kept.kept_for.end()) {
      kept.kept_for.push_back(kept_for);
    }
  }
  return kept;
}

fs::path MailQueueFolder::HoldNotice(const std::string& content) const {
  const fs::path folder = NoticesDir();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw MailQueueError("cannot create " + folder.string() + ": " + ec.message());
  const fs::path target = folder / UniqueName("", kNoticeSuffix);
  WriteFileAtomically(target, content);
  return target;
}

std::vector<fs::path> MailQueueFolder::HeldNotices() const { return FilesEndingIn(NoticesDir(), kNoticeSuffix); }

void MailQueueFolder::SetAsideNotice(const fs::path& file) const {
  // The new name ends in ".notice.unreadable", which HeldNotices does not match, while the content
  // stays for a person to look at.
  if (::rename(file.c_str(), (file.string() + ".unreadable").c_str()) != 0) {
    throw MailQueueError(ErrnoText("cannot set aside", file));
  }
  SyncFolder(file.parent_path());
}

void MailQueueFolder::RemoveStaleWorkFiles(std::chrono::seconds age) const {
  // A younger work file may belong to a process still writing it. With an age of 3600 seconds, one
  // written 10 minutes ago stays and one from 2 hours ago goes.
  const auto limit = fs::file_time_type::clock::now() - age;
  for (const fs::path& folder : {dir_, NoticesDir()}) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->path().filename().string().starts_with(kWorkPrefix)) continue;
      std::error_code time_ec;
      const auto written = fs::last_write_time(it->path(), time_ec);
      // A file whose time cannot be read is left alone, and a failed removal is passed over, so a
      // later call can try again.
      if (!time_ec && written < limit) fs::remove(it->path(), time_ec);
    }
  }
}

}  // namespace platform::mail
