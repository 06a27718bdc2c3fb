// src/session/hosted_folder_upkeep.h: the upkeep of the shared list of hosted installations.
//
// Several installations can live in page folders below one parent folder, which may hold the
// list folders.txt (one line per installation: four fields kept as they are, the date of the
// last sign-in, the status). After every successful sign-in the upkeep stamps this
// installation's line with today's date and "IN_DUTY"; at the first sign-in of a day (in any
// installation sharing the list) it also marks lines that nobody signed in to for more than 92
// days ("REQUEST_DELETION") or 123 days ("MARKED_FOR_DELETION") and sends a notice mail for each
// through the notice account of the installation settings. One upkeep of a list runs at a time
// (an exclusive lock on folders.txt.lock beside the list), and the list is replaced in one step
// (work file, then rename), so no failure leaves it half written. Without the list it does
// nothing. Layer: session pages (Pelko).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config/installation_settings.h"

namespace pelko {

// As login.asp calls it: the page folder is the request's path_translated with every
// "/login.asp" removed; the notice account comes from the installation settings.
void HostedFolderUpkeep();

// The upkeep for the installation in `page_folder` (a folder path as text, without a final "/").
// Without `notices` no notice mail is sent (lines are still marked).
void UpkeepHostedList(std::string_view page_folder, const std::optional<platform::InstallationSettings>& notices);

// The installation's folder name: the part of the page folder after its last "/", at most 999
// characters, blanks at both ends cut.
std::string InstallationFolderName(std::string_view page_folder);

}  // namespace pelko
