// src/reservations/queue_promotion.cpp: snapshot, promotion deadline and promotion mail.
#include "reservations/queue_promotion.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "frame/administrator.h"
#include "frame/frame.h"
#include "frame/page.h"
#include "frame/session_log_entry.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "mail/mail_dispatch.h"
#include "mail/mailqueue_row.h"
#include "mail/template_expansion.h"
#include "mail/unsendable_rows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace pelko::reservations {
namespace {

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// A list is given to a mail way only when it is longer than 5 characters.
constexpr std::size_t kListThreshold = 5;

// The promotion mail's blocks (include/promotion_mail.inc), written by name with a cursor of the
// mail's own, taken from the page's cursor at the mail's first block; the repetitions inside a
// mail (the subject's section points, the host rows) take theirs from the mail's. A mail of a
// page whose template holds no promotion blocks writes none.
class MailBlocks {
 public:
  static MailBlocks None() { return MailBlocks(std::nullopt); }
  static MailBlocks From(const BlockCursor& cursor) { return MailBlocks(cursor.Pass()); }

  void Next(std::string_view name) {
    if (cursor_) cursor_->Next(name);
  }
  void JumpTo(std::string_view name) {
    if (cursor_) cursor_->JumpTo(name);
  }
  MailBlocks Pass() const { return MailBlocks(cursor_ ? std::optional(cursor_->Pass()) : std::nullopt); }

