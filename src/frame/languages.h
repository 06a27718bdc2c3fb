// src/frame/languages.h: the five languages of the system in one list, and its one look-up.
//
// Each language's suffix (of the per-language columns and tables and of the session's
// UserLanguage), the digit that offers it in the settings' LanguageSupport, its flag picture and
// its code and name as the language itself writes them. Layer: frame (Pelko). Includes only the
// standard library.
#pragma once

#include <array>
#include <string_view>

namespace pelko {

struct Language {
  std::string_view suffix;  // "_Ger"
  char digit;               // '2': LanguageSupport holds it while the language is offered
  std::string_view flag;    // the flag's path without its ending: + ".png", or + "_small.png"
  std::string_view code;    // "de"
  std::string_view name;    // "Deutsch"
};

// In the order of their digits.
inline constexpr std::array<Language, 5> kLanguages = {{
    {"_Eng", '1', "images/languages/png/english", "en", "English"},
    {"_Ger", '2', "images/languages/png/german", "de", "Deutsch"},
    {"_Fra", '3', "images/languages/png/french", "fr", "Français"},
    {"_Ita", '4', "images/languages/png/italian", "it", "Italiano"},
    {"_Esp", '5', "images/languages/png/spanish", "es", "Español"},
}};

// The language whose suffix `text` is exactly (letter case counts); null for any other text.
constexpr const Language* FindLanguage(std::string_view text) {
  for (const Language& language : kLanguages) {
    if (language.suffix == text) return &language;
  }
  return nullptr;
}

}  // namespace pelko
