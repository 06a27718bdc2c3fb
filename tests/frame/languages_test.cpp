// tests/frame/languages_test.cpp: the one list of languages and its look-up of a suffix.
#include "frame/languages.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/data_model/schema.h"

namespace {

// A suffix finds its language only as written (letter case and blanks count); the entry found
// carries the language's digit, flag, code and name.
TEST(Languages, ASuffixFindsItsLanguageOnlyAsWritten) {
  struct Row {
    const char* text;
    char digit;  // 0: no language
    const char* flag;
    const char* code;
  } const rows[] = {
      {"_Eng", '1', "images/languages/png/english", "en"},
      {"_Ger", '2', "images/languages/png/german", "de"},
      {"_Fra", '3', "images/languages/png/french", "fr"},
      {"_Ita", '4', "images/languages/png/italian", "it"},
      {"_Esp", '5', "images/languages/png/spanish", "es"},
      {"_ger", 0, "", ""},
      {"Ger", 0, "", ""},
      {" _Ger", 0, "", ""},
      {"_Ger ", 0, "", ""},
      {"", 0, "", ""},
      {"_Deu", 0, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    const pelko::Language* found = pelko::FindLanguage(row.text);
    if (row.digit == 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->suffix, row.text);
    EXPECT_EQ(found->digit, row.digit);
    EXPECT_EQ(found->flag, row.flag);
    EXPECT_EQ(found->code, row.code);
  }
}

// The data model's suffixes are the list's, in the order of the digits.
TEST(Languages, TheDataModelsSuffixesAreTheListsInTheOrderOfTheDigits) {
  ASSERT_EQ(data_model::kLanguageSuffixes.size(), pelko::kLanguages.size());
  for (std::size_t i = 0; i < pelko::kLanguages.size(); ++i) {
    EXPECT_EQ(data_model::kLanguageSuffixes[i], pelko::kLanguages[i].suffix);
    EXPECT_EQ(pelko::kLanguages[i].digit, static_cast<char>('1' + i));
  }
}

}  // namespace
