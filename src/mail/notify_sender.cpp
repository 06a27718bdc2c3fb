// src/mail/notify_sender.cpp: the second lookup, the actor's addresses, the host rows and their lists.
#include "mail/notify_sender.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "frame/frame.h"
#include "frame/installation.h"
#include "frame/page.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "mail/held_notice.h"
#include "mail/mail_dispatch.h"
#include "mail/mail_rule.h"
#include "mail/template_expansion.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"
#include "platform/mail/mail_queue.h"
#include "platform/regex/regexp.h"
#include "platform/threads/gated_work.h"
#include "platform/vb/dates.h"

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

namespace {

bool HasSection(const vb::Variant& text) { return text.ToText().find('{') != std::string::npos; }

// The host row's mail as kept when its templates are not expanded: the templates as stored.
UnexpandedMail Unexpanded(const HostRowMail& host) {
  return {host.account,     host.subject.ToText(), host.body.ToText(),
          host.to.ToText(), host.cc.ToText(),      host.bcc.ToText()};
}

// Expands one host row's subject and body (the sections of both within one mail's time). With
// `row` (the host row's pass cursor after its lists) it writes the expansion's blocks there.
ExpandedMail ExpandRow(db::Connection& connection, const HostRowMail& host, ExpansionContext& context,
                       BlockCursor* row) {
  std::optional<BlockCursor> section;
  const auto section_blocks = [&] {
    if (row == nullptr) return std::function<void(SectionPoint)>();
    section = row->Pass();
    return SectionBlocks(*row, *section);
  };
  context.on_block = section_blocks();
  ExpandedMail expanded = ExpandMail(connection, host.subject, host.body, context, [&] {
    if (row == nullptr) return;
    row->Skip(kSectionBlocks);
    row->Next();
    context.on_block = section_blocks();
  });
  context.on_block = nullptr;
  return expanded;
}

// Hands one host row's expanded mail over, or keeps it with its reason when a query section
// failed or was stopped. With `row` it writes the component steps' blocks there.
void SendRow(db::Connection& connection, const vb::Variant& component, const HostRowMail& host,
             const ExpandedMail& expanded, SendRun& run, BlockCursor* row) {
  if (expanded.fault) {
    // Kept with its reason, never dropped; a fallback row sends, as for a mail not sent.
    KeepUnexpanded(run.settings, Unexpanded(host), *expanded.fault, run.held);
    return;
  }
  if (row != nullptr) {
    row->Skip(kSectionBlocks);
    row->Next();
  }
  FinishedMail mail;
  mail.account = host.account;
  mail.subject = expanded.subject;
  mail.body = expanded.body;
  mail.to = host.to;
  mail.cc = host.cc;
  mail.bcc = host.bcc;
  MailComponentDispatch(connection, component, mail, run, row);
}

// A notice held in the queue folder's notices/ while the club's worker holds it.
struct Held {
  HeldNotice notice;
  std::filesystem::path file;  // its file in notices/
};

platform::mail::MailQueueFolder QueueFolderOf(const platform::mail::MailSettings& settings) {
  return platform::mail::MailQueueFolder(settings.queue_dir, settings.secret_key);
}

// The notice finished by the club's worker after its page ended (or after a restart, its file
// taken up): on a connection of its own, writing no blocks. Every host row's mail is composed
// first, then each is handed over without a relay call (RelayCall::kQueued: the SMTP ways' mails
// go into the queue folder, whose worker sends them; the "Chilkat" way's become rows), so that the
// worker's next notice waits for no server's login; then the page's answer goes (`answer`: the
// member's next change, made after it, is neither read by this notice nor queued before its mail).
// It reads the clock as of its change (HeldNotice::made) and names its own booking
// (%reservation_id), so that composed after a restart it tells its own change. Its file records each host row finished, so that a stop in the middle hands no row over twice,
// and goes once every row is queued, stored or kept. A host row's mail that cannot be finished
// (the database failed) is kept unexpanded with the reason: no page is there to end with the
// error. When the server stops before its turn (`run` false) the notice stays in its file for the
// next start.
void FinishLater(Held& held, bool run, platform::HeldAnswer& answer) {
  if (!run) return;
  HeldNotice& notice = held.notice;
  const platform::mail::MailQueueFolder folder = QueueFolderOf(notice.run.settings);
  try {
    db::Connection connection;
    connection.Open(notice.connection_text);
    std::vector<ExpandedMail> composed;
    {
      // Composed as of its change: %date, %time and Now() in its sections read the time it was made.
      std::optional<vb::ThreadClockAt> as_made;
      if (notice.made) as_made.emplace(*notice.made);
      for (std::size_t n = notice.done; n < notice.mails.size(); ++n) {
        composed.push_back(ExpandRow(connection, notice.mails[n], notice.context, nullptr));
      }
    }
    for (std::size_t n = 0; notice.done < notice.mails.size(); ++n) {
      SendRow(connection, notice.component, notice.mails[notice.done], composed[n], notice.run, nullptr);
      if (++notice.done < notice.mails.size()) platform::mail::WriteFileAtomically(held.file, HeldNoticeText(notice));
    }
    answer.LetGo();
    connection.Close();
  } catch (const std::exception& error) {
    for (; notice.done < notice.mails.size(); ++notice.done) {
      KeepUnexpanded(notice.run.settings, Unexpanded(notice.mails[notice.done]),
                     std::string("it could not be finished: ") + error.what(), nullptr);
    }
  }
  try {
    folder.Remove(held.file);
  } catch (const std::exception& error) {
    platform::LogEvent(std::string("a finished notice's file stays: ") + error.what());
  }
}

// The club's work of a held notice, its values for the composition set as the installation's now.
platform::LaterClubWork WorkOf(std::shared_ptr<Held> held) {
  held->notice.context.variant = TemplateVariant::kNotification;
  held->notice.context.bounds = Frame::TemplateSectionBounds();
  held->notice.run.settings = CurrentInstallation().mail;  // no page's deadline: each call has its own time-out
  held->notice.run.held = nullptr;
  held->notice.run.relay = RelayCall::kQueued;  // the queue worker sends: the next notice waits for no relay
  return [held](bool run_it, platform::HeldAnswer& answer) { FinishLater(*held, run_it, answer); };
}

}  // namespace