 private:
  explicit MailBlocks(std::optional<BlockCursor> cursor) : cursor_(std::move(cursor)) {}
  std::optional<BlockCursor> cursor_;
};

// The recipient lists of one promotion mail: To, CC and Bcc, each by host number 0, 1 and 2.
struct RecipientLists {
  std::array<std::string, 3> to, cc, bcc;
};

void AddOwnerAddresses(db::Recordset& rows, RecipientLists& lists) {
  for (; !rows.Eof(); rows.MoveNext()) {
    for (std::string_view column : {"Email_1", "Email_2"}) {
      const vb::Variant value = rows.Field(column);
      if (!value.IsNull() && value.ToText().find('@') != std::string::npos) {
        RecipientSplit(value.ToText(), lists.to[1], lists.to[2]);
      }
    }
  }
  rows.Close();
}

// The final ", " of a list goes before sending.
void CutFinalSeparator(std::string& list) {
  if (list.size() >= 2 && list.compare(list.size() - 2, 2, ", ") == 0) list.resize(list.size() - 2);
}

std::string Usable(const std::string& list) {
  const std::string trimmed = TrimBlanks(list);
  return trimmed.size() > kListThreshold ? trimmed : "";
}

// PromotionLogEntry: three lines in the session log (addresses and body escaped for the HTML log).
void PromotionLogEntry(const mail::HostAccount& account, const std::string& to, const std::string& cc,
                       const std::string& bcc, const std::string& body) {
  std::string joined = to + "," + cc + "," + bcc;
  std::string recipients;
  std::size_t at = 0;
  while (at <= joined.size()) {
    std::size_t comma = joined.find(',', at);
    if (comma == std::string::npos) comma = joined.size();
    const std::string part = joined.substr(at, comma - at);
    std::size_t next = comma + 1;
    while (next < joined.size() && (joined[next] == ',' || joined[next] == ' ')) ++next;
    if (recipients.find(part) == std::string::npos) recipients += part + ",";
    at = next;
    if (comma == joined.size()) break;
  }
  while (!recipients.empty() && (recipients.back() == ',' || recipients.back() == ' ')) recipients.pop_back();
  // Trapped region: a log that cannot be written costs the entry, never the mail.
  try {
    Frame::AppendSessionLogEntry("<br><font color=##CC9966>\r\nSession: " +
                                 std::to_string(Page::Session().SessionID()) + " used at " +
                                 vb::FormatGeneralDate(vb::Now()) + " -> Users " + SessionLogText(recipients) +
                                 " got mail via: " + SessionLogText(Trimmed(account.SMTPHost)) + ":<br><br>'\r\n" +
                                 SessionLogText(body) + "'<br></font>\r\n");
  } catch (const std::exception&) {
  }
}

// Sends one host row's mail through the configured way; a mail is handed over only when the
// host's three lists together are longer than 5 characters. A mail that cannot go now is queued
// (SendOrQueue, CheckAndQueue); one whose row lacks a sender or host is kept with its reason
// (QueueRowOrKeep too): the promotion stands and its mail is not lost.
void SendHostRow(Frame& frame, const vb::Variant& component, const mail::HostAccount& account,
                 const std::string& subject, const std::string& body, const std::string& to, const std::string& cc,
                 const std::string& bcc, MailBlocks& row) {
  const bool has_recipients = (to + cc + bcc).size() > kListThreshold;
  const mail::MailWay way = mail::MailWayOf(component);
  if (way == mail::MailWay::kCdonts) {
    platform::mail::NewMail message = mail::NewCdontsMail(frame.PageMailSettings());
    const std::string reply_to = Trimmed(account.ReplyTo);
    if (!reply_to.empty()) message.Value("Reply-To", reply_to);
    message.From = Trimmed(account.FromAdress);
    message.Subject = subject;
    message.Body = body;
    row.Next("cdonts body");
    message.To = Usable(to);
    message.Cc = Usable(cc);
    message.Bcc = Usable(bcc);
    if (has_recipients) mail::SendOrQueue(message, account);
  }
  row.JumpTo("after cdonts");
  if (way != mail::MailWay::kSmtpQueue && way != mail::MailWay::kQueueRow) return;
  row.Next("chilkat");
  if (way == mail::MailWay::kSmtpQueue) {
    platform::mail::WebMailMan manager = mail::MailManFor(account, frame.PageMailSettings());
    platform::mail::WebEmail email;
    email.FromName = Trimmed(account.FromName);
    email.FromAddress = Trimmed(account.FromAdress);
    email.ReplyTo = Trimmed(account.ReplyTo);
    email.Subject = subject;
    email.Body = body;
    row.Next("smtp queue body");
    if (!Usable(to).empty()) email.AddMultipleTo(Usable(to));
    if (!Usable(cc).empty()) email.AddMultipleCC(Usable(cc));
    if (!Usable(bcc).empty()) email.AddMultipleBcc(Usable(bcc));
    row.Next("smtp queue login");
    if (has_recipients) mail::CheckAndQueue(manager, email, account);
    return;
  }
  row.JumpTo("mail queue row");
  if (!has_recipients) return;
  mail::HostAccount queued = account;
  queued.ApplyIfPrimaryHostDown = vb::Variant(false);
  mail::QueueRowOrKeep(frame.Connection(), queued, vb::Variant(subject), vb::Variant(body), vb::Variant(Usable(to)),
                       vb::Variant(Usable(cc)), vb::Variant(Usable(bcc)));
}

// PromotionMail: one promoted reservation (ReservationId is set in the session).
void PromotionMail(Frame& frame, long long id, const PromotionRequest& request, MailBlocks blocks) {
  db::Connection& connection = frame.Connection();
  blocks.Next("promotion");
  const std::string actor = Frame::UserThenAdminId();

  RecipientLists lists;
  db::Recordset by_name = connection.Execute(
      "SELECT Users.Email_1, Users.Email_2 FROM Users, Reservations WHERE Reservations.ID = ? AND "
      "trim(ifnull(Users.Lastname, '') || ', ' || ifnull(Users.Firstname, '') || ' ' || "
      "ifnull(Users.Middlename, '')) = Reservations.Reservation_Name",
      id);
  AddOwnerAddresses(by_name, lists);
  blocks.Next("owner by name");
  if (lists.to[1].find('@') == std::string::npos && lists.to[2].find('@') == std::string::npos) {
    db::Recordset by_login = connection.Execute(
        "SELECT Users.Email_1, Users.Email_2 FROM Users, Reservations WHERE Reservations.ID = ? AND "
        "Users.Login_Id = Reservations.Login_Id AND Reservations.Login_Id <> ''",
        id);
    AddOwnerAddresses(by_login, lists);
  }
  blocks.Next("owner by login");

  db::Recordset settings = connection.Execute("SELECT * FROM Reservation_Queue_Settings ORDER BY ID LIMIT 1");
  if (settings.Eof()) return;
  blocks.Next("queue settings");
  const std::vector<int> hosts = mail::PromotionHosts(IsYes(settings.Field("Email")), IsYes(settings.Field("Sms")));
  blocks.Next("hosts chosen");
  const struct {
    const char* column;
    std::array<std::string, 3>& list;
  } fixed[] = {{"AddTo", lists.to}, {"CCTo", lists.cc}, {"BccTo", lists.bcc}};
  for (const auto& [column, list] : fixed) {
    const vb::Variant value = settings.Field(column);
    if (!value.IsNull()) RecipientSplit(value.ToText(), list[1], list[2]);
  }

  mail::ExpansionContext context;
  context.variant = mail::TemplateVariant::kPromotion;
  context.login_id = actor;
  context.user_name = frame.Actor().display_name;
  context.type_of_change = request.type_of_change;
  context.deleted_record = request.deleted_record;
  context.reservation_id = std::to_string(id);
  context.bounds = Frame::TemplateSectionBounds();
  blocks.Next("subject");
  context.on_block = [&blocks](mail::SectionPoint point) {
    MailBlocks section = blocks.Pass();
    section.JumpTo(point == mail::SectionPoint::kSectionCut ? "subject section" : "subject narrowed");
  };
  const mail::ExpandedMail expanded =
      mail::ExpandMail(connection, settings.Field("Subject"), settings.Field("Body"), context, [&] {
        blocks.JumpTo("body");
        context.on_block = nullptr;
      });
  // A template that failed on its own keeps each host row's mail with the reason, as stored.
  const std::optional<std::string>& fault = expanded.fault;
  const std::string id_mark = " (Id: \xC2\xAC#" + std::to_string(id) + "\xC2\xAC#)";
  const std::string subject = (fault ? Trimmed(settings.Field("Subject")) : TrimBlanks(expanded.subject)) + id_mark;
  const std::string body = fault ? Trimmed(settings.Field("Body")) : mail::JoinBodyParts(expanded.body);
  settings.Close();
  for (auto* kind : {&lists.to, &lists.cc, &lists.bcc}) {
    for (std::string& list : *kind) CutFinalSeparator(list);
  }

  blocks.Next("host rows");
  std::string selection;
  for (int host : hosts) selection += (selection.empty() ? "" : ",") + std::to_string(host);
  // The selection is built from fixed numbers above, never from stored text.
  db::Recordset rows = connection.Execute("SELECT * FROM Mail_Configuration WHERE MenuItemNumber = " +
                                          std::to_string(mail::kPromotionMenuItem) +
                                          " AND "
                                          "SMTPHostNumber IN (" +
                                          selection + ") ORDER BY SMTPHostNumber");
  const vb::Variant& component = frame.SettingValue("MailComponent");
  for (; !rows.Eof(); rows.MoveNext()) {
    const long long host = static_cast<long long>(vb::Val(Trimmed(rows.Field("SMTPHostNumber"))));
    const std::size_t h = host >= 0 && host <= 2 ? static_cast<std::size_t>(host) : 0;
    const mail::HostAccount account = mail::HostAccount::FromRow(rows);
    MailBlocks row = blocks.Pass();
    row.Next("host row");
    if (fault) {
      if ((lists.to[h] + lists.cc[h] + lists.bcc[h]).size() > kListThreshold) {
        mail::KeepUnexpanded(frame.PageMailSettings(),
                             {account, subject, body, Usable(lists.to[h]), Usable(lists.cc[h]), Usable(lists.bcc[h])},
                             *fault, nullptr);
      }
    } else {
      SendHostRow(frame, component, account, subject, body, lists.to[h], lists.cc[h], lists.bcc[h], row);
    }
    row.JumpTo("host row end");
    if (!fault && !IsAdministrator(actor)) PromotionLogEntry(account, lists.to[h], lists.cc[h], lists.bcc[h], body);
  }
  rows.Close();
}

}  // namespace

