// src/reservations/reservation_edit_reply.cpp: the execute method of reservation_edit_reply.asp.
#include "reservations/reservation_edit_reply.h"

#include <algorithm>
#include <functional>
#include <set>

#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/date_text.h"
#include "reservations/booking_queue.h"
#include "reservations/event_colour.h"
#include "reservations/item_limits.h"
#include "reservations/queue_upkeep.h"
#include "reservations/period_input.h"
#include "reservations/queue_promotion.h"
#include "reservations/form_choices.h"
#include "reservations/reservation_form_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kEditToken = "reservation_edit.asp_x";
// Template blocks: the notification point ("notification") and the promotion stand between the
// guard and the result page, which begins with the title ("title").

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }
std::string Posted(std::string_view name) { return Trimmed(Frame::RequestValue(name)); }

// The ids of the reservations of `item` that meet the period and stand at or ahead of `queue_nr`.
std::set<long long> OverlapIds(db::Connection& connection, const std::string& item, vb::DateTime start,
                               vb::DateTime end, const vb::Variant& queue_nr) {
  if (item.empty()) return {};
  return reservations::ItemOverlapIds(connection, item, start, end, queue_nr);
}

}  // namespace

creservation_edit_reply::creservation_edit_reply() = default;
creservation_edit_reply::~creservation_edit_reply() = default;

void creservation_edit_reply::Execcreservation_edit_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard(kEditToken);
  ReadPost();
  if (!posted_sign_.empty() && period_->Ordered()) {
    ReservationPath();
  } else if (posted_sign_.empty() && period_->Ordered()) {
    CommentPath();
  }
  frame_.Blocks.SkipTo("title");
  frame_.HeadAndMenu();
  ResultSection();
  frame_.Closing();
}

// The posted period, the item and the writer.
void creservation_edit_reply::ReadPost() {
  const vb::DateOrder order = vb::DateOrderFor(IsYes(frame_.SettingValue("English_Date_Format")));
  period_ = std::make_unique<reservations::PostedPeriod>(
      reservations::ReadPostedPeriod([](std::string_view name) { return Frame::RequestValue(name); }, order));
  posted_sign_ = Posted("Sign");
  new_item_ = TrimBlanks(posted_sign_.substr(0, posted_sign_.find(';')));
  writer_ = Frame::AdminThenUserId();
}

void creservation_edit_reply::ReservationPath() {
  // A posted item without its "; <Type>" is nothing the form offers.
  if (posted_sign_.find(';') == std::string::npos) frame_.ExitRedirect("view_denied.asp");
  const StoredReservation stored = FindReservation();
  CheckOffered(stored);
  if (const std::optional<reservations::LimitBreach> breach = StoreAndRequeue(stored)) {
    frame_.ExitRedirect(breach->CheckPageAddress());
  }
  frame_.Blocks.Expect("notification");
  notifier_.UpdatePoint(
      mail::kAboutReservations, [&] { return ChangeList(stored); }, std::to_string(stored.id));
  reservations::SendPromotionMails(frame_, promoted_, {.type_of_change = std::string(mail::kChanged)});
  if (waits_) {
    frame_.ExitRedirect("reservation_check_date.asp?res_id=(" + std::to_string(stored.id) + ")&add_or_change=edit");
  }
}

// The row named by the posted ID and the change right on it (ChangeRightCheck).
creservation_edit_reply::StoredReservation creservation_edit_reply::FindReservation() {
  const std::optional<long long> id = RecordId(Frame::RequestValue("ID"));
  if (!id) frame_.ExitRedirect("record_not_found.asp?what=reservation");
  db::Recordset row = frame_.Connection().Execute("SELECT * FROM Reservations WHERE ID = ?", *id);
  if (row.Eof()) frame_.ExitRedirect("record_not_found.asp?what=reservation");
  StoredReservation stored;
  stored.id = *id;
  stored.name = row.Field("Reservation_Name");
  stored.event = row.Field("Event");
  stored.sign = row.Field("Sign");
  stored.notes = row.Field("Notes");
  stored.start = row.Field("Date_Start");
  stored.end = row.Field("Date_End");
  stored.login_id = row.Field("Login_Id");
  stored.queue_nr = row.Field("QueueNr");
  row.Close();
  if (!frame_.RightHolds(menu_items::kReservations, "U") && !frame_.IsOwnRow(stored.login_id, stored.name)) {
    frame_.ExitRedirect("view_denied.asp");
  }
  return stored;
}

// The person, event and item must be what the form offers this user, or the stored ones.
void creservation_edit_reply::CheckOffered(const StoredReservation& stored) {
  const std::string group = reservations::FindRequester(frame_).group;
  const std::string name = Posted("Reservation_Name");
  const std::string event = Posted("Event");
  const bool person_ok = name == stored.name.ToText() || !IsYes(frame_.SettingValue("Restrict_Reservation")) ||
                         reservations::IsChoosablePerson(frame_, name);
  const bool event_ok = event == stored.event.ToText() || IsOfferedEvent(frame_, event, group);
  const bool item_ok = new_item_ == stored.sign.ToText() || IsOfferedItem(frame_, new_item_, group);
  if (!person_ok || !event_ok || !item_ok) frame_.ExitRedirect("view_denied.asp");
}

