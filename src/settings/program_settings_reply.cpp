// src/settings/program_settings_reply.cpp: the execute method of program_settings_reply.asp.
#include "settings/program_settings_reply.h"

#include <array>
#include <span>
#include <string>

#include "frame/administrator.h"
#include "frame/languages.h"
#include "frame/session_names.h"
#include "frame/setting_forms.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "settings/change_lines.h"

namespace pelko {
namespace {

std::string Posted(std::string_view name) { return TrimBlanks(Frame::RequestValue(name).ToText()); }

// The program settings form's labels of the purge age and of the languages on offer.
constexpr int kPurgeAgeLabel = 20;
constexpr int kLanguagesLabel = 4;
// The page text of a mail way refused for the rows whose mails it could not send.
constexpr int kMailWayRefused = 6;

}  // namespace

void cprogram_settings_reply::Execcprogram_settings_reply() {
  frame_.OpeningBeforeGuard();
  // The form names the language whose texts it shows: they go into that language or nowhere.
  const Language* language = FindLanguage(Posted("Texts_Language"));
  frame_.RefererGuard("program_settings.asp_x", "view_denied.asp", language != nullptr);
  language_ = language->suffix;
  const bool stored = ProgramSettingsStore();
  if (stored) notifier_.UpdatePoint(mail::kAboutNobody, [&] { return ChangeList(); });
  frame_.Blocks.SkipTo("head");  // past the notification's blocks when nothing was stored
  frame_.HeadAndMenu();
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Text(1)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(stored                ? 2
                                                : unsendable_.empty() ? refusal_.text
                                                                      : kMailWayRefused)),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size"))});
  if (stored) {
    frame_.Out.Markup(frame_.Text(3));
  } else if (unsendable_.empty()) {
    frame_.Out.Markup(frame_.OtherPageText("program_settings", refusal_.label));
  }
  // Each row named with the link to its mail server form; no links without them.
  mail::WriteUnsendableRows(frame_, stored ? std::span<const mail::UnsendableRow>() : unsendable_);
  frame_.Closing();
}

// The twelve program-wide values in the change list's order, of the first row (before the
// store) or of the settings row (after it).
std::vector<vb::Variant> cprogram_settings_reply::ReadSettings(bool selected_row) {
  const std::string language(language_);  // one of the five suffixes
  db::Recordset row =
      frame_.Connection().Execute("SELECT LanguageSupport, Delete_Reservations, Notifications" + language +
                                  ", MailComponent, English_Date_Format, Referential_Integrity, Restrict_Reservation, "
                                  "Single_Login, SetOffline, "
                                  "OfflineText, Supporter" +
                                  language + ", Copyright FROM Program_Settings" +
                                  (selected_row ? " WHERE Skin_Selected = 1" : "") + " ORDER BY rowid LIMIT 1");
  std::vector<vb::Variant> values;
  if (row.Eof()) return values;
  for (int i = 0; i < 12; ++i) values.push_back(row.Field(i));
  return values;
}

// Every skin row gets the posted program-wide values in one statement of one transaction; the
// footer text only when the fixed administrator id posts it. Nothing when the purge age is
// neither empty (the home page's longest age) nor a number of days the home page reads (text 4),
// when no language is ticked, so that the language chooser would offer none (text 5), or when the
// post chooses another mail way under which the mails of rows in use could not be sent.
bool cprogram_settings_reply::ProgramSettingsStore() {
  const std::string purge_age = Posted("Delete_Reservations");
  if (!purge_age.empty() && !IsSettingNumber(purge_age)) {
    refusal_ = {4, kPurgeAgeLabel};
    return false;
  }
  std::string languages;
  // The form's check boxes, in the order of kLanguages.
  constexpr std::array<std::string_view, kLanguages.size()> kBoxes = {"English", "German", "French", "Italian",
                                                                      "Spain"};
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (settings::CheckBoxOn(kBoxes[i])) languages += kLanguages[i].digit;
  }
  if (languages.empty()) {
    refusal_ = {5, kLanguagesLabel};
    return false;
  }
  const mail::MailWay way = mail::MailWayOf(vb::Variant(Posted("MailComponent")));
  if (way != mail::MailWayOf(frame_.SettingValue("MailComponent"))) {
    unsendable_ = mail::UnsendableRowsInUse(frame_.Connection(), way);
    if (!unsendable_.empty()) return false;
  }
  old_settings_ = ReadSettings(false);
  const std::string language(language_);
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute("UPDATE Program_Settings SET Delete_Reservations = ?, Notifications" + language +
                         " = ?, OfflineText = ?, Supporter" + language +
                         " = ?, LanguageSupport = ?, MailComponent = ?, English_Date_Format = ?, "
                         "Referential_Integrity = ?, Restrict_Reservation = ?, Single_Login = ?, SetOffline = ?, "
                         "Update_Date = ?",
                     purge_age, EncodeStoredText(Frame::RequestValue("Notifications")),
                     EncodeStoredText(Frame::RequestValue("OfflineText")),
                     EncodeStoredText(Frame::RequestValue("Supporter")), languages, Posted("MailComponent"),
                     settings::CheckBoxOn("English_Date_Format"), settings::CheckBoxOn("Referential_Integrity"),
                     settings::CheckBoxOn("Restrict_Reservation"), settings::CheckBoxOn("Single_Login"),
                     settings::CheckBoxOn("SetOffline"), vb::Variant(vb::Now()));
  if (IsAdministrator(Frame::SessionValue(session_names::kAdminId).ToText())) {
    connection.Execute("UPDATE Program_Settings SET Copyright = ?", EncodeStoredText(Frame::RequestValue("Copyright")));
  }
  transaction.Commit();
  return true;
}

// The first row's values before the store against the settings row's after it.
std::string cprogram_settings_reply::ChangeList() { return settings::ChangeLines(old_settings_, ReadSettings(true)); }

}  // namespace pelko
