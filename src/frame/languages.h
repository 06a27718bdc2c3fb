// src/frame/languages.h: the five languages of the system in one list, and its look-ups.
//
// Each language's suffix (of the per-language columns and tables and of the session's
// UserLanguage), the digit that offers it in the settings' LanguageSupport, its flag picture, its
// code and name as the language itself writes them, the settings row's column of the welcome
// text in it and the table of the page texts in it. Layer: frame (Pelko). Includes only the
// standard library.
#pragma once

#include <array>
#include <string_view>

namespace pelko {

struct Language {
  std::string_view suffix;          // "_Ger"
  char digit;                       // '2': LanguageSupport holds it while the language is offered
  std::string_view flag;            // the flag's path without its ending: + ".png", or + "_small.png"
  std::string_view code;            // "de"
  std::string_view name;            // "Deutsch"
  std::string_view welcome_column;  // "Supporter_Ger": the settings row's welcome text in it
  std::string_view texts_table;     // "Texts_Ger": the page texts in it
};

// In the order of their digits.
inline constexpr std::array<Language, 5> kLanguages = {{
    {"_Eng", '1', "images/languages/png/english", "en", "English", "Supporter_Eng", "Texts_Eng"},
    {"_Ger", '2', "images/languages/png/german", "de", "Deutsch", "Supporter_Ger", "Texts_Ger"},
    {"_Fra", '3', "images/languages/png/french", "fr", "Français", "Supporter_Fra", "Texts_Fra"},
    {"_Ita", '4', "images/languages/png/italian", "it", "Italiano", "Supporter_Ita", "Texts_Ita"},
    {"_Esp", '5', "images/languages/png/spanish", "es", "Español", "Supporter_Esp", "Texts_Esp"},
}};

// The language whose suffix `text` is exactly (letter case counts); null for any other text.
constexpr const Language* FindLanguage(std::string_view text) {
  for (const Language& language : kLanguages) {
    if (language.suffix == text) return &language;
  }
  return nullptr;
}

// The language whose suffix `text` is exactly, English for any other text.
constexpr const Language& LanguageOrEnglish(std::string_view text) {
  const Language* language = FindLanguage(text);
  return language != nullptr ? *language : kLanguages.front();
}

}  // namespace pelko
