// src/session/installation_access.cpp: the installation settings file of the sign-in pages.
#include "session/installation_access.h"

#include <mutex>

namespace pelko {
namespace {

std::mutex& FileMutex() {
  static std::mutex mutex;
  return mutex;
}

std::filesystem::path& NamedFile() {
  // Empty until a file is named. The returned reference carries no lock, so callers hold FileMutex
  // while they use it.
  static std::filesystem::path file;
  return file;
}

}  // namespace

void UseInstallationSettingsFile(const std::filesystem::path& file) {
  std::lock_guard lock(FileMutex());
  NamedFile() = file;
}

std::optional<platform::InstallationSettings> CurrentInstallationSettings() {
  std::filesystem::path file;
  {
    // The lock covers only the copy of the path; the settings are loaded from that copy after its
    // release.
    std::lock_guard lock(FileMutex());
    file = NamedFile();
  }
  if (file.empty()) return std::nullopt;
  return platform::LoadInstallationSettings(file);
}

}  // namespace pelko
