// src/frame/installation.cpp: the page library's installation values, behind one lock (see installation.h).
#include "frame/installation.h"

#include <mutex>
#include <utility>

#include "platform/http/http_fetch.h"

namespace pelko {
namespace {

// Holds one process-wide Installation behind a mutex and hands it out by value, so a reader keeps
// a consistent snapshot even when the values are replaced meanwhile. FromSettings only converts a
// settings record and leaves the shared value alone; UseInstallation then puts the result in place
// whole.
struct Holder {
  std::mutex mutex;
  Installation installation;
};

Holder& TheHolder() {
  // Built at the first call, which the language makes safe between threads.
  static Holder holder;
  return holder;
}

}  // namespace

Installation Installation::FromSettings(const platform::InstallationSettings& settings,
                                        const std::filesystem::path& file) {
  Installation installation;
  installation.settings_file = file;
  installation.http_fetch_timeout_seconds = settings.http_fetch_timeout_seconds;
  installation.query_time_limit = std::chrono::seconds(settings.query_time_limit_seconds);
  installation.min_password_length = settings.min_password_length;
  // Megabytes to bytes: 64 becomes 67108864. The cast comes first so that the shift runs in
  // std::size_t.
  installation.kept_answer_bytes = static_cast<std::size_t>(settings.kept_answer_megabytes) << 20;
  for (const std::string& entry : platform::SettingList(settings.page_prefix_origins)) {
    // An entry that yields no origin is skipped without an error; the others still count.
    if (std::optional<std::string> origin = platform::WebOrigin(entry)) {
      installation.page_prefix_origins.push_back(std::move(*origin));
    }
  }
  installation.page_prefix_interval_seconds = settings.page_prefix_interval_seconds;
  installation.mail = platform::mail::MailSettings::FromInstallation(settings);
  return installation;
}

void UseInstallation(Installation installation) {
  Holder& holder = TheHolder();
  const std::lock_guard lock(holder.mutex);
  holder.installation = std::move(installation);
}

Installation CurrentInstallation() {
  Holder& holder = TheHolder();
  const std::lock_guard lock(holder.mutex);
  return holder.installation;
}

std::size_t KeptAnswerBytes() {
  Holder& holder = TheHolder();
  const std::lock_guard lock(holder.mutex);
  return holder.installation.kept_answer_bytes;
}

std::optional<platform::InstallationSettings> CurrentInstallationSettings() {
  // The lock is released once the copy is made, so reading the file holds up no other request.
  const std::filesystem::path file = CurrentInstallation().settings_file;
  if (file.empty()) return std::nullopt;
  return platform::LoadInstallationSettings(file);
}

}  // namespace pelko