// A notice whose sections would wait for the club's turn goes to the club's worker, which finishes
// it after the page has ended (the page's answer waits until it is composed): a notice of a stored
// insert or update (no transaction is open), whose sections read what stays. A deletion's sections
// read the rows that go, so it is composed now. What the notice reads of the session is read now.
bool MailSender::HandedOver(std::vector<HostRowMail>& mails, const vb::Variant& component, ExpansionContext& context,
                            SendRun& run) {
  const bool sections = std::any_of(mails.begin(), mails.end(), [](const HostRowMail& host) {
    return HasSection(host.subject) || HasSection(host.body);
  });
  const bool of_what_stays = run.type_of_change == "$2" || run.type_of_change == "$3";
  if (!sections || !of_what_stays || run.held != nullptr || frame_.Connection().InTransaction()) return false;
  if (!platform::ClubWorkWouldBeTaken()) return false;
  auto held = std::make_shared<Held>();
  HeldNotice& notice = held->notice;
  notice.connection_text = frame_.ConnectionText;
  notice.component = component;
  notice.context = context;
  notice.run = run;
  InformedOf(frame_.Connection(), notice.run);
  notice.mails = mails;
  notice.made = vb::Now();
  // Written before the page ends, so that neither a stop nor a kill loses it; a notice that
  // cannot be written is composed by its page.
  const platform::mail::MailQueueFolder folder = QueueFolderOf(run.settings);
  try {
    held->file = folder.HoldNotice(HeldNoticeText(notice));
  } catch (const std::exception& error) {
    platform::LogEvent(std::string("a notice is composed by its page: it cannot be held: ") + error.what());
    return false;
  }
  platform::LaterClubWork work = WorkOf(held);
  if (platform::HandOverClubWork(work)) return true;
  try {
    folder.Remove(held->file);  // the club's worker filled up meanwhile: the page composes it
  } catch (const std::exception& error) {
    platform::LogEvent(std::string("a notice waits for the next start: ") + error.what());
    return true;  // its file stays, and the next start sends it
  }
  return false;
}

