// src/mail/host_row_name.cpp: the names of mail server rows and the loop of their links.
#include "mail/host_row_name.h"

#include <string>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko::mail {
namespace {

constexpr int kMailServerLabel = 4;  // the mail server form's "mail server"
constexpr int kMailSettingsHeading = 1;

// "<menu item caption>, mail server <n>".
void WriteHostRowName(Frame& frame, int menu_item, int host) {
  const std::string language = frame.Language();  // one of the five suffixes
  db::Recordset caption = frame.Connection().Execute("SELECT MenuitemUpper" + language + " AS Upper, MenuitemLower" +
                                                         language + " AS Lower FROM Menuitems WHERE MenuitemNumber = ?",
                                                     menu_item);
  std::string name = std::to_string(menu_item);
  if (!caption.Eof()) {
    name = TrimBlanks(DecodeStoredText(caption.Field("Upper")) + " " + DecodeStoredText(caption.Field("Lower")));
  }
  caption.Close();
  frame.Out.Text(name + ", ");
  frame.Out.Markup(frame.OtherPageText("mail_config", kMailServerLabel));
  frame.Out.Text(" " + std::to_string(host));
}

}  // namespace

void WriteMailServerLinks(Frame& frame, std::span<const MailServerLink> links, std::string_view separator) {
  std::string_view before;
  for (const MailServerLink& link : links) {
    frame.Out.Text(before);
    BlockCursor pass = frame.Blocks.Pass();
    pass.JumpTo("mail row");
    frame.Out.Text(link.form);  // a link of this site, escaped for the attribute
    pass.Next("mail row name");
    if (link.menu_item == 0) {
      frame.Out.Markup(frame.OtherPageText("mail_settings", kMailSettingsHeading));
    } else {
      WriteHostRowName(frame, link.menu_item, link.host);
    }
    if (link.field_label != 0) {
      frame.Out.Text(": ");
      frame.Out.Markup(frame.OtherPageText("mail_config", link.field_label));
    }
    pass.Next("mail row end");
    before = separator;
  }
  frame.Blocks.SkipTo("mail rows end");
}

}  // namespace pelko::mail
