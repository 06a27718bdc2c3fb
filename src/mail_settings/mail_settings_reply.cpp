// src/mail_settings/mail_settings_reply.cpp: the execute method of mail_settings_reply.asp.
#include "mail_settings/mail_settings_reply.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "mail_settings/mail_settings_rows.h"
#include "platform/db/connection.h"

namespace pelko {
namespace {

// The box suffixes and their letters, in the order of the stored letters.
constexpr std::array<std::pair<std::string_view, char>, 4> kBoxes = {
    {{"_View", 'S'}, {"_Add", 'I'}, {"_Edit", 'U'}, {"_Delete", 'D'}}};

// The letters of menu item n's ticked boxes, each counting when posted exactly "ON".
std::string PostedLetters(int n) {
  std::string letters;
  for (const auto& [suffix, letter] : kBoxes) {
    if (Frame::RequestValue("C" + std::to_string(n) + std::string(suffix)).ToText() == "ON") letters += letter;
  }
  return letters;
}

}  // namespace

void cmail_settings_reply::Execcmail_settings_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("mail_settings.asp_x");
  Store();
  frame_.HeadAndMenu();
  frame_.ResultHead(1, 2);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
  frame_.Closing();
}

// The notes reach every row, the letters the first row; a missing row is made first.
void cmail_settings_reply::Store() {
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute(
      "INSERT INTO Mail_Settings (MailSettingsNotes) SELECT '' WHERE NOT EXISTS (SELECT 1 FROM Mail_Settings)");
  connection.Execute("UPDATE Mail_Settings SET MailSettingsNotes = ?",
                     Frame::RequestValue("MailSettingsNotes").ToText());
  std::string assignments;
  std::vector<vb::Variant> letters;
  for (const mail_settings::CaptionedItem& item : mail_settings::CaptionedItems(connection, frame_.Language())) {
    assignments += (assignments.empty() ? "" : ", ") + std::string("Menuitem") + std::to_string(item.number) + " = ?";
    letters.emplace_back(PostedLetters(item.number));
  }
  if (!assignments.empty()) {
    connection.ExecuteWith("UPDATE Mail_Settings SET " + assignments +
                               " WHERE rowid = (SELECT min(rowid) FROM Mail_Settings)",
                           letters);
  }
  transaction.Commit();
}

}  // namespace pelko
