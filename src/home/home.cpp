// src/home/home.cpp: the execute method of home.asp and its steps.
//
// Blocks, in template order: the document's start (and the head's first lines); the language prompt; LanguagePick; TextLoad;
// the reminder run between "before the reminders" and "after the reminders", whose blocks repeat
// per mailed user; the purge question; the hand-over's block before its session log line;
// TitleWrite, StyleSheet, PageHeader, RightsLookup, NavMenu; the counts table; the notices; the
// calendar block (with the names its month view shows between); WelcomeLine, PageFooter, the
// closing's block and the end. The steps reach them by name.
#include "home/home.h"

#include <algorithm>
#include <vector>

#include "frame/administrator.h"
#include "frame/group_lists.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/setting_forms.h"
#include "frame/stored_text.h"
#include "home/queue_confirm_redirect.h"
#include "home/reminder_mailer.h"
#include "mail/host_row_name.h"
#include "mail/kept_mails.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// The purge age when the settings give none (or none that is a whole number of days).
constexpr std::string_view kNoPurgeAge = "99999";
// The page text of the first kind of reason a mail is kept for (platform::mail::KeptKind 0).
constexpr int kFirstKindText = 13;
// Ages above this reach before the calendar's first years; they are searched as this age.
constexpr long long kLongestPurgeAge = 99999;

bool IsTrueValue(const vb::Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return false;
  if (value.Type() == vb::VarType::Boolean) return value.BoolValue();
  return vb::LCase(TrimBlanks(value.ToText())) == "true";
}

// The settings' purge age as the days text: its trimmed digits when the pages read it as a
// number (the program settings store takes no other), else "99999".
std::string PurgeAge(const vb::Variant& stored) {
  const std::string days = TrimBlanks(stored.ToText());
  return IsSettingNumber(days) ? days : std::string(kNoPurgeAge);
}

}  // namespace

void chome::Execchome() {
  frame_.LoginGuard();
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.UrlPrefix();
  frame_.NoCacheHeaders();
  const bool language_prompt = UserLanguageOnce();
  frame_.DocumentStart();
  frame_.Blocks.Next();
  if (language_prompt) {
    frame_.Blocks.Next("the language prompt");
  } else {
    frame_.Blocks.SkipTo("LanguagePick");
  }
  frame_.LanguagePick();
  frame_.TextLoad();
  Frame::SetSessionValue(session_names::kUserLanguageIsSet, vb::Variant("Is_Set"));
  Reminders();
  OldReservationPrompt();
  frame_.Blocks.Next("after the purge question");
  QueueConfirmRedirect();
  frame_.Blocks.Next("after the hand-over");
  RecordCounts();
  frame_.TitleWrite();
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.RightsLookup();
  frame_.NavMenu();
  CountsTable();
  NoticesLine();
  frame_.Closing();
  frame_.Blocks.Next("end");
}

bool chome::FromSignIn() const { return Frame::RequestValue("origin").ToText() == "login"; }

// Once per session: the language of the member's user row, else the prompt to choose one
// (true: the page shows it).
bool chome::UserLanguageOnce() {
  login_id_ = Frame::AdminThenUserId();
  if (TrimBlanks(Frame::SessionValue(session_names::kUserLanguageIsSet).ToText()).find('_') != std::string::npos) {
    return false;
  }
  vb::Variant stored;
  if (!login_id_.empty()) {
    db::Recordset rows =
        frame_.Connection().Execute("SELECT UserLanguage FROM Users WHERE Login_Id = ? AND UserLanguage <> ''",
                                    login_id_);
    if (!rows.Eof()) stored = rows.Field("UserLanguage");
    rows.Close();
  }
  if (!stored.IsEmpty()) {
    Frame::SetSessionValue(session_names::kUserLanguage, stored);
    Frame::SetSessionValue(session_names::kUserLanguageIsSet, vb::Variant("Is_Set"));
    return false;
  }
  const bool languages_offered = !vb::IsBlank(frame_.SettingValue("LanguageSupport").ToText());
  if (languages_offered && !IsAdministrator(Frame::SessionValue(session_names::kAdminId).ToText())) return true;
  Frame::SetSessionValue(session_names::kUserLanguage, vb::Variant("_Eng"));
  Frame::SetSessionValue(session_names::kUserLanguageIsSet, vb::Variant("Is_Set"));
  return false;
}

