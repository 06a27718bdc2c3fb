// src/mail_settings/mail_config_store.cpp: the row store and the field copy of the mail server form.
#include "mail_settings/mail_config_store.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "frame/frame.h"
#include "frame/stored_text.h"
#include "mail_settings/copy_fields.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/mail/smtp_client.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko::mail_settings {
namespace {

// The copy fields of the account's port and password.
constexpr int kPortField = 6;
constexpr int kPasswordField = 8;

bool SwitchOn(std::string_view name) { return Posted(name) == "ON"; }
std::string Trimmed(std::string_view name) { return TrimBlanks(Posted(name)); }

bool AllDigits(std::string_view text) { return !text.empty() && text.size() <= 9 && OnlyDigits(text); }

bool Holds(const std::vector<int>& numbers, int number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// A port as a login reaches it: the number, 25 for none, the text itself when it is no number.
std::string PortReached(const std::string& port) {
  if (port.empty()) return "25";
  const std::optional<int> number = platform::mail::PortNumber(port);
  return number ? std::to_string(*number) : port;
}

// The password to store: a typed one protected; a blank post keeps the stored one (protected on
// the way when it was stored in the clear). Whether the stored one may stay is the caller's test.
std::string PasswordToStore(const StoredAccount& stored, std::string_view secret_key) {
  const std::string typed = Trimmed("SMTPPassword");
  if (!vb::IsBlank(typed)) return platform::ProtectSecret(typed, secret_key);
  const std::string kept = stored.password.ToText();
  if (kept.empty() || platform::IsProtectedSecret(kept)) return kept;
  return platform::ProtectSecret(kept, secret_key);
}

// ReplyTo as posted, or the sender address when the post left it empty (tested before trimming).
std::string ReplyAddress() { return Posted("ReplyTo").empty() ? Trimmed("FromAdress") : Trimmed("ReplyTo"); }

vb::Variant CopiedValue(const CopyField& field, const StoredAccount& stored, std::string_view secret_key) {
  switch (field.form) {
    case CopyForm::kTrailingTrim: {
      std::string value = Posted(field.column);
      while (!value.empty() && value.back() == ' ') value.pop_back();
      return vb::Variant(value);
    }
    case CopyForm::kTrimmed: return vb::Variant(Trimmed(field.column));
    case CopyForm::kPassword: return vb::Variant(PasswordToStore(stored, secret_key));
    case CopyForm::kReplyTo: return vb::Variant(ReplyAddress());
    case CopyForm::kSwitch: return vb::Variant(SwitchOn(field.column));
    case CopyForm::kNotes: return vb::Variant(Frame::RequestValue(field.column).ToText());
    case CopyForm::kLines: return vb::Variant(LfLineEnds(Trimmed(field.column)));
  }
  return vb::Variant();
}

// The login a target row has after the copy: the posted server, port and user where they are
// copied, its own where not.
SmtpLogin LoginAfterCopy(const db::Recordset& row, const std::vector<int>& chosen) {
  const SmtpLogin posted = PostedLogin();
  const auto own = [&](std::string_view column) { return TrimBlanks(row.Field(column).ToText()); };
  return {Holds(chosen, 5) ? posted.host : own("SMTPHost"), Holds(chosen, kPortField) ? posted.port : own("SMTPPort"),
          Holds(chosen, 7) ? posted.user : own("SMTPUsername")};
}

// What the copy does with a target row's password: the copied one (typed, or the form's stored one
// where the row's login after the copy is the one it was stored with), the row's own kept (its
// login stays), or the row's own removed (the copy changes the server, port or user it was
// stored with, so it may go to no other).
enum class RowPassword { kCopied, kKept, kRemoved };

RowPassword PasswordAfterCopy(const db::Recordset& row, const std::vector<int>& chosen, bool password_copied,
                              bool stored_password, const StoredAccount& stored) {
  const SmtpLogin after = LoginAfterCopy(row, chosen);
  if (password_copied && (!stored_password || StoredPasswordServes(stored, after))) return RowPassword::kCopied;
  const auto own = [&](std::string_view column) { return TrimBlanks(row.Field(column).ToText()); };
  if (own("SMTPPassword").empty() || SameLogin({own("SMTPHost"), own("SMTPPort"), own("SMTPUsername")}, after)) {
    return RowPassword::kKept;
  }
  return RowPassword::kRemoved;
}

}  // namespace

std::string Posted(std::string_view name) { return Frame::RequestValue(name).ToText(); }

SmtpLogin PostedLogin() { return {Trimmed("SMTPHost"), Trimmed("SMTPPort"), Trimmed("SMTPUsername")}; }

bool SameLogin(const SmtpLogin& stored, const SmtpLogin& login) {
  return vb::LCase(stored.host) == vb::LCase(login.host) && PortReached(stored.port) == PortReached(login.port) &&
         stored.user == login.user;
}

bool StoredPasswordServes(const StoredAccount& stored, const SmtpLogin& login) {
  return stored.password.ToText().empty() || login.user.empty() || SameLogin(stored.login, login);
}

SaveRefusal CheckSave(const StoredAccount& stored, bool chilkat, int host, mail::MailWay way) {
  // A value or a copy of a field the form does not show is never taken, nor answered as saved.
  const std::vector<int> chosen = ChosenCopyFields(Posted("ApplyMailConfigFields"));
  for (const CopyField& field : kCopyFields) {
    if (ShownField(field, chilkat, host)) continue;
    if (!vb::IsBlank(Posted(field.column)) || Holds(chosen, field.number)) return SaveRefusal::kFieldNotShown;
  }
  switch (mail::MissingFor(way, Posted("FromAdress"), Posted("SMTPHost"))) {
    case mail::MissingValue::kSender: return SaveRefusal::kSenderMissing;
    case mail::MissingValue::kHost: return SaveRefusal::kHostMissing;
    case mail::MissingValue::kNone: break;
  }
  const std::vector<int> copied = ChosenCopyFields(Posted("ApplyMailConfigFields"));
  const std::string port = Trimmed("SMTPPort");
  if (!port.empty() && (chilkat || Holds(copied, kPortField)) && !platform::mail::PortNumber(port)) {
    return SaveRefusal::kPortNoNumber;
  }
  if (chilkat && vb::IsBlank(Posted("SMTPPassword")) && !StoredPasswordServes(stored, PostedLogin())) {
    return SaveRefusal::kPasswordNotTyped;
  }
  return SaveRefusal::kNone;
}

void MailConfigStore(db::Connection& connection, long long id, bool chilkat, const StoredAccount& stored,
                     std::string_view secret_key) {
  if (!chilkat) {
    connection.Execute("UPDATE Mail_Configuration SET SMTPHost = ? WHERE ID = ?", Trimmed("SMTPHost"), id);
  } else {
    connection.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = ?, SMTPPort = ?, SMTPUsername = ?, SMTPPassword = ?, SMTPLoginDomain "
        "= ?, "
        "SMTPAuthMethod = ?, FromName = ? WHERE ID = ?",
        Trimmed("SMTPHost"), Trimmed("SMTPPort"), Trimmed("SMTPUsername"), PasswordToStore(stored, secret_key),
        Trimmed("SMTPLoginDomain"), Trimmed("SMTPAuthMethod"), Trimmed("FromName"), id);
  }
  connection.Execute(
      "UPDATE Mail_Configuration SET FromAdress = ?, ReplyTo = ?, AddTo = ?, CCTo = ?, BccTo = ?, Subject = ?, Body = "
      "?, "
      "NoMailToActor = ?, ApplyIfPrimaryHostDown = ?, Notes = ?, Update_Date = ? WHERE ID = ?",
      Trimmed("FromAdress"), ReplyAddress(), Trimmed("AddTo"), Trimmed("CCTo"), Trimmed("BccTo"), Trimmed("Subject"),
      PostedLines(Trimmed("Body"), stored.body), SwitchOn("NoMailToActor"), SwitchOn("ApplyIfPrimaryHostDown"),
      Frame::RequestValue("Notes").ToText(), vb::Variant(vb::Now()), id);
}

