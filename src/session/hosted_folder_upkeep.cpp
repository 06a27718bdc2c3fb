// src/session/hosted_folder_upkeep.cpp: HostedFolderUpkeep (see hosted_folder_upkeep.h).
//
// Steps: the list's age in days (0 when it was last read today); each line read, this
// installation's own line stamped, other lines aged on a day with a daily check; the new list
// written to the work file folders_mod.txt in the page folder and renamed over the list; then
// the notices. The notices go out after the list is replaced and the lock released, so a slow
// mail server never holds up the sign-ins of the installations that share the list.
#include "session/hosted_folder_upkeep.h"

#include <cstdlib>
#include <vector>

#include "frame/frame.h"
#include "frame/installation.h"
#include "frame/placeholders.h"
#include "frame/stored_text.h"
#include "platform/crypto/crypto.h"
#include "platform/fs/file_lock.h"
#include "platform/fs/file_system.h"
#include "platform/mail/web_mail.h"
#include "platform/regex/regexp.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLinePattern = "([^,]*),([^,]*),([^,]*),([^,]*),([^,]*),([^,]*)";
constexpr int kMaxLines = 99999;
constexpr long long kFirstNoticeDays = 92;    // more than this: REQUEST_DELETION
constexpr long long kSecondNoticeDays = 123;  // more than this: MARKED_FOR_DELETION
constexpr int kMaxFolderNameChars = 999;

// One notice to send: the body file chosen for a line that passed a threshold.
struct Notice {
  fs::path body_file;
};

long long DaysBetween(vb::DateTime a, vb::DateTime b) { return std::llabs(vb::DateDiff("d", a, b)); }

// The body of a notice: each line trimmed; an empty line a line feed; any other line with every
// "<name>" (any letter case) replaced by the folder name, then a line feed.
std::string NoticeBody(const fs::path& body_file, std::string_view folder_name) {
  const Placeholder placeholders[] = {{"<name>", std::string(folder_name)}};
  platform::TextReader reader(body_file);
  std::string body;
  while (!reader.AtEndOfStream()) {
    const std::string line = vb::Trim(reader.ReadLine());
    if (!line.empty()) body += FillPlaceholders(line, placeholders);
    body += '\n';
  }
  reader.Close();
  return body;
}

void SendNotice(const platform::InstallationSettings& settings, const fs::path& body_file,
                std::string_view folder_name) {
  platform::mail::WebMailMan mailman(platform::mail::MailSettings::FromInstallation(settings));
  mailman.SmtpHost = settings.notice_smtp_host;
  mailman.SmtpPort = settings.notice_smtp_port;
  mailman.SmtpUsername = settings.notice_smtp_user;
  mailman.SmtpPassword = settings.notice_smtp_password.empty()
                             ? std::string()
                             : platform::RecoverSecret(settings.notice_smtp_password, settings.secret_key);
  // The notices are written in UTF-8 so that accented letters of names arrive intact.
  mailman.DefaultCharset = "utf-8";

  platform::mail::WebEmail email;
  email.FromName = settings.notice_sender_name;
  email.FromAddress = settings.notice_sender;
  email.ReplyTo = settings.notice_sender;
  email.AddMultipleTo(settings.notice_recipient + ", ");
  email.Subject = settings.notice_subject_prefix + std::string(folder_name);
  email.Body = NoticeBody(body_file, folder_name);
  mailman.SendEmail(email);  // the outcome is not read: a notice that cannot go is dropped
}

// Reads, stamps and ages the list; returns the new lines and the notices to send.
std::vector<std::string> RewriteLines(const fs::path& list, const fs::path& parent, std::string_view folder_name,
                                      std::vector<Notice>& notices) {
  const vb::DateTime today = vb::Date();
  const std::string today_text = vb::FormatShortDate(today);
  const long long list_age = DaysBetween(today, vb::DateOnly(platform::FileDateLastAccessed(list)));
  const platform::RegExp line_pattern(kLinePattern);
  const std::string own_marker = "," + std::string(folder_name) + ",";
  const auto belongs = [&](const std::string& line) { return line.find(own_marker) != std::string::npos; };

  std::vector<std::string> lines;
  platform::TextReader reader(list);
  while (!reader.AtEndOfStream()) {
    std::string line = reader.ReadLine();
    if (static_cast<int>(lines.size()) >= kMaxLines) {
      throw vb::RuntimeError(vb::kErrSubscriptOutOfRange,
                             "The hosted-installation list " + list.string() + " holds more than 99999 lines");
    }
    if (belongs(line)) line = line_pattern.Replace(line, "$1,$2,$3,$4," + today_text + ",IN_DUTY");
    if (list_age > 0 && !belongs(line)) {
      // A line without six fields, or whose fifth field is no date, cannot be aged: it stays.
      const std::optional<vb::DateTime> last_sign_in = vb::ReadDate(vb::Trim(line_pattern.Replace(line, "$5")));
      if (last_sign_in && line_pattern.Test(line)) {
        const long long days = DaysBetween(today, vb::DateOnly(*last_sign_in));
        std::optional<fs::path> body;
        if (days > kFirstNoticeDays) {
          body = parent / "request_delete_mailbody.txt";
          line = line_pattern.Replace(line, "$1,$2,$3,$4,$5,REQUEST_DELETION");
        }
        if (days > kSecondNoticeDays) {
          body = parent / "marked_for_deletion_mailbody.txt";
          line = line_pattern.Replace(line, "$1,$2,$3,$4,$5,MARKED_FOR_DELETION");
        }
        if (body && platform::FileExists(*body)) notices.push_back(Notice{*body});
      }
    }
    lines.push_back(vb::Trim(line));
  }
  reader.Close();
  return lines;
}

}  // namespace

std::string InstallationFolderName(std::string_view page_folder) {
  const std::size_t slash = page_folder.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? page_folder : page_folder.substr(slash + 1);
  return vb::Trim(vb::Left(name, kMaxFolderNameChars));
}

void UpkeepHostedList(std::string_view page_folder, const std::optional<platform::InstallationSettings>& notices) {
  const fs::path folder{std::string(page_folder)};
  const fs::path parent = folder / "..";
  const fs::path list = parent / "folders.txt";
  if (!platform::FileExists(list)) return;
  const std::string folder_name = InstallationFolderName(page_folder);

  std::vector<Notice> to_send;
  {
    const platform::FileLock lock = platform::FileLock::Exclusive(parent / "folders.txt.lock");
    if (!platform::FileExists(list)) return;
    const std::vector<std::string> lines = RewriteLines(list, parent, folder_name, to_send);
    // The work file is started afresh: a file left by an interrupted run holds nothing of value.
    const fs::path work_file = folder / "folders_mod.txt";
    platform::TextWriter writer = platform::TextWriter::Create(work_file, true);
    for (const std::string& line : lines) writer.WriteLine(line);
    writer.Close();
    platform::ReplaceFile(work_file, list);
  }
  if (!notices) return;
  for (const Notice& notice : to_send) SendNotice(*notices, notice.body_file, folder_name);
}

void HostedFolderUpkeep() {
  const std::string page_folder = ReplaceAll(Frame::ServerVariable("path_translated").ToText(), "/login.asp", "");
  UpkeepHostedList(page_folder, CurrentInstallationSettings());
}

}  // namespace pelko