QueueSnapshot QueueSnapshot::Take(db::Connection& connection, std::span<const std::string> items) {
  QueueSnapshot snapshot;
  for (const std::string& item : items) {
    const vb::Variant parameters[] = {vb::Variant(item)};
    std::optional<std::string> last_sign;  // the stored text of the previous row's sign, mostly the same
    std::size_t last_index = 0;
    connection.ForEachRow("SELECT ID, Sign FROM Reservations WHERE Sign = ? AND QueueNr > 1", parameters,
                          [&](const db::RowView& row) {
                            const std::string_view sign = row.IsNull(1) ? std::string_view() : row.Text(1);
                            if (!last_sign || sign != *last_sign) {
                              last_index = snapshot.SignIndex(TrimBlanks(sign));
                              last_sign = std::string(sign);
                            }
                            snapshot.waiting_.emplace_back(row.Integer(0), last_index);
                          });
  }
  std::sort(snapshot.waiting_.begin(), snapshot.waiting_.end());
  snapshot.waiting_.erase(std::unique(snapshot.waiting_.begin(), snapshot.waiting_.end(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; }),
                          snapshot.waiting_.end());
  return snapshot;
}

std::size_t QueueSnapshot::SignIndex(std::string_view sign) {
  const auto found = std::find(signs_.begin(), signs_.end(), sign);
  if (found != signs_.end()) return static_cast<std::size_t>(found - signs_.begin());
  signs_.emplace_back(sign);
  return signs_.size() - 1;
}

std::optional<std::string> QueueSnapshot::WaitingItem(long long id) const {
  const auto found = std::lower_bound(waiting_.begin(), waiting_.end(), std::make_pair(id, std::size_t{0}));
  if (found == waiting_.end() || found->first != id) return std::nullopt;
  return signs_[found->second];
}

