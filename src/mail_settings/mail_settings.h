// src/mail_settings/mail_settings.h: mail_settings.asp, the form of the mail triggers.
//
// Page class `cmail_settings` (ProgID Pelko.cmail_settings), guard "V" on menu item 12: for every
// menu item with a caption in the session language a row with a check box per trigger letter that
// the item offers (Menuitems.MailType), ticked by the stored rule (Mail_Settings.Menuitem<n>),
// named by the item's MenuitemNumber; links to the item's two mail hosts; the notes; the submit
// part for a group with "U". A group without "U" sees the boxes and notes disabled and is told the
// form is for looking only. Issues the token "mail_settings.asp_x". Layer: mail settings (Pelko).
#pragma once

#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail_settings/mail_settings_rows.h"

namespace pelko {

class cmail_settings : public Page {
 public:
  void Execcmail_settings();

 private:
  void TitleBar();
  void ReadOnlyFields();
  void HeaderCells();
  void Grid();
  void GridRow(const mail_settings::CaptionedItem& item, const std::string& stored, bool dark);
  void Notes();
  void SubmitPart();

  Frame frame_;
};

}  // namespace pelko
