// src/help/language_selection.cpp: the execute method of language_selection.asp.
//
// Blocks (25): 0 before the style element, 1 after it, 2 after the cache headers, 3 a choice
// made, 4 no choice, 5-10 the chooser's opening with the skin's font, 11 the list, 12-21 a pair
// around each language's flag, 22 the list's end, 23 every path, 24 the end of the page.
#include "help/language_selection.h"

#include <array>

#include "frame/data_model/schema.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

// The chooser's languages in their order: the digit that enables each in LanguageSupport and the
// path of its flag picture.
struct ChooserLanguage {
  char digit;
  std::string_view flag;
};
constexpr std::array<ChooserLanguage, 5> kChooserLanguages = {{
    {'1', "images/languages/png/english.png"},
    {'2', "images/languages/png/german.png"},
    {'3', "images/languages/png/french.png"},
    {'4', "images/languages/png/italian.png"},
    {'5', "images/languages/png/spanish.png"},
}};

// The trimmed request value when it is exactly one of the five suffixes (letter case counts).
std::string ChosenLanguage() {
  const std::string language = TrimBlanks(Frame::RequestValue("language").ToText());
  for (const std::string_view suffix : data_model::kLanguageSuffixes) {
    if (language == suffix) return language;
  }
  return {};
}

}  // namespace

void clanguage_selection::Execclanguage_selection() {
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.StyleSheet();  // block 0, the page name, the style element
  frame_.Blocks.Next(1);
  frame_.NoCacheHeaders();
  frame_.Blocks.Next(2);

  const std::string language = ChosenLanguage();
  if (!language.empty()) {
    LanguageStore(language);
    frame_.Blocks.Next(3);
  } else {
    frame_.Blocks.JumpTo(4);
    if (Frame::RequestValue("ID").ToText() == "Ask_For_Language") Chooser();
  }
  frame_.Blocks.JumpTo(23);

  frame_.SkinClose();
  frame_.Blocks.Next(24);
  frame_.SessionLog();
  frame_.DbClose();
}

// The chosen language becomes the session's; the signed-in member's row keeps it too (a dummy
// account only in the administrators' group). Nobody signed in: no row is touched, since an empty
// login id would name every row without one.
void clanguage_selection::LanguageStore(const std::string& language) {
  const std::string login_id = Frame::AdminThenUserId();
  if (!login_id.empty()) {
    frame_.Connection().Execute(
        "UPDATE Users SET UserLanguage = ? WHERE Login_Id = ? AND "
        "(UserType <> 'dummyuser' OR UserGroup = 'Administrator')",
        language, login_id);
  }
  Frame::SetSessionValue(session_names::kUserLanguage, vb::Variant(language));
  Frame::SetSessionValue(session_names::kUserLanguageIsSet, vb::Variant("Is_Set"));
}

void clanguage_selection::Chooser() {
  frame_.Blocks.Next(5);
  for (int i = 0; i < 5; ++i) {
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next();
  }
  frame_.Blocks.Next(11);
  for (const ChooserLanguage& entry : kChooserLanguages) {
    const std::string enabled = TrimBlanks(frame_.SettingValue("LanguageSupport").ToText());
    if (enabled.find(entry.digit) == std::string::npos) {
      frame_.Blocks.Skip(2);
      continue;
    }
    frame_.Blocks.Next();
    frame_.Out.Text(entry.flag);  // a fixed path
    frame_.Blocks.Next();
  }
  frame_.Blocks.Next(22);
}

}  // namespace pelko