// The blocks around the reminder run, which runs only for a request from the sign-in.
void chome::Reminders() {
  frame_.Blocks.Next("before the reminders");
  if (FromSignIn()) {
    ReminderMailer(frame_).Run();
  }
  frame_.Blocks.JumpTo("after the reminders");
}

// Once per session, for an administrator coming from the sign-in while reservations ended more
// than the purge age ago: the question of the purge dialogue, data attributes
// for the page's script.
void chome::OldReservationPrompt() {
  const std::string days = PurgeAge(frame_.SettingValue("Delete_Reservations"));
  const std::string question = frame_.TextValue(6) + " " + days + " " + frame_.TextValue(7);
  const bool considered = !Frame::SessionValue(session_names::kAdminId).ToText().empty() && FromSignIn() &&
                          !IsTrueValue(Frame::SessionValue(session_names::kReservationDeleteOld));
  bool old_rows = false;
  if (considered) {
    const long long age = std::min(std::stoll(days), kLongestPurgeAge);
    db::Recordset rows = frame_.Connection().Execute("SELECT ID FROM Reservations WHERE Date_End < ? LIMIT 1",
                                                     vb::DateAdd("d", static_cast<double>(-age), vb::Date()));
    old_rows = !rows.Eof();
    rows.Close();
  }
  if (!old_rows) {
    frame_.Blocks.SkipTo("after the purge question");
    return;
  }
  frame_.Blocks.Next("the purge question");
  frame_.Out.Text(EscapeNewlines(vb::Variant(question)));
  frame_.Blocks.Expect("purge note");
  frame_.HeadText(8);
  frame_.Blocks.Next();
  // The purge link the script follows: the days and the session's link key.
  frame_.Out.Text(Frame::WithLinkKey("reservation_delete_old.asp?days=" + days));
  frame_.Blocks.Next();
  Frame::SetSessionValue(session_names::kReservationDeleteOld, vb::Variant(true));
}

// A member with promoted reservations goes on to confirm them (the hand-over's block before the
// log line).
void chome::QueueConfirmRedirect() {
  const std::optional<std::string> target =
      ConfirmationTarget(frame_.Connection(), login_id_, Frame::SessionValue(session_names::kUserName).ToText());
  if (!target) {
    frame_.Blocks.SkipTo("after the hand-over");
    return;
  }
  frame_.TextClose();
  frame_.SkinClose();
  frame_.Blocks.Next("the hand-over");
  frame_.SessionLog();
  frame_.DbClose();
  Response().Redirect(*target);
}

void chome::RecordCounts() {
  db::Recordset counts = frame_.Connection().Execute(
      "SELECT (SELECT count(*) FROM Reservations) AS Reservations, (SELECT count(*) FROM Events) AS Events, "
      "(SELECT count(*) FROM Aircrafts) AS Items, (SELECT count(*) FROM Users) AS Users");
  counts_.reservations = counts.Field("Reservations").LongValue();
  counts_.events = counts.Field("Events").LongValue();
  counts_.items = counts.Field("Items").LongValue();
  counts_.users = counts.Field("Users").LongValue();
  counts.Close();
}

// The menu colour, the heading (page text 1) and four labels with their counts.
void chome::CountsTable() {
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Menu_Color"));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(1));
  frame_.FontRun();
  const long long numbers[] = {counts_.reservations, counts_.events, counts_.items, counts_.users};
  for (int k = 0; k < 4; ++k) {
    frame_.Out.Markup(frame_.Text(2 + k));
    frame_.Blocks.Next();
    frame_.Out.Text(vb::Variant(numbers[k]));
    if (k < 3) frame_.Blocks.Next();
  }
  frame_.FontRun();
}

