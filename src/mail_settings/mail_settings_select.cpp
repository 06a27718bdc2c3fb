// src/mail_settings/mail_settings_select.cpp: the execute method of mail_settings_select.asp.
#include "mail_settings/mail_settings_select.h"

#include "mail/mail_rule.h"

namespace pelko {

void cmail_settings_select::Execcmail_settings_select() {
  // The lookup's own steps. Requested on its own the page has no connection of a frame around it,
  // so it opens and closes one itself rather than fail.
  frame_.Blocks.Next();
  frame_.SetPageName();
  frame_.Blocks.Next();
  frame_.DbConnect();
  mail::MenuItemOfPage(frame_.Connection(), frame_.PageName, false);
  frame_.DbClose();
  frame_.Blocks.Next();
}

}  // namespace pelko
