// src/session/installation_access.h: where the sign-in pages find the installation's settings.
//
// The password hash of the fixed administrator id and the notice mail account live in the
// installation's settings file, not in the database. `serve` names that file once at start
// (UseInstallationSettingsFile); the sign-in pages read it again at each use, so a password set
// with `pelko admin-password` while the server runs counts from the next sign-in on. This is the
// one process-wide value of this folder: written before requests are served (or by a test before
// it runs pages), read by requests. Layer: session pages (Pelko).
#pragma once

#include <filesystem>
#include <optional>

#include "platform/config/installation_settings.h"

namespace pelko {

// Names the settings file that the sign-in pages read (an empty path: none).
void UseInstallationSettingsFile(const std::filesystem::path& file);

// The settings as the file now holds them; nothing when no file is named. A named file that
// cannot be read raises platform::SettingsError (the request ends with the error response).
std::optional<platform::InstallationSettings> CurrentInstallationSettings();

}  // namespace pelko