// The notice text in the session's language; the calendar block for the calendar's viewers.
void chome::NoticesLine() {
  const std::string column = "Notifications" + frame_.Language();
  frame_.Out.Markup(ReadStoredMarkup(frame_, "Program_Settings." + column,
                                     DecodeStoredText(frame_.SettingValue(column))));
  frame_.Blocks.Next("after the notices");
  if (frame_.RightHolds(menu_items::kCalendar, "V")) {
    frame_.Blocks.Next("the calendar block");
    CalendarBlockNames();
  } else {
    frame_.Blocks.SkipTo("kept mails");
  }
  KeptMailsNotice();
  frame_.Blocks.Next("after the kept mails");
  StandardGroupNotice();
  frame_.Blocks.Next("after the standard group note");
}

// For those who set the mail servers: how many mails lie unsent in the mail queue's failed folder
// (page text 11), how many of each kind of reason (texts 13 to 18, by platform::mail::KeptKind),
// and the link to every mail server form a kept mail names (text 12 before them).
void chome::KeptMailsNotice() {
  const mail::KeptMailsNotice kept =
      frame_.RightHolds(menu_items::kSettings, "U") ? mail::KeptMails() : mail::KeptMailsNotice{};
  if (kept.count == 0) {
    frame_.Blocks.SkipTo("after the kept mails");
    return;
  }
  frame_.Blocks.Next("kept mails");
  frame_.Out.Markup(frame_.Text(11));
  frame_.Out.Text(" " + std::to_string(kept.count) + " (");
  const char* separator = "";
  for (std::size_t kind = 0; kind < kept.of_kind.size(); ++kind) {
    if (kept.of_kind[kind] == 0) continue;
    frame_.Out.Text(separator);
    frame_.Out.Markup(frame_.Text(kFirstKindText + static_cast<int>(kind)));
    frame_.Out.Text(": " + std::to_string(kept.of_kind[kind]));
    separator = "; ";
  }
  frame_.Out.Text("). ");
  std::vector<mail::MailServerLink> links;
  for (const mail::KeptMailForm& form : kept.forms) links.push_back({form.link, form.menu_item, form.host, 0});
  if (!links.empty()) {
    frame_.Out.Markup(frame_.Text(12));
    frame_.Out.Text(" ");
  }
  mail::WriteMailServerLinks(frame_, links, "; ");
  frame_.Blocks.Next("mail rows end");
}

// For those who edit the groups' rights: while no group is marked standard, members added through
// the member form join no group (and get no rights); the notice says so (page text 19) with the
// link to the group editor (text 20), where the mark is set. Both are read as names: a database of
// an earlier version, which holds neither text, shows the installed ones.
void chome::StandardGroupNotice() {
  if (!frame_.RightHolds(menu_items::kUserGroups, "U") || !StandardGroupName(frame_.Connection()).empty()) {
    frame_.Blocks.SkipTo("after the standard group note");
    return;
  }
  frame_.Blocks.Next("no standard group");
  frame_.Out.Markup(frame_.Name(19));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(20));
  frame_.Blocks.Next();
}

namespace {
constexpr std::size_t kCalendarCaption = 33;  // the menu text that names the calendar (item 16)
}  // namespace

// The month view of the calendar block speaks the session's language: its label (the calendar's
// menu caption), the month names and the short weekday names (Monday first), each name followed by
// "|" for the script that draws the month, and the labels of its two buttons (page texts 9, 10).
void chome::CalendarBlockNames() {
  frame_.Out.Markup(frame_.MenuTexts.Markup(kCalendarCaption).AsText());
  frame_.Blocks.Next("month names");
  for (std::size_t month = 1; month <= 12; ++month) {
    frame_.Out.Markup(frame_.MonthNames.Markup(2 * month - 1));
    if (month < 12) frame_.Out.Markup("|");
  }
  frame_.Blocks.Next("weekday names");
  for (std::size_t day : {2, 3, 4, 5, 6, 7, 1}) {  // 1 is Sunday
    frame_.Out.Markup(frame_.WeekdayNames.Markup(2 * day - 1));
    if (day != 1) frame_.Out.Markup("|");
  }
  frame_.Blocks.Next("previous month");
  frame_.Out.Markup(frame_.Name(9).AsText());
  frame_.Blocks.Next("next month");
  frame_.Out.Markup(frame_.Name(10).AsText());
  frame_.Blocks.Next("the month view");
}

}  // namespace pelko
