// src/mail_settings/mail_config_store.cpp: the row store and the field copy of the mail server form.
#include "mail_settings/mail_config_store.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "mail_settings/copy_fields.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"

namespace pelko::mail_settings {
namespace {

bool SwitchOn(std::string_view name) { return Posted(name) == "ON"; }
std::string Trimmed(std::string_view name) { return TrimBlanks(Posted(name)); }

bool AllDigits(std::string_view text) { return !text.empty() && text.size() <= 9 && OnlyDigits(text); }

// The password to store: a typed one protected; a blank post keeps the stored one (protected on
// the way when it was stored in the clear).
std::string PasswordToStore(const vb::Variant& stored_password, std::string_view secret_key) {
  const std::string typed = Trimmed("SMTPPassword");
  if (!typed.empty()) return platform::ProtectSecret(typed, secret_key);
  const std::string stored = stored_password.ToText();
  if (stored.empty() || platform::IsProtectedSecret(stored)) return stored;
  return platform::ProtectSecret(stored, secret_key);
}

// ReplyTo as posted, or the sender address when the post left it empty (tested before trimming).
std::string ReplyAddress() { return Posted("ReplyTo").empty() ? Trimmed("FromAdress") : Trimmed("ReplyTo"); }

vb::Variant CopiedValue(const CopyField& field, const vb::Variant& stored_password, std::string_view secret_key) {
  switch (field.form) {
    case CopyForm::TrailingTrim: {
      std::string value = Posted(field.column);
      while (!value.empty() && value.back() == ' ') value.pop_back();
      return vb::Variant(value);
    }
    case CopyForm::Trimmed: return vb::Variant(Trimmed(field.column));
    case CopyForm::Password: return vb::Variant(PasswordToStore(stored_password, secret_key));
    case CopyForm::ReplyTo: return vb::Variant(ReplyAddress());
    case CopyForm::Switch: return vb::Variant(SwitchOn(field.column));
    case CopyForm::Notes: return vb::Variant(NotesEscaping(Frame::RequestValue(field.column)));
  }
  return vb::Variant();
}

}  // namespace

std::string Posted(std::string_view name) { return Frame::RequestValue(name).ToText(); }

void MailConfigStore(db::Connection& connection, long long id, bool chilkat, const vb::Variant& stored_password,
                     std::string_view secret_key) {
  if (chilkat) {
    connection.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = ?, SMTPPort = ?, SMTPUsername = ?, SMTPPassword = ?, SMTPLoginDomain "
        "= ?, "
        "SMTPAuthMethod = ?, FromName = ? WHERE ID = ?",
        Trimmed("SMTPHost"), Trimmed("SMTPPort"), Trimmed("SMTPUsername"), PasswordToStore(stored_password, secret_key),
        Trimmed("SMTPLoginDomain"), Trimmed("SMTPAuthMethod"), Trimmed("FromName"), id);
  }
  connection.Execute(
      "UPDATE Mail_Configuration SET FromAdress = ?, ReplyTo = ?, AddTo = ?, CCTo = ?, BccTo = ?, Subject = ?, Body = "
      "?, "
      "NoMailToActor = ?, ApplyIfPrimaryHostDown = ?, Notes = ?, Update_Date = ? WHERE ID = ?",
      Trimmed("FromAdress"), ReplyAddress(), Trimmed("AddTo"), Trimmed("CCTo"), Trimmed("BccTo"), Trimmed("Subject"),
      Trimmed("Body"), SwitchOn("NoMailToActor"), SwitchOn("ApplyIfPrimaryHostDown"),
      NotesEscaping(Frame::RequestValue("Notes")), vb::Variant(vb::Now()), id);
}

std::vector<int> ChosenCopyFields(std::string_view posted) {
  const std::string list = "," + ReplaceAll(posted, " ", "") + ",";
  std::vector<int> chosen;
  for (const CopyField& field : kCopyFields) {
    if (list.find("," + std::to_string(field.number) + ",") != std::string::npos) chosen.push_back(field.number);
  }
  return chosen;
}

std::vector<long long> ChosenMenuItems(std::string_view posted) {
  std::vector<long long> items;
  std::size_t at = 0;
  while (at <= posted.size()) {
    const std::size_t comma = posted.find(',', at);
    const std::string element =
        TrimBlanks(posted.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (AllDigits(element)) items.push_back(std::stoll(element));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return items;
}

void MailConfigFieldCopy(db::Connection& connection, const vb::Variant& stored_password, std::string_view secret_key) {
  std::vector<vb::Variant> hosts;
  if (SwitchOn("mailhost1")) hosts.emplace_back(1);
  if (SwitchOn("mailhost2")) hosts.emplace_back(2);
  const std::vector<long long> items = ChosenMenuItems(Posted("ApplyToMenus"));
  if (hosts.empty() || items.empty()) return;

  std::string assignments;
  std::vector<vb::Variant> values;
  for (const int number : ChosenCopyFields(Posted("ApplyMailConfigFields"))) {
    const auto field =
        std::find_if(kCopyFields.begin(), kCopyFields.end(), [&](const CopyField& f) { return f.number == number; });
    assignments += std::string(field->column) + " = ?, ";
    values.push_back(CopiedValue(*field, stored_password, secret_key));
  }
  assignments += "Update_Date = ?";
  values.emplace_back(vb::Now());
  const std::string host_marks = hosts.size() == 1 ? "?" : "?, ?";
  for (const long long item : items) {
    std::vector<vb::Variant> selection = hosts;
    selection.emplace_back(item);
    db::Recordset rows = connection.ExecuteWith("SELECT ID FROM Mail_Configuration WHERE SMTPHostNumber IN (" +
                                                    host_marks + ") AND MenuItemNumber = ? ORDER BY SMTPHostNumber, ID",
                                                selection);
    std::vector<vb::Variant> ids;
    for (; !rows.Eof(); rows.MoveNext()) ids.push_back(rows.Field("ID"));
    rows.Close();
    for (const vb::Variant& id : ids) {
      std::vector<vb::Variant> update = values;
      update.push_back(id);
      connection.ExecuteWith("UPDATE Mail_Configuration SET " + assignments + " WHERE ID = ?", update);
    }
  }
}

}  // namespace pelko::mail_settings
