// src/mail_settings/mail_config.h: mail_config.asp, the form of one mail server row.
//
// Page class `cmail_config` (ProgID Pelko.cmail_config), guard "V" on menu item 12: the
// Mail_Configuration row of the request's `menuitem` and `hostnumber` (each a whole number; empty
// reads as 1; anything else, or a row that does not exist, goes to record_not_found.asp) as a
// form: the SMTP account rows and the test-mail control (with where the test goes) under a
// Chilkat mail component, the sender, recipients, templates, switches and notes, and the copy
// choices (fields, menu items, hosts). The stored SMTP password is never written into the page:
// its field is offered empty. The save control needs "U"; it is also the form's first button, so
// that Enter saves. Issues the token "mail_config.asp_x". Layer: mail settings (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/db/recordset.h"

namespace pelko {

class cmail_config : public Page {
 public:
  void Execcmail_config();

 private:
  void FindRow();
  void Heading();
  void ScriptTexts();
  void HiddenValues();
  void DefaultButton();
  void AccountRows();
  void MessageRows();
  void TestRecipients();
  void NotesRow();
  void CopyChoices();
  void FieldChoices();
  void MenuChoices();
  void SaveControl();
  // A row of the form: label cell (colour, font, size, font colour, page text `label`), then the
  // field's value (plain data) and the block that closes the row.
  void Row(std::string_view colour, int label, const std::string& value);
  void SwitchRow(std::string_view colour, int label, const vb::Variant& stored);

  Frame frame_;
  int host_ = 1;
  int item_ = 1;
  bool chilkat_ = false;
  db::Recordset row_;
  vb::Variant upper_, lower_;
};

}  // namespace pelko
