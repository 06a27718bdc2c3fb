// src/help/language_selection.cpp: the execute method of language_selection.asp.
//
// Blocks (33): the head's before the style element, "after style", "after headers", "chosen" a
// choice made (its flag, language code and name), "no choice", "chooser" its opening with the
// skin's font, "list", three around each language's link key and flag (named as the language
// writes its name), "end of list", "every path", "end".
#include "help/language_selection.h"

#include "frame/administrator.h"
#include "frame/languages.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

// The language whose suffix the trimmed request value is exactly (letter case counts).
const Language* ChosenLanguage() { return FindLanguage(TrimBlanks(Frame::RequestValue("language").ToText())); }

}  // namespace

void clanguage_selection::Execclanguage_selection() {
  frame_.DbConnect();
  frame_.SkinSelect();
  // The page speaks the language chosen, else the session's.
  if (const Language* chosen = ChosenLanguage()) {
    frame_.DocumentStart(*chosen);
  } else {
    // The session's language as it stands: the chooser stores none until one is chosen.
    frame_.DocumentStart(LanguageOrEnglish(frame_.Language()));
  }
  frame_.StyleSheet();  // the head, the page name, the style element
  frame_.Blocks.Next("after style");
  frame_.NoCacheHeaders();
  frame_.Blocks.Next("after headers");

  if (const Language* chosen = ChosenLanguage()) {
    LanguageStore(std::string(chosen->suffix));
    Confirmation(*chosen);
  } else {
    frame_.Blocks.JumpTo("no choice");
    if (Frame::RequestValue("ID").ToText() == "Ask_For_Language") Chooser();
  }
  frame_.Blocks.JumpTo("every path");

  frame_.SkinClose();
  frame_.Blocks.Next("end");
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
        "(UserType <> 'dummyuser' OR UserGroup = ?)",
        language, login_id, std::string(kAdministrator));
  }
  Frame::SetSessionValue(session_names::kUserLanguage, vb::Variant(language));
  Frame::SetSessionValue(session_names::kUserLanguageIsSet, vb::Variant("Is_Set"));
}

// The choice confirmed in the chosen language: its flag, and its name written as it writes itself.
void clanguage_selection::Confirmation(const Language& chosen) {
  frame_.Blocks.Next("chosen");
  frame_.Out.Text(std::string(chosen.flag) + ".png");  // fixed texts
  frame_.Blocks.Next();
  frame_.Out.Text(chosen.code);
  frame_.Blocks.Next();
  frame_.Out.Text(chosen.name);
  frame_.Blocks.Next();
}

void clanguage_selection::Chooser() {
  frame_.Blocks.Next("chooser");
  for (int i = 0; i < 5; ++i) {
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next();
  }
  frame_.Blocks.Next("list");
  for (const Language& entry : kLanguages) {
    const std::string enabled = TrimBlanks(frame_.SettingValue("LanguageSupport").ToText());
    if (enabled.find(entry.digit) == std::string::npos) continue;
    frame_.Blocks.JumpTo(entry.name);  // each language's link is named as it writes its name
    frame_.LinkKeyQuery();
    frame_.Blocks.Next();
    frame_.Out.Text(std::string(entry.flag) + ".png");  // a fixed path
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("end of list");
}

}  // namespace pelko