// One write transaction: the new item's limits, then the row, its re-queueing, the
// recomputation, the promotion deadlines and the release of the writer's "new" marks. A broken
// limit leaves the row as it was. Mails go after the commit.
std::optional<reservations::LimitBreach> creservation_edit_reply::StoreAndRequeue(const StoredReservation& stored) {
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  if (!new_item_.empty()) {
    reservations::ItemLimits limits(connection);
    if (auto breach = limits.Check(new_item_, *period_->start_moment, *period_->end_moment, stored.id)) return breach;
  }
  // Only the queues of the old and the new item can change.
  std::vector<std::string> items;
  for (const std::string& item : {new_item_, Trimmed(stored.sign)}) {
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  const auto upkeep = reservations::QueueUpkeep::Before(connection, items);

  // The reservations the old period met on the new item, at or ahead of the row's old place.
  const std::set<long long> before =
      stored.start.IsNull() || stored.end.IsNull()
          ? std::set<long long>{}
          : OverlapIds(connection, new_item_, vb::CDate(stored.start), vb::CDate(stored.end), stored.queue_nr);

  connection.Execute(
      "UPDATE Reservations SET Reservation_Name = ?, Notes = ?, Event = ?, Date_Start = ?, Date_End = ?, Sign = ?, "
      "Login_Id = ?, rfo1 = 'new', Update_Date = ? WHERE ID = ?",
      Posted("Reservation_Name"), TrimBlanks(Frame::RequestValue("Notes").ToText()), Posted("Event"),
      vb::Variant(*period_->start_moment), vb::Variant(*period_->end_moment),
      new_item_.empty() ? vb::Variant::Null() : vb::Variant(new_item_), writer_, vb::Variant(vb::Now()), stored.id);

  // A reservation that newly meets one at or ahead of its old place counts as booked now.
  const std::set<long long> after =
      OverlapIds(connection, new_item_, *period_->start_moment, *period_->end_moment, stored.queue_nr);
  const bool newly_met = std::any_of(after.begin(), after.end(), [&](long long id) { return !before.contains(id); });
  if (newly_met) {
    reservations::BookingStamps stamps(connection);
    connection.Execute("UPDATE Reservations SET QTimer = ? WHERE ID = ?", stamps.Next(), stored.id);
  }
  promoted_ = upkeep.Settle(connection, frame_.Actor().display_name);

  db::Recordset place = connection.Execute("SELECT QueueNr FROM Reservations WHERE ID = ?", stored.id);
  waits_ = !place.Eof() && vb::Val(place.Field("QueueNr").ToText()) > 1;
  place.Close();
  if (!waits_) connection.Execute("UPDATE Reservations SET rfo1 = NULL WHERE rfo1 = 'new' AND Login_Id = ?", writer_);
  transaction.Commit();
  return std::nullopt;
}

// ChangeList: one line "<before> -> <after>" per changed field, in the fixed order.
std::string creservation_edit_reply::ChangeList(const StoredReservation& stored) {
  db::Recordset row = frame_.Connection().Execute(
      "SELECT Reservation_Name, Date_Start, Date_End, Event, Sign, Notes FROM Reservations WHERE ID = ?", stored.id);
  std::string change;
  if (row.Eof()) return change;
  const std::pair<const char*, const vb::Variant*> fields[] = {
      {"Reservation_Name", &stored.name}, {"Date_Start", &stored.start}, {"Date_End", &stored.end},
      {"Event", &stored.event},           {"Sign", &stored.sign},        {"Notes", &stored.notes}};
  for (const auto& [column, before] : fields) {
    const vb::Variant after = row.Field(column);
    if (mail::ChangedValue(*before, after)) change += before->ToText() + " -> " + after.ToText() + "\n";
  }
  row.Close();
  return change;
}

// The Comments row named by the posted ID: the owner or "U" on menu item 2 may change it.
void creservation_edit_reply::CommentPath() {
  frame_.Blocks.SkipTo("title");
  const std::optional<long long> id = RecordId(Frame::RequestValue("ID"));
  if (!id) frame_.ExitRedirect("record_not_found.asp?what=comment");
  db::Connection& connection = frame_.Connection();
  db::Recordset row = connection.Execute("SELECT Login_Id FROM Comments WHERE ID = ?", *id);
  if (row.Eof()) frame_.ExitRedirect("record_not_found.asp?what=comment");
  const vb::Variant owner = row.Field("Login_Id");
  row.Close();
  if (!frame_.RightHolds(menu_items::kReservations, "U") && !frame_.IsOwnRow(owner))
    frame_.ExitRedirect("view_denied.asp");
  connection.Execute(
      "UPDATE Comments SET Notes = ?, Date_Start = ?, Date_End = ?, Login_Id = ?, Update_Date = ? WHERE ID = ?",
      TrimBlanks(Frame::RequestValue("Notes").ToText()), vb::Variant(*period_->start_moment),
      vb::Variant(*period_->end_moment), writer_, vb::Variant(vb::Now()), *id);
}

// The result: the confirmation with the posted values, or the rejected period with the way back.
void creservation_edit_reply::ResultSection() {
  if (period_->Ordered()) {
    Confirmation();
  } else {
    Rejection();
  }
  frame_.Blocks.Next("details");
  if (period_->Ordered()) DetailRows();
  frame_.Blocks.JumpTo("result end");
}

void creservation_edit_reply::Confirmation() {
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(posted_sign_.empty() ? 7 : 2));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
  frame_.Blocks.Next();
  frame_.Blocks.SkipTo("details");
}

