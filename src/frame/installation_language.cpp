// src/frame/installation_language.cpp: the users' most common language (installation_language.h).
#include "frame/installation_language.h"

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"

namespace pelko {

// Picks the language with the highest count and looks it up among the suffixes of kLanguages,
// ignoring letter case; when no count is above zero or no suffix matches, the first entry of
// kLanguages is the answer.
std::optional<std::string> MostCommonLanguage(const std::vector<LanguageCount>& languages) {
  std::optional<std::string> most;
  double highest = 0;
  for (const LanguageCount& language : languages) {
    // Strictly greater, so counts of 3, 5 and 5 give the second entry, and a count of 0 is never
    // taken.
    if (language.count > highest) {
      most = TrimBlanks(language.language);
      highest = language.count;
    }
  }
  return most;
}

const Language& InstallationLanguage(db::Connection& connection) {
  const Kept<std::vector<LanguageCount>> languages = FrameCache::Of(connection).UserLanguages(connection);
  const std::optional<std::string> most = MostCommonLanguage(*languages);
  for (const Language& language : kLanguages) {
    if (most && platform::SameIgnoringCase(language.suffix, *most)) return language;
  }
  return kLanguages.front();
}

}  // namespace pelko
