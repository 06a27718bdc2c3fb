// src/mail/notify_sender.cpp: the second lookup, the actor's addresses, the host rows and their lists.
#include "mail/notify_sender.h"

#include <functional>
#include <optional>

#include "frame/frame.h"
#include "frame/page.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "mail/mail_dispatch.h"
#include "mail/mail_rule.h"
#include "mail/template_expansion.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/regex/regexp.h"

namespace pelko::mail {
namespace {

// The blocks of a query section of the subject or the body, written again for every section.
constexpr int kSectionBlocks = 3;

// The template blocks of each query section of a subject or body, one pass cursor per section:
// the section's first block when it is cut out, then its further points (a deletion's
// narrowing) in their order.
std::function<void(SectionPoint)> SectionBlocks(const BlockCursor& row, BlockCursor& section) {
  return [&row, &section](SectionPoint point) {
    if (point == SectionPoint::kSectionCut) section = row.Pass();
    section.Next();
  };
}

// A flag column: set when not Null or empty and not "0" (a Boolean by its value).
bool IsSetExceptZero(const vb::Variant& flag) {
  if (flag.IsNull() || flag.IsEmpty()) return false;
  if (flag.Type() == vb::VarType::Boolean) return flag.BoolValue();
  const std::string text = flag.ToText();
  return !text.empty() && text != "0";
}

vb::Variant TrimmedOrNull(const vb::Variant& value) {
  if (value.IsNull()) return vb::Variant::Null();
  return vb::Variant(TrimBlanks(value.ToText()));
}

}  // namespace

std::string PatternLiteral(std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

void MailSender::ReadActorAddresses() {
  const std::string user_id = Frame::SessionValue(session_names::kUserId).ToText();
  const std::string admin_id = Frame::SessionValue(session_names::kAdminId).ToText();
  db::Recordset users = frame_.Connection().Execute(
      "SELECT Email_1, Email_2 FROM Users WHERE (Login_Id = ? AND ? <> '') OR (Login_Id = ? AND ? <> '')", user_id,
      user_id, admin_id, admin_id);
  while (!users.Eof()) {
    const vb::Variant first = users.Field("Email_1");
    const vb::Variant second = users.Field("Email_2");
    if (!first.IsNull() && (first.ToText().find('@') != std::string::npos || first.ToText().empty())) {
      first_actor_address_ = TrimBlanks(first.ToText());
    }
    if (!second.IsNull() && (second.ToText().find('@') != std::string::npos || second.ToText().empty())) {
      second_actor_address_ = TrimBlanks(second.ToText());
    }
    users.MoveNext();
  }
  users.Close();
}

void MailSender::BuildLists(const vb::Variant& add_to, const vb::Variant& cc_to, const vb::Variant& bcc_to,
                            bool no_mail_to_actor) {
  std::optional<platform::RegExp> actor;
  if (no_mail_to_actor) {
    actor.emplace("(" + PatternLiteral(first_actor_address_) + ")*(" + PatternLiteral(second_actor_address_) + ")*");
  }
  const auto take = [&](const vb::Variant& column, vb::Variant& list) {
    const vb::Variant trimmed = TrimmedOrNull(column);
    if (trimmed.IsNull()) return;
    list = vb::Variant(actor ? actor->Replace(trimmed.ToText(), "") : trimmed.ToText());
  };
  take(add_to, to_list_);
  take(cc_to, cc_list_);
  take(bcc_to, bcc_list_);
  const platform::RegExp separators("^[ ,;]*|[ ,;][,;]+|[ ,;]*$");
  for (vb::Variant* list : {&to_list_, &cc_list_, &bcc_list_}) {
    if (!list->IsNull()) *list = vb::Variant(separators.Replace(list->ToText(), ""));
  }
}

std::optional<std::string> MailSender::ExpandTemplates(const db::Recordset& rows, ExpansionContext& context,
                                                       BlockCursor& row, FinishedMail& mail) {
  BlockCursor section = row.Pass();
  context.on_block = SectionBlocks(row, section);
  ExpandedMail expanded = ExpandMail(frame_.Connection(), TrimmedOrNull(rows.Field("Subject")),
                                     TrimmedOrNull(rows.Field("Body")), context, [&] {
                                       row.Skip(kSectionBlocks);
                                       row.Next();
                                       context.on_block = SectionBlocks(row, section);
                                     });
  if (expanded.fault) return expanded.fault;
  mail.subject = std::move(expanded.subject);
  mail.body = std::move(expanded.body);
  row.Skip(kSectionBlocks);
  row.Next();
  return std::nullopt;
}

void MailSender::MailNotifySend(PendingMails* held) {
  db::Connection& connection = frame_.Connection();
  // The sender's blocks: three once, then the host row's blocks once per host row, each row with
  // a pass cursor of its own; the page's cursor passes them all afterwards.
  BlockCursor blocks = frame_.Blocks.Pass();

  const std::string page_name = PageNameFromScript(Frame::ServerVariable("script_name").ToText());
  blocks.Next();
  SendRun run;
  run.settings = frame_.PageMailSettings();
  run.held = held;
  const std::string menu_item = MenuItemOfPage(connection, page_name, true);
  blocks.Next();
  ReadActorAddresses();
  blocks.Next();

  const vb::Variant& component = frame_.SettingValue("MailComponent");
  ExpansionContext context;
  context.variant = TemplateVariant::kNotification;
  context.login_id = Frame::UserThenAdminId();
  context.user_name = Frame::SessionValue(session_names::kUserName).ToText();
  context.type_of_change = Frame::SessionValue(session_names::kTypeOfChange).ToText();
  context.deleted_record = Frame::SessionValue(session_names::kDeleteRecord).ToText();
  context.bounds = Frame::TemplateSectionBounds();

  db::Recordset rows =
      connection.Execute("SELECT * FROM Mail_Configuration WHERE trim(MenuItemNumber) = ? ORDER BY SMTPHostNumber",
                         menu_item);
  while (!rows.Eof()) {
    BlockCursor row = blocks.Pass();
    row.Next();
    BuildLists(rows.Field("AddTo"), rows.Field("CCTo"), rows.Field("BccTo"),
               IsSetExceptZero(rows.Field("NoMailToActor")));
    row.Next();

    FinishedMail mail;
    mail.account = HostAccount::FromRow(rows);
    if (const std::optional<std::string> fault = ExpandTemplates(rows, context, row, mail)) {
      // Kept with its reason, never dropped; a fallback row sends, as for a mail not sent.
      KeepUnexpanded(run.settings,
                     {mail.account, TrimmedOrNull(rows.Field("Subject")).ToText(),
                      TrimmedOrNull(rows.Field("Body")).ToText(), to_list_.ToText(), cc_list_.ToText(),
                      bcc_list_.ToText()},
                     *fault, run.held);
      rows.MoveNext();
      continue;
    }

    mail.to = to_list_;
    mail.cc = cc_list_;
    mail.bcc = bcc_list_;
    MailComponentDispatch(connection, component, mail, run, &row);
    rows.MoveNext();
  }
  rows.Close();
  frame_.Blocks.Skip(kSenderBlocks);

  Frame::SetSessionValue(session_names::kTypeOfChange, vb::Variant("abandon"));
  Frame::SetSessionValue(session_names::kDeleteRecord, vb::Variant("abandon"));
}

}  // namespace pelko::mail
