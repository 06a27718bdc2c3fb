// src/texts/text_edit.h: text_edit.asp, the editor of one page's texts in one language.
//
// Page class `ctext_edit`: for a group holding "V" on menu item 12, keeps the edited language in
// the session (`TextLanguage`: a flag's suffix, else the one kept, else the interface language),
// takes the chosen page from the names the editor offers ("item_add" when the request names none;
// a page named that is not offered opens the not-found page), and shows the page chooser, the five language flags and the form that posts to
// text_edit_reply.asp: the page's explanation and every text row of its column with, for the
// item form's rows, the field type and item limit lists (text_rows.h). Only a group that also
// holds "U" gets the part that sends the form. Reads the database, writes nothing into it.
// Layer: texts subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class ctext_edit : public Page {
 public:
  void Execctext_edit();

 private:
  void EditedLanguage();
  void ChosenPage();
  void Heading();
  void Chooser();
  void BrowserSwitch();
  void Flags();
  void FormHead();
  void Explanation();
  void HeadingRow();

  Frame frame_;
  std::string language_;  // the edited language, one of the five suffixes
  std::string table_;     // its text table
  std::vector<std::string> offered_;
  std::string chosen_;  // the chosen page as the list names it
  std::string column_;  // its column in the text tables and Pages
};

}  // namespace pelko
