// src/home/reminder_mailer.cpp: the selection of due reminders, the due points and the three mail ways.
//
// The selection reads only the users whose reminder date lies between 61 days ago and 61 days
// ahead (a range on the indexed ReminderDate). Each mail goes out through the mail subsystem's
// parts of the three ways (mail/mail_dispatch.h, mail/mailqueue_row.h); the due point is stored
// after the component took the mail, so a mail that was never handed over is tried again at the
// next sign-in.
#include "home/reminder_mailer.h"

#include "frame/frame.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "mail/mail_dispatch.h"
#include "mail/mailqueue_row.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/mail/message.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// Reminders further back than this many calendar days are not mailed any more.
constexpr int kLastDueDay = 61;

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// The last served due point as a number; Null, Empty and what is no number count as none (0).
long long ServedPoint(const vb::Variant& sent) {
  if (sent.IsNull() || sent.IsEmpty() || !vb::IsNumeric(sent)) return 0;
  return static_cast<long long>(vb::CDbl(sent));
}

// The sender of a reminder is set only when both the name and the address are long enough.
bool SenderLongEnough(const mail::HostAccount& account, long long shortest) {
  return vb::Len(account.FromName.ToText()) >= shortest && vb::Len(account.FromAdress.ToText()) >= shortest;
}

}  // namespace

std::optional<int> DuePoint(long long days_left, const vb::Variant& sent) {
  const long long served = ServedPoint(sent);
  for (const int point : kDuePoints) {
    if (days_left <= point && (served == 0 || served > point)) return point;
  }
  return std::nullopt;
}

std::string ReminderReceivers(const vb::Variant& email_1, const vb::Variant& email_2) {
  std::string receivers = Trimmed(email_1) + "," + Trimmed(email_2);
  if (receivers.starts_with(',')) receivers.erase(0, 1);
  if (receivers.ends_with(',')) receivers.pop_back();
  return receivers;
}

struct ReminderMailer::Reminder {
  vb::Variant id;
  std::string message;    // the body: the reminder text and its date
  std::string receivers;  // the To list
  std::string subject;
  mail::MailWay way = mail::MailWay::kNone;
};

void ReminderMailer::Run() {
  db::Connection& connection = frame_.Connection();
  const vb::DateTime today = vb::Date();
  db::Recordset users = connection.Execute(kDueReminderSelection, vb::DateAdd("d", -kLastDueDay, today),
                                           vb::DateAdd("d", kLastDueDay + 1, today));
  const vb::Variant& component = frame_.SettingValue("MailComponent");
  for (; !users.Eof(); users.MoveNext()) {
    const vb::Variant date = users.Field("ReminderDate");
    if (!vb::IsDate(date)) continue;
    const std::optional<int> point =
        DuePoint(vb::DateDiff("d", vb::Now(), vb::CDate(date)), users.Field("remindersent"));
    if (!point || vb::Len(component.ToText()) == 0) continue;

    Reminder reminder;
    reminder.id = users.Field("ID");
    reminder.message = Trimmed(users.Field("ReminderMessage")) + " " + Trimmed(date);
    reminder.subject = Trimmed(frame_.SettingValue("Program_Title"));
    reminder.way = mail::MailWayOf(component);
    bool handed_over = false;
    Frame::SetSessionValue(session_names::kReminderMessage, vb::Variant(reminder.message));
    Frame::SetSessionValue(session_names::kReminderReceiver,
                           vb::Variant(Trimmed(users.Field("Email_1")) + "," + Trimmed(users.Field("Email_2"))));
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next("reminders, per mailed user");
    reminder.receivers = ReminderReceivers(users.Field("Email_1"), users.Field("Email_2"));
    pass.Next("reminder receivers");
    // A component that fails (a relay that is down, a host row that cannot be used) leaves the
    // due point unserved; the page goes on.
    try {
      handed_over = Send(reminder, pass);
    } catch (const vb::RuntimeError&) {
      handed_over = false;
    }
    if (handed_over) {
      connection.Execute("UPDATE Users SET remindersent = ? WHERE ID = ?", *point, reminder.id);
    }
    Frame::SetSessionValue(session_names::kReminderMessage, vb::Variant(""));
    Frame::SetSessionValue(session_names::kReminderReceiver, vb::Variant(""));
  }
  users.Close();
}

bool ReminderMailer::Send(const Reminder& reminder, BlockCursor& pass) {
  db::Connection& connection = frame_.Connection();
  std::optional<mail::HostAccount> account;
  {
    db::Recordset rows = connection.Execute(
        "SELECT * FROM Mail_Configuration WHERE SMTPHost <> '' AND AddTo <> '' ORDER BY MenuItemNumber");
    if (!rows.Eof()) account = mail::HostAccount::FromRow(rows);
  }
  pass.Next("reminder mail row");
  bool handed_over = false;
  if (reminder.way == mail::MailWay::kCdonts && vb::Len(reminder.receivers) > 3) {
    platform::mail::NewMail message = mail::NewCdontsMail(frame_.PageMailSettings());
    if (account && SenderLongEnough(*account, 3)) {
      const std::string address = Trimmed(account->FromAdress);
      message.From = platform::mail::FormatAddress({Trimmed(account->FromName), address});
      message.Value("Reply-To", address);
    }
    message.Subject = reminder.subject;
    message.Body = reminder.message;
    message.To = reminder.receivers;
    message.Send();
    handed_over = true;
  }
  pass.Next("reminder after the relay way");
  const bool chilkat = reminder.way == mail::MailWay::kSmtpQueue || reminder.way == mail::MailWay::kQueueRow;
  if (!chilkat || !account) return handed_over;

  const bool sender = SenderLongEnough(*account, 4);
  if (reminder.way == mail::MailWay::kSmtpQueue) {
    platform::mail::WebMailMan manager = mail::MailManFor(*account, frame_.PageMailSettings());
    platform::mail::WebEmail email;
    if (sender) {
      email.FromName = Trimmed(account->FromName);
      email.FromAddress = Trimmed(account->FromAdress);
    }
    email.ReplyTo = "";
    email.Subject = reminder.subject;
    email.Body = reminder.message;
    pass.Next("reminder in the queue service way");
    if (vb::Len(reminder.receivers) > 3) {
      email.AddMultipleTo(reminder.receivers);
      handed_over = manager.VerifySMTPLogin() == 1 && manager.SendQ(email) == 1;
    }
  }
  pass.JumpTo("reminder after the queue service way");
  if (reminder.way == mail::MailWay::kQueueRow && vb::Len(reminder.receivers) > 3) {
    mail::HostAccount queued = *account;
    if (!sender) {
      queued.FromName = vb::Variant::Null();
      queued.FromAdress = vb::Variant::Null();
    }
    queued.ReplyTo = vb::Variant("");
    queued.ApplyIfPrimaryHostDown = vb::Variant();
    mail::AppendMailqueueRow(connection, queued, vb::Variant(reminder.subject), vb::Variant(reminder.message),
                             vb::Variant(reminder.receivers), vb::Variant::Null(), vb::Variant::Null());
    handed_over = true;
  }
  return handed_over;
}

}  // namespace pelko