std::vector<long long> PromoteWaiting(db::Connection& connection, const QueueSnapshot& snapshot,
                                      std::span<const long long> now_holding, std::string_view actor_name) {
  std::vector<long long> promoted;
  if (snapshot.size() == 0) return promoted;
  // The rows that hold their slot after another place and waited before (the snapshot is taken in
  // the same transaction, so their stored place then was the one the snapshot read).
  std::vector<long long> waited;
  for (long long id : now_holding) {
    if (snapshot.WaitingItem(id)) waited.push_back(id);
  }
  for (long long id : waited) {
    db::Recordset row = connection.Execute("SELECT Sign, Reservation_Name FROM Reservations WHERE ID = ?", id);
    const vb::Variant sign = row.Field("Sign");
    const vb::Variant name = row.Field("Reservation_Name");
    row.Close();
    if (sign.IsNull() || name.IsNull()) continue;
    if (*snapshot.WaitingItem(id) != Trimmed(sign) || Trimmed(name) == actor_name) continue;
    promoted.push_back(id);
  }
  std::sort(promoted.begin(), promoted.end());
  promoted.erase(std::unique(promoted.begin(), promoted.end()), promoted.end());
  if (promoted.empty()) return promoted;

  db::Recordset settings =
      connection.Execute("SELECT Confir_Waiting_Time FROM Reservation_Queue_Settings ORDER BY ID LIMIT 1");
  if (settings.Eof()) return promoted;  // no settings row: no deadline
  const vb::Variant hours = settings.Field("Confir_Waiting_Time");
  settings.Close();
  const vb::Variant deadline =
      hours.IsNull() ? vb::Variant::Null() : vb::Variant(vb::DateAdd("h", vb::CDbl(hours), vb::Now()));
  for (long long id : promoted) {
    connection.Execute("UPDATE Reservations SET Confirm_Until = ? WHERE ID = ?", deadline, id);
  }
  return promoted;
}

void QueueSnapshot::FollowSignChange(db::Connection& connection, std::string_view from, std::string_view to) {
  // The waiting rows now on `to` in one read of the queue index, not one read per waiting row.
  const vb::Variant parameters[] = {vb::Variant(std::string(to))};
  connection.ForEachRow("SELECT ID, Sign FROM Reservations WHERE Sign = ? AND QueueNr > 1", parameters,
                        [&](const db::RowView& row) {
                          const auto found = std::lower_bound(waiting_.begin(), waiting_.end(),
                                                              std::make_pair(row.Integer(0), std::size_t{0}));
                          if (found != waiting_.end() && found->first == row.Integer(0) &&
                              signs_[found->second] == from && row.Text(1) == to) {
                            found->second = SignIndex(to);
                          }
                        });
}

namespace {

// `blocks` stands at the mail's first block ("promotion"; null: the page writes none); each mail
// writes its blocks with a cursor of its own from there, the page's cursor staying put.
void EachPromotionMail(Frame& frame, std::span<const long long> promoted, const PromotionRequest& request,
                       const BlockCursor* blocks) {
  const bool mail_way = !frame.Setting("MailComponent").ToText().empty();
  for (long long id : promoted) {
    Frame::SetSessionValue(session_names::kReservationId, vb::Variant(std::to_string(id)));
    if (mail_way) PromotionMail(frame, id, request, blocks ? MailBlocks::From(*blocks) : MailBlocks::None());
    Frame::SetSessionValue(session_names::kReservationId, vb::Variant(""));
  }
}

}  // namespace

void SendPromotionMails(Frame& frame, std::span<const long long> promoted, const PromotionRequest& request) {
  frame.Blocks.Expect("promotion");
  EachPromotionMail(frame, promoted, request, &frame.Blocks);
  frame.Blocks.JumpTo("promotion end");
}

void MailPromoted(Frame& frame, std::span<const long long> promoted, const PromotionRequest& request) {
  EachPromotionMail(frame, promoted, request, nullptr);
}

void RecipientSplit(std::string_view value, std::string& mail_list, std::string& sms_list) {
  std::string text = TrimBlanks(value);
  std::replace(text.begin(), text.end(), ',', '#');
  std::replace(text.begin(), text.end(), ';', '#');
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('#', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    const std::size_t sign = part.find('@');
    if (sign != std::string::npos && sign > 0) {
      const bool numeric = vb::IsNumeric(vb::Variant(part.substr(0, sign)));
      (numeric ? sms_list : mail_list) += part + ", ";
    }
    at = end + 1;
  }
}

}  // namespace pelko::reservations
