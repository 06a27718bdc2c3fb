// src/help/language_selection.h: language_selection.asp, the language chooser.
//
// Page class `clanguage_selection` (ProgID Pelko.clanguage_selection). Open to anyone: with a
// `language` of the five suffixes it becomes the session's language and the signed-in member's
// stored one; with ID=Ask_For_Language it offers a flag for each language the skin enables.
// Layer: pages (Pelko), help.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

struct Language;

class clanguage_selection : public Page {
 public:
  void Execclanguage_selection();

 private:
  void LanguageStore(const std::string& language);
  void Confirmation(const Language& chosen);
  void Chooser();

  Frame frame_;
};

}  // namespace pelko