void creservation_edit_reply::Rejection() {
  frame_.Blocks.SkipTo("rejection");
  frame_.Blocks.Next();
  frame_.FontRun();
  PeriodParts();
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(5));
  for (std::string_view name : {"ID", "orderby", "page", "SearchFor", "SearchWhere", "type"}) {
    frame_.Blocks.Next();
    frame_.Out.Url(Posted(name));
  }
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(6));
  frame_.Blocks.Next();
}

// The posted start and end as they were entered: day, month name, year, two-digit hour and
// minute, page text 4, the same of the end; a block between each two values.
void creservation_edit_reply::PeriodParts() {
  const reservations::PostedPeriod& p = *period_;
  const std::string parts[] = {p.start_day,
                               MonthName(p.start_month),
                               p.start_year,
                               reservations::TwoDigits(p.posted_start_hour),
                               reservations::TwoDigits(p.posted_start_minute),
                               "",
                               p.end_day,
                               MonthName(p.end_month),
                               p.end_year,
                               reservations::TwoDigits(p.posted_end_hour),
                               reservations::TwoDigits(p.posted_end_minute)};
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    if (i > 0) frame_.Blocks.Next();
    if (i == 5) {
      frame_.Out.Markup(frame_.Text(4));
    } else {
      frame_.Out.Text(parts[i]);
    }
  }
}

// The posted values in detail rows: name, period, event and item in their colours, notes, and the
// insertion time of the edited reservation. Each row's blocks are written only when it has a value.
void creservation_edit_reply::DetailRows() {
  db::Connection& connection = frame_.Connection();
  // A row's blocks, written only when it has a value; `next_block` names the block after them.
  const auto row = [&](std::string_view next_block, bool present, const std::function<void()>& body) {
    if (present) body();
    frame_.Blocks.SkipTo(next_block);
  };
  const auto part = [&](const std::string& value) {
    frame_.Blocks.Next();
    frame_.Out.Text(value);
  };
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.Blocks.Next();

  const std::string name = Posted("Reservation_Name");
  std::string insert_time;
  std::string kept_id;
  const std::optional<long long> id = RecordId(Frame::RequestValue("ID"));
  if (!name.empty() && id) {
    db::Recordset stored = connection.Execute("SELECT Insert_Date FROM Reservations WHERE ID = ?", *id);
    if (!stored.Eof()) {
      insert_time = Trimmed(stored.Field("Insert_Date"));
      kept_id = std::to_string(*id);
    }
    stored.Close();
  }
  row("period row", !name.empty(), [&] {
    part(name);
    frame_.Blocks.Next();
  });
  row("event row", !period_->start_day.empty(), [&] {
    frame_.Blocks.Next();
    PeriodParts();
    frame_.Blocks.Next();
  });
  const std::string event = Posted("Event");
  row("item row", !event.empty(), [&] {
    frame_.Blocks.Next();
    part(reservations::EventColour(connection, event, ""));
    part(event);
    frame_.Blocks.Next();
  });
  row("notes row", !posted_sign_.empty(), [&] {
    part(DropDownColour(connection, "SIGN", vb::Variant(new_item_)));
    part(posted_sign_);
    frame_.Blocks.Next();
  });
  const std::string notes = Posted("Notes");
  row("time row", !notes.empty(), [&] {
    part(notes);
    frame_.Blocks.Next();
  });
  row("rows end", !kept_id.empty(), [&] {
    part(insert_time);
    part(kept_id);
    frame_.Blocks.Next();
  });
  frame_.Blocks.Next();
}

// Calendar word 2m - 1, the full name of month m; nothing for a month outside 1..12.
std::string creservation_edit_reply::MonthName(std::string_view month) const {
  const int m = static_cast<int>(vb::Val(month));
  if (m < 1 || m > 12 || std::to_string(m) != month) return "";
  return frame_.MonthNames[static_cast<std::size_t>(2 * m - 1)];
}

}  // namespace pelko