std::vector<int> ChosenCopyFields(std::string_view posted) {
  const std::string list = "," + vb::WithoutSpaces(posted) + ",";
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

std::vector<PasswordRemoved> MailConfigFieldCopy(db::Connection& connection, const StoredAccount& stored,
                                                 std::string_view secret_key) {
  std::vector<vb::Variant> hosts;
  if (SwitchOn("mailhost1")) hosts.emplace_back(1);
  if (SwitchOn("mailhost2")) hosts.emplace_back(2);
  const std::vector<long long> items = ChosenMenuItems(Posted("ApplyToMenus"));
  if (hosts.empty() || items.empty()) return {};

  const std::vector<int> chosen = ChosenCopyFields(Posted("ApplyMailConfigFields"));
  std::vector<std::pair<std::string_view, vb::Variant>> copies;
  for (const int number : chosen) {
    const auto field =
        std::find_if(kCopyFields.begin(), kCopyFields.end(), [&](const CopyField& f) { return f.number == number; });
    copies.emplace_back(field->column, CopiedValue(*field, stored, secret_key));
  }
  copies.emplace_back("Update_Date", vb::Variant(vb::Now()));
  const bool password_copied = Holds(chosen, kPasswordField);
  const bool stored_password = password_copied && vb::IsBlank(Posted("SMTPPassword"));
  const std::string host_marks = hosts.size() == 1 ? "?" : "?, ?";
  std::vector<PasswordRemoved> removed;
  for (const long long item : items) {
    std::vector<vb::Variant> selection = hosts;
    selection.emplace_back(item);
    db::Recordset rows = connection.ExecuteWith(
        "SELECT ID, SMTPHostNumber, SMTPHost, SMTPPort, SMTPUsername, SMTPPassword FROM Mail_Configuration WHERE "
        "SMTPHostNumber IN (" +
            host_marks + ") AND MenuItemNumber = ? ORDER BY SMTPHostNumber, ID",
        selection);
    std::vector<std::pair<vb::Variant, RowPassword>> targets;
    for (; !rows.Eof(); rows.MoveNext()) {
      const RowPassword password = PasswordAfterCopy(rows, chosen, password_copied, stored_password, stored);
      if (password == RowPassword::kRemoved) {
        removed.push_back({static_cast<int>(item), static_cast<int>(vb::CDbl(rows.Field("SMTPHostNumber")))});
      }
      targets.emplace_back(rows.Field("ID"), password);
    }
    rows.Close();
    for (const auto& [id, password] : targets) {
      std::string assignments;
      std::vector<vb::Variant> update;
      for (const auto& [column, value] : copies) {
        if (column == "SMTPPassword" && password != RowPassword::kCopied) continue;
        assignments += (assignments.empty() ? "" : ", ") + std::string(column) + " = ?";
        update.push_back(value);
      }
      if (password == RowPassword::kRemoved) {
        assignments += ", SMTPPassword = ?";
        update.emplace_back(std::string());
      }
      update.push_back(id);
      connection.ExecuteWith("UPDATE Mail_Configuration SET " + assignments + " WHERE ID = ?", update);
    }
  }
  return removed;
}

}  // namespace pelko::mail_settings
