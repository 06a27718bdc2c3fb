// src/frame/installation_language.h: the installation's language, the one a new visitor gets.
//
// A visitor without a language of his own gets the language most common among the users with a
// login id (of equal counts the first the database gives), else English (Frame::LanguagePick);
// the start reads it once for the pages that the host writes itself (a refused connection's).
// Layer: frame (Pelko).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/frame_cache.h"
#include "frame/languages.h"

namespace db {
class Connection;
}

namespace pelko {

// The language of most users as they spelled it, blanks trimmed; none when no user has one.
std::optional<std::string> MostCommonLanguage(const std::vector<LanguageCount>& languages);

// The users' most common language when it is one of the five (any letter case), else English.
const Language& InstallationLanguage(db::Connection& connection);

}  // namespace pelko
