// src/mail/notification_point.cpp: the four shapes of notification point.
#include "mail/notification_point.h"

#include "frame/frame.h"
#include "frame/missing_row.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/threads/gated_work.h"

namespace pelko::mail {

Notifier::Notifier(Frame& frame) : frame_(frame), sender_(frame) {
  frame.RequireAtConnect(kMailTriggerTable);
  frame.RequireAtConnect(kMenuItemsTable);
}

namespace {

void SetSession(std::string_view key, std::string_view value) { Frame::SetSessionValue(key, vb::Variant(value)); }

// Null, an empty text, or a "no" (an unticked box reads a Null as no).
bool NoValue(const vb::Variant& value) {
  // A Boolean is decided by its value before the tests for emptiness. A numeric 0 is still a
  // value, so going from Null to 0 counts as a change.
  if (value.Type() == vb::VarType::Boolean) return !value.BoolValue();
  return value.IsNull() || value.IsEmpty() || (value.IsText() && value.ToText().empty());
}

}  // namespace

std::string BoundedChangeList(std::string list) {
  if (list.size() <= kChangeListBytes) return list;
  // Leaves space for the mark and for one line end that may have to be added: 16384 - 6 - 1 =
  // 16377 bytes of list at most.
  const std::size_t room = kChangeListBytes - kChangeListCutMark.size() - 1;
  // The search starts at room - 1, so that after the step past the line end the cut is still at
  // most room.
  std::size_t cut = list.rfind('\n', room - 1);
  if (cut != std::string::npos) {
    ++cut;
  } else {
    // No line ends within the bound, so the cut falls inside the first line. UTF-8 continuation
    // bytes have the form 10xxxxxx; stepping back while the first dropped byte is one keeps a
    // character from being split. A three-byte character starting at 16376 is dropped whole.
    cut = room;
    while (cut > 0 && (static_cast<unsigned char>(list[cut]) & 0xC0) == 0x80) --cut;
  }
  list.resize(cut);
  if (!list.empty() && list.back() != '\n') list += '\n';
  return list + std::string(kChangeListCutMark);
}

bool ChangedValue(const vb::Variant& before, const vb::Variant& after) {
  const bool had_value = !NoValue(before);
  const bool has_value = !NoValue(after);
  // With a value missing on either side, only its presence counts: Null to "" is unchanged, Null
  // to "a" is changed.
  if (!had_value || !has_value) return had_value != has_value;
  // Numbers are compared by value only when both sides are numbers; a number beside a text falls
  // through to the text comparison.
  if (before.IsNumber() && after.IsNumber()) return vb::CDbl(before) != vb::CDbl(after);  // yes/no too
  return before.ToText() != after.ToText();
}

bool MailTriggerCheck(const MailRule& rule, const vb::Variant& mail_component, char letter) {
  if (rule.MailTrigger.IsNull() || mail_component.IsNull()) return false;
  const bool letter_set = rule.MailTrigger.ToText().find(letter) != std::string::npos;
  const bool component_set = !mail_component.ToText().empty();
  return letter_set && component_set;
}

void SetHandOver(std::string_view type_of_change, std::string_view inform_others_about,
                 std::string_view delete_record) {
  SetSession(session_names::kTypeOfChange, type_of_change);
  // An empty argument does not clear the session value, so whatever an earlier point left there
  // remains for the sender to read.
  if (!inform_others_about.empty()) SetSession(session_names::kInformOthersAbout, inform_others_about);
  if (!delete_record.empty()) SetSession(session_names::kDeleteRecord, delete_record);
}

bool Notifier::Condition(const MailRule& rule, char letter) const {
  return MailTriggerCheck(rule, frame_.SettingValue("MailComponent"), letter);
}

void Notifier::InsertPoint(std::string_view category, Ending ending, std::string_view reservation_id) {
  const MailRule rule = Lookup();
  if (!category.empty()) SetSession(session_names::kInformOthersAbout, kAboutNobody);
  if (Condition(rule, 'I')) {
    SetHandOver(kAdded, category);
    frame_.Blocks.Next();
    sender_.MailNotifySend(nullptr, reservation_id);
    // The category must stay set until the sender has returned. With Ending::kByPage neither reset
    // runs, and the page has to do it.
    if (!category.empty() && ending == Ending::kInsideCondition)
      SetSession(session_names::kInformOthersAbout, kAboutNobody);
  } else {
    // Passes the block before the sender and the sender's 22, so the cursor ends at the same place
    // whether or not a mail was sent.
    frame_.Blocks.Skip(1 + kSenderBlocks);
  }
  if (!category.empty() && ending == Ending::kAfterCondition)
    SetSession(session_names::kInformOthersAbout, kAboutNobody);
}

void Notifier::BeforeDeletion() {
  db::Recordset sections = frame_.Connection().Execute(
      "SELECT 1 FROM Mail_Configuration WHERE instr(ifnull(Subject, ''), '{') > 0 OR instr(ifnull(Body, ''), '{') > 0 "
      "LIMIT 1");
  const bool any = !sections.Eof();
  // Closed before the wait, so that the page has no open result while it is parked for a turn.
  sections.Close();
  if (any) platform::AwaitClubTurn();
}

void Notifier::DeletePoint(std::string_view category, std::string_view deleted_id, bool series, PendingMails* held) {
  const MailRule rule = Lookup();
  if (Condition(rule, 'D')) {
    // The id goes into the session before the sender runs, because MailNotifySend reads it from
    // there as the deleted record.
    SetHandOver(series ? kSeriesDeleted : kDeleted, category, TrimBlanks(deleted_id));
    frame_.Blocks.Next();
    // Only a reservation's id is also passed as the reservation id; for other categories the
    // sender gets an empty text.
    sender_.MailNotifySend(held, category == kAboutReservations ? TrimBlanks(deleted_id) : std::string());
    if (!category.empty()) SetSession(session_names::kInformOthersAbout, kAboutNobody);
  } else {
    frame_.Blocks.Skip(1 + kSenderBlocks);
  }
}

void Notifier::UpdatePoint(std::string_view category, const std::function<std::string()>& change_list,
                           std::string_view reservation_id) {
  // Reset before the lookup, so the category is already "nobody" if the lookup raises or the
  // condition fails.
  if (!category.empty()) SetSession(session_names::kInformOthersAbout, kAboutNobody);
  const MailRule rule = Lookup();
  if (!Condition(rule, 'U')) {
    frame_.Blocks.Skip(1 + kSenderBlocks);
    return;
  }
  // Cleared first, so that a change_list that throws cannot leave the previous point's changes in
  // the session.
  SetSession(session_names::kChange, "");
  // The callback runs only once the condition holds, so a page whose trigger is off does not build
  // its list. A missing callback counts as no changes.
  SetSession(session_names::kChange, change_list ? BoundedChangeList(change_list()) : std::string());
  SetHandOver(kChanged, category);
  frame_.Blocks.Next();
  if (!Frame::SessionValue(session_names::kChange).ToText().empty()) {
    sender_.MailNotifySend(nullptr, reservation_id);
  } else {
    frame_.Blocks.Skip(kSenderBlocks);
  }
  if (!category.empty()) SetSession(session_names::kInformOthersAbout, kAboutNobody);
}

void Notifier::PageViewMailOnce() {
  // The flag is named after the page: a script "/club/list.asp" uses the session value "list_s".
  const std::string flag = PageNameFromScript(Frame::ServerVariable("script_name").ToText()) + "_s";
  if (Frame::SessionValue(flag).ToText() == "mailsent") {
    // Skips 1 + 3 + 1 + 22 = 27 blocks, the first of them the one written below before the lookup.
    frame_.Blocks.Skip(kViewPointBlocks);
    return;
  }
  frame_.Blocks.Next();
  const MailRule rule = Lookup();
  if (!Condition(rule, 'S')) {
    frame_.Blocks.Skip(1 + kSenderBlocks);
    return;
  }
  SetHandOver(kViewed);
  frame_.Blocks.Next();
  sender_.MailNotifySend();
  // Set only after the sender returns, so a view whose sending raised, or whose condition was
  // false, is checked again next time.
  SetSession(flag, "mailsent");
}

}  // namespace pelko::mail
