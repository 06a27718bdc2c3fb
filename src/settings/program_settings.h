// src/settings/program_settings.h: program_settings.asp, the form of the program-wide settings.
//
// Page class `cprogram_settings` (ProgID Pelko.cprogram_settings): the program-wide columns of
// the settings row for editing (guard "V" on menu item 12): the languages on offer, the mail
// component, four switches, the purge age, the offline text and switch, the notice and welcome
// texts of the session language and the footer text; the save button needs "U". A request value
// `language` (one of the five suffixes) switches the session's language first. Issues the token
// "program_settings.asp_x"; announces the view once per session. Layer: settings subsystem (Pelko).
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"

namespace pelko {

class cprogram_settings : public Page {
 public:
  void Execcprogram_settings();

 private:
  void Heading();
  void HeaderRow(std::string_view colour, int first_text);
  void LanguageRow();
  void MailComponentRow();
  void YesNoRows();
  void TextRows();
  void FormEnd();

  Frame frame_;
  mail::Notifier notifier_{frame_};
};

// The language switch: a request value `language` that is one of the five suffixes, exactly as
// written once its outer blanks are cut, becomes the session's language.
void SwitchLanguage();

}  // namespace pelko