std::vector<platform::LaterClubWork> TakeUpHeldNotices() {
  std::vector<platform::LaterClubWork> works;
  const platform::mail::MailQueueFolder folder = QueueFolderOf(CurrentInstallation().mail);
  for (const std::filesystem::path& file : folder.HeldNotices()) {
    auto held = std::make_shared<Held>();
    held->file = file;
    try {
      std::ifstream in(file, std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (!in && !in.eof()) throw std::runtime_error("it cannot be read");
      held->notice = ParseHeldNotice(text);
    } catch (const std::exception& error) {
      platform::LogEvent("a held notice is set aside, unread: " + file.string() + ": " + error.what());
      try {
        folder.SetAsideNotice(file);
      } catch (const std::exception&) {
        // It stays; the next start tells of it again.
      }
      continue;
    }
    works.push_back(WorkOf(held));
  }
  return works;
}

void FinishHeldNotices() {
  std::vector<platform::LaterClubWork> works = TakeUpHeldNotices();
  if (works.empty()) return;
  platform::LogEvent("the notices held by the last run are composed before a page is served: " +
                     std::to_string(works.size()));
  for (platform::LaterClubWork& work : works) {
    platform::HeldAnswer none;  // no page waits for a notice of an earlier run
    work(true, none);
  }
}

std::vector<HostRowMail> MailSender::HostRows(const std::string& menu_item) {
  std::vector<HostRowMail> mails;
  db::Recordset rows = frame_.Connection().Execute(
      "SELECT * FROM Mail_Configuration WHERE trim(MenuItemNumber) = ? ORDER BY SMTPHostNumber", menu_item);
  while (!rows.Eof()) {
    // The lists carry from one row to the next where a row leaves one empty.
    BuildLists(rows.Field("AddTo"), rows.Field("CCTo"), rows.Field("BccTo"),
               IsSetExceptZero(rows.Field("NoMailToActor")));
    mails.push_back({HostAccount::FromRow(rows), TrimmedOrNull(rows.Field("Subject")),
                     TrimmedOrNull(rows.Field("Body")), to_list_, cc_list_, bcc_list_});
    rows.MoveNext();
  }
  rows.Close();
  return mails;
}

void MailSender::MailNotifySend(PendingMails* held, std::string_view reservation_id) {
  db::Connection& connection = frame_.Connection();
  // The sender's blocks: three once, then the host row's blocks once per host row, each row with
  // a pass cursor of its own; the page's cursor passes them all afterwards.
  BlockCursor blocks = frame_.Blocks.Pass();

  const std::string page_name = PageNameFromScript(Frame::ServerVariable("script_name").ToText());
  blocks.Next();
  SendRun run;
  run.settings = frame_.PageMailSettings();
  run.held = held;
  run.type_of_change = Frame::SessionValue(session_names::kTypeOfChange).ToText();
  run.change = Frame::SessionValue(session_names::kChange).ToText();
  const std::string menu_item = MenuItemOfPage(connection, page_name, true);
  blocks.Next();
  ReadActorAddresses();
  blocks.Next();

  const vb::Variant& component = frame_.SettingValue("MailComponent");
  ExpansionContext context;
  context.variant = TemplateVariant::kNotification;
  context.login_id = Frame::UserThenAdminId();
  context.user_name = Frame::SessionValue(session_names::kUserName).ToText();
  context.type_of_change = run.type_of_change;
  context.deleted_record = Frame::SessionValue(session_names::kDeleteRecord).ToText();
  context.reservation_id = std::string(reservation_id);
  context.bounds = Frame::TemplateSectionBounds();

  std::vector<HostRowMail> mails = HostRows(menu_item);
  if (!HandedOver(mails, component, context, run)) {
    for (const HostRowMail& host : mails) {
      BlockCursor row = blocks.Pass();
      row.Next();
      row.Next();  // after the row's lists
      SendRow(connection, component, host, ExpandRow(connection, host, context, &row), run, &row);
    }
  }
  frame_.Blocks.Skip(kSenderBlocks);

  Frame::SetSessionValue(session_names::kTypeOfChange, vb::Variant("abandon"));
  Frame::SetSessionValue(session_names::kDeleteRecord, vb::Variant("abandon"));
}

}  // namespace pelko::mail
