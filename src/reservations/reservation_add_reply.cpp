// src/reservations/reservation_add_reply.cpp: the execute method of reservation_add_reply.asp.
#include "reservations/reservation_add_reply.h"

#include <array>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "reservations/event_colour.h"
#include "reservations/form_choices.h"

namespace pelko {
namespace {

// Carries one posted form from request to stored rows to result page, with the page object's
// fields as the shared state. ReadPost fills the actor, period, recurrence, plan and item list,
// PostOffered checks the choices and splits the items, and StoreBooking writes under the mark rfo1
// = 'new'. That mark together with Login_Id is how later statements find the rows just inserted,
// so it has to outlive the id, series and queue steps. The output methods then read the same
// fields and move the block cursor forward, passing over the blocks of parts they leave out.
constexpr std::string_view kRefererToken = "reservation_add.asp_x";

std::string Trimmed(std::string_view name) { return TrimBlanks(Frame::RequestValue(name).ToText()); }

// Keeps the value as a Variant, so a caller can still test it for Null, as Details does with
// Weekday_Repeat_Period.
vb::Variant Posted(std::string_view name) { return Frame::RequestValue(name); }

}  // namespace

// The order matters: ReadPost sets the sign_list_ that PostOffered tests, PostOffered sets the
// item_elements_ that StoreReservations loops over, and the guard comes before the first write.
// The notification and the redirect need the ids and the waiting flag that StoreBooking leaves
// behind.
void creservation_add_reply::Execcreservation_add_reply() {
  frame_.OpeningBeforeGuard();
  ReadPost();
  frame_.RefererGuard(kRefererToken, "view_denied.asp", PostOffered());
  StoreBooking();
  if (stored_reservations_) {
    notifier_.InsertPoint(mail::kAboutReservations, mail::Ending::kAfterCondition, first_new_id_);
  } else {
    frame_.Blocks.SkipTo("waiting list exit");
  }
  // For new rows 12 and 13 the target carries res_id=(12,13). Their 'new' marks are still set at
  // this point; the check page releases them.
  frame_.ExitRedirectWhen(waits_, "reservation_check_date.asp?res_id=" + new_id_list_ + "&add_or_change=add");
  frame_.HeadAndMenu();
  PageTitleCell();
  ReservationResultOutput();
  frame_.Closing();
}

// The acting member, the period, the recurrence and the item list of the post.
void creservation_add_reply::ReadPost() {
  actor_ = frame_.Actor().login_id;
  const vb::Variant& english = frame_.SettingValue("English_Date_Format");
  // The date order is settled first because both the period and the series plan are read with it.
  order_ = vb::DateOrderFor(IsYes(english));
  const reservations::RequestLookup request = [](std::string_view name) { return Frame::RequestValue(name); };
  period_ = reservations::ReadPostedPeriod(request, order_);
  recurrence_ = reservations::ReadRecurrenceInput(request);
  plan_ = reservations::PlanSeries(period_, recurrence_, order_, reservations::SeriesBounds{}, vb::Date());
  sign_list_ = Trimmed("Sign");
}

// The person, the event and every item are ones the form offers this requester.
bool creservation_add_reply::PostOffered() {
  if (!frame_.RightHoldsEach(menu_items::kNewReservation, "VI")) return false;  // refused by the guard anyway
  const reservations::Requester requester = reservations::FindRequester(frame_);
  const vb::Variant& restrict = frame_.SettingValue("Restrict_Reservation");
  // The person is compared with the choosable ones only under this setting; otherwise the posted
  // name is accepted as it is.
  if (IsYes(restrict)) {
    const std::string name = Trimmed("Reservation_Name");
    if (!reservations::IsChoosablePerson(frame_, name)) return false;
  }
  if (const std::string event = Trimmed("Event"); !event.empty()) {
    const auto events = reservations::EventChoices(frame_, requester.group);
    if (std::none_of(events.begin(), events.end(),
                     [&](const reservations::EventChoice& choice) { return choice.offered && choice.name == event; })) {
      return false;
    }
  }
  // No item is a valid post: it leads to calendar comments, and item_elements_ stays empty.
  if (sign_list_.empty()) return true;
  const auto items = reservations::ItemChoices(frame_, requester.group);
  std::vector<std::string> known;
  // Items that are not offered go into the known values too, so the split can recognise them; the
  // loop below then turns them down by their offered flag.
  for (const reservations::ItemChoice& item : items) known.push_back(item.value);
  item_elements_ = reservations::ItemElements(sign_list_, known);
  for (const std::string& element : item_elements_) {
    const std::string wanted = TrimBlanks(element);
    if (std::none_of(items.begin(), items.end(), [&](const reservations::ItemChoice& item) {
          return item.offered && TrimBlanks(item.value) == wanted;
        })) {
      return false;
    }
  }
  return true;
}

// One write transaction: the member's leftover marks released, then the reservations with their
// limits, ids, series key and queue places, or the calendar comments. A broken limit leaves
// nothing of the request and goes to the check page.
void creservation_add_reply::StoreBooking() {
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  // Later statements pick this request's rows by mark and login alone. A mark left from an earlier
  // booking would pull old rows into the id list and the series, and a broken limit would delete
  // them.
  connection.Execute("UPDATE Reservations SET rfo1 = NULL WHERE rfo1 = 'new' AND Login_Id = ?", actor_);
  connection.Execute("UPDATE Comments SET rfo1 = NULL WHERE rfo1 = 'new' AND Login_Id = ?", actor_);
  // Without occurrences only the mark release is committed. stored_reservations_ stays false, so
  // no notification is sent, and the empty first_new_id_ hides the booking number line.
  if (plan_.occurrences.empty()) {
    transaction.Commit();
    return;
  }
  if (sign_list_.empty()) {
    StoreComments(connection);
    transaction.Commit();
    return;
  }
  // A breach can come after some rows are already inserted: if the fourth check fails, three rows
  // exist. They are deleted by their mark, and the commit keeps that deletion together with the
  // release of the old marks before the browser is sent away.
  if (const auto breach = StoreReservations(connection)) {
    connection.Execute("DELETE FROM Reservations WHERE rfo1 = 'new' AND Login_Id = ?", actor_);
    transaction.Commit();
    Response().Redirect(breach->CheckPageAddress());
  }
  // Has to run while the marks are set, and before the series update, which uses first_new_id_ as
  // its key.
  CollectNewIds(connection);
  // The lowest new id becomes the key of the whole request: rows 12, 13 and 14 all get RecurrRefId
  // 12, row 12 included.
  if (!recurrence_.end_month.empty() && plan_.counter > 2) {
    connection.Execute("UPDATE Reservations SET RecurrRefId = ? WHERE rfo1 = 'new' AND Login_Id = ?",
                       vb::Variant(first_new_id_), actor_);
  }
  // The rows were inserted with QueueNr and QueueRefId 0, so NewRowWaits can give a meaningful
  // answer only after this call.
  reservations::QueueRecompute(connection);
  waits_ = NewRowWaits(connection);
  // When something waits, the marks stay for the check page, which clears them at its end;
  // otherwise this is the last step that needs them.
  if (!waits_) connection.Execute("UPDATE Reservations SET rfo1 = NULL WHERE rfo1 = 'new' AND Login_Id = ?", actor_);
  transaction.Commit();
  // Set after the commit, so the notification is tied to rows that are really stored.
  stored_reservations_ = true;
}

// One row per occurrence and item, in that order, each after its item's limits passed.
std::optional<reservations::LimitBreach> creservation_add_reply::StoreReservations(db::Connection& connection) {
  reservations::ItemLimits limits(connection);
  reservations::BookingStamps stamps(connection);
  const std::string name = Trimmed("Reservation_Name");
  const std::string notes = Posted("Notes").ToText();
  const std::string event = Trimmed("Event");
  // Two occurrences of three items make six checks and six inserts. Rows of this request inserted
  // earlier are already in the table when the next check runs.
  for (const reservations::Occurrence& occurrence : plan_.occurrences) {
    for (const std::string& element : item_elements_) {
      const std::string sign = reservations::ItemSignOf(element).value_or("");
      if (auto breach = limits.Check(sign, occurrence.start, occurrence.end)) return breach;
      // QueueNr and QueueRefId start at 0 until the queue is recomputed. An element that yields no
      // sign is stored with a Null Sign, not with empty text.
      connection.Execute(
          "INSERT INTO Reservations (Reservation_Name, Notes, Event, Date_Start, Date_End, QueueNr, QueueRefId, "
          "QTimer, Sign, Login_Id, rfo1) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 'new')",
          name, notes, event, occurrence.start, occurrence.end, stamps.Next(),
          sign.empty() ? vb::Variant::Null() : vb::Variant(sign), actor_);
    }
  }
  return std::nullopt;
}

// NewIdList "(id,id,...)", FirstNewId and FirstNewInsertDate of the member's new rows.
void creservation_add_reply::CollectNewIds(db::Connection& connection) {
  db::Recordset rows =
      connection.Execute("SELECT ID, Insert_Date FROM Reservations WHERE rfo1 = 'new' AND Login_Id = ? ORDER BY ID",
                         actor_);
  // The first row is read before the loop moves the cursor on. ORDER BY ID makes it the lowest id,
  // so rows 12 and 13 give "12" here and "(12,13)" as the list.
  first_new_id_ = TrimBlanks(rows.Field("ID").ToText());
  first_new_insert_date_ = TrimBlanks(rows.Field("Insert_Date").ToText());
  std::string ids;
  for (; !rows.Eof(); rows.MoveNext()) ids += (ids.empty() ? "" : ",") + TrimBlanks(rows.Field("ID").ToText());
  new_id_list_ = "(" + ids + ")";
}

// Some reservation waits in a queue that one of the new rows belongs to.
bool creservation_add_reply::NewRowWaits(db::Connection& connection) {
  // The waiting reservation need not be a new one. If a new row takes place 1 and another member's
  // row in the same queue stands at 2, the count is 1 and the booking goes to the check page.
  db::Recordset waiting = connection.Execute(
      "SELECT count(ID) AS Waiting FROM Reservations WHERE QueueNr > 1 AND QueueRefId IN "
      "(SELECT QueueRefId FROM Reservations WHERE rfo1 = 'new' AND Login_Id = ?)",
      actor_);
  return vb::CDbl(waiting.Field("Waiting")) > 0;
}

// One calendar comment per occurrence, the series key, and the marks released.
void creservation_add_reply::StoreComments(db::Connection& connection) {
  const std::string notes = Posted("Notes").ToText();
  for (const reservations::Occurrence& occurrence : plan_.occurrences) {
    connection.Execute("INSERT INTO Comments (Notes, Date_Start, Date_End, Login_Id, rfo1) VALUES (?, ?, ?, ?, 'new')",
                       notes, occurrence.start, occurrence.end, actor_);
  }
  // Read before the marks are released, since the mark is what limits the minimum to this
  // request's comments.
  const vb::Variant key =
      connection.Execute("SELECT min(ID) AS min_id FROM Comments WHERE rfo1 = 'new' AND Login_Id = ?", actor_)
          .Field("min_id");
  if (!recurrence_.end_month.empty() && plan_.counter > 2) {
    connection.Execute("UPDATE Comments SET RecurrRefId = ? WHERE rfo1 = 'new' AND Login_Id = ?", key, actor_);
  }
  connection.Execute("UPDATE Comments SET rfo1 = NULL WHERE rfo1 = 'new' AND Login_Id = ?", actor_);
}

void creservation_add_reply::PageTitleCell() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(1))});
}

// Gives empty markup for anything but a whole number from 1 to 12; the range test comes first, so
// the cast sees small values only. Month 3 reads entry 5 of MonthNames, and "3.5" fails because
// 3.5 differs from 3.
StoredMarkup creservation_add_reply::MonthName(std::string_view month) const {
  const auto number = vb::IsNumeric(vb::Variant(month)) ? vb::CDbl(vb::Variant(month)) : 0.0;
  if (number < 1 || number > 12 || number != static_cast<int>(number)) return "";
  return frame_.MonthNames.Markup(2 * static_cast<std::size_t>(number) - 1);
}

// The series' unit in words, as the form offers it (page texts 13 to 15); a unit the form does not
// offer, or a database without those texts, shows the posted code.
FormedValue creservation_add_reply::PeriodName() const {
  constexpr std::array<std::pair<std::string_view, int>, 3> kUnits{{{"d", 13}, {"ww", 14}, {"m", 15}}};
  for (const auto& [code, text] : kUnits) {
    if (recurrence_.period == code && !frame_.Text(text).empty()) return AsMarkup(frame_.Text(text));
  }
  return AsText(recurrence_.period);
}

// The series' weekday by its name (1 is Sunday); another value shows as posted.
FormedValue creservation_add_reply::WeekdayName() const {
  const auto day = vb::IsNumeric(vb::Variant(recurrence_.weekday)) ? vb::CDbl(vb::Variant(recurrence_.weekday)) : 0.0;
  if (day < 1 || day > 7 || day != static_cast<int>(day)) return AsText(recurrence_.weekday);
  return AsMarkup(frame_.WeekdayNames.Markup(2 * static_cast<std::size_t>(day)));
}

// What was booked, or what is wrong with the period or the recurrence.
void creservation_add_reply::ReservationResultOutput() {
  // These are the three tests that RejectedParts reports one by one, so a rejected post shows at
  // least one reason.
  const bool valid = period_.Ordered() && plan_.interval_valid && plan_.end_date_valid;
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  if (valid) {
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(sign_list_.empty() ? 12 : 2)),
                             AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(3))});
    // Passes over the blocks of the fault messages, so that both branches continue from the same
    // block.
    frame_.Blocks.SkipTo("result");
  } else {
    frame_.Blocks.SkipTo("rejected");
    RejectedParts();
  }
  frame_.Blocks.Next();
  if (valid) {
    Details();
  } else {
    frame_.Blocks.SkipTo("result end");
  }
  frame_.Blocks.Next();
}

// The three faults are tested independently, so one post can show several. Each test either writes
// its message or skips to the next fault's block, which keeps the cursor in step for the test
// after it.
void creservation_add_reply::RejectedParts() {
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup size = frame_.Setting("Font_Size");
  const reservations::PostedPeriod& p = period_;
  frame_.Blocks.Next();
  if (!p.Ordered()) {
    frame_.Blocks.Next();
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsText(p.start_day), AsMarkup(MonthName(p.start_month)),
                             AsText(p.start_year), AsText(reservations::TwoDigits(p.posted_start_hour)),
                             AsText(reservations::TwoDigits(p.posted_start_minute)), AsMarkup(frame_.Text(4)),
                             AsText(p.end_day), AsMarkup(MonthName(p.end_month)), AsText(p.end_year),
                             AsText(reservations::TwoDigits(p.posted_end_hour)),
                             AsText(reservations::TwoDigits(p.posted_end_minute)), AsMarkup(frame_.Text(5)),
                             AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(7))});
  } else {
    frame_.Blocks.SkipTo("interval fault");
  }
  frame_.Blocks.Next();
  if (!plan_.interval_valid) {
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(6)), AsMarkup(font), AsMarkup(size),
                             AsMarkup(frame_.Text(7))});
  } else {
    frame_.Blocks.SkipTo("end date fault");
  }
  frame_.Blocks.Next();
  if (!plan_.end_date_valid) {
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsText(recurrence_.end_day),
                             AsMarkup(MonthName(recurrence_.end_month)), AsText(recurrence_.end_year),
                             AsMarkup(frame_.Text(5)), AsMarkup(font), AsMarkup(size), AsMarkup(frame_.Text(7))});
  } else {
    frame_.Blocks.SkipTo("result");
  }
}

void creservation_add_reply::Details() {
  const reservations::PostedPeriod& p = period_;
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size"))});
  // A line of values, each followed by its block; a line not shown passes to `next_block`, the
  // block after it.
  auto line = [&](bool shown, std::initializer_list<FormedValue> values, std::string_view next_block) {
    // Both ways must end at the same block; a wrong name in next_block would shift the fixed text
    // of the lines that follow.
    if (shown) {
      frame_.ValuesThenBlocks(values);
    } else {
      frame_.Blocks.SkipTo(next_block);
    }
  };
  const std::string name = Trimmed("Reservation_Name");
  line(!name.empty(), {AsText(name)}, "after name line");
  line(!p.start_day.empty(),
       {AsText(p.start_day), AsMarkup(MonthName(p.start_month)), AsText(p.start_year),
        AsText(reservations::TwoDigits(p.posted_start_hour)), AsText(reservations::TwoDigits(p.posted_start_minute)),
        AsMarkup(frame_.Text(4)), AsText(p.end_day), AsMarkup(MonthName(p.end_month)), AsText(p.end_year),
        AsText(reservations::TwoDigits(p.posted_end_hour)), AsText(reservations::TwoDigits(p.posted_end_minute))},
       "after period line");
  const bool series = recurrence_.Requested();
  // This line and the weekday line below are decided separately, so a post that fills both sets of
  // fields shows both.
  line(series && !recurrence_.period.empty(),
       {AsText(recurrence_.interval), PeriodName(), AsMarkup(frame_.Text(4)), AsText(recurrence_.end_day),
        AsMarkup(MonthName(recurrence_.end_month)), AsText(recurrence_.end_year)},
       "after series line");
  line(series && !recurrence_.ordinal.empty() && !Posted("Weekday_Repeat_Period").IsNull(),
       {AsText(recurrence_.ordinal), WeekdayName(), AsMarkup(frame_.Text(4)), AsText(recurrence_.end_day),
        AsMarkup(MonthName(recurrence_.end_month)), AsText(recurrence_.end_year)},
       "after weekday line");
  const std::string event = Trimmed("Event");
  if (!event.empty()) {
    frame_.Blocks.Next();
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsText(reservations::EventColour(frame_.Connection(), event, "")), AsText(event)});
  } else {
    frame_.Blocks.SkipTo("after event line");
  }
  if (!sign_list_.empty()) {
    // The cell's colour comes from the first item, while the full list is shown as text: "A;B"
    // looks up "A". Without a semicolon find returns npos and substr takes the whole list.
    const std::string first_sign = TrimBlanks(sign_list_.substr(0, sign_list_.find(';')));
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsText(DropDownColour(frame_.Connection(), "SIGN", vb::Variant(first_sign))),
                             AsText(sign_list_)});
  } else {
    frame_.Blocks.SkipTo("after item line");
  }
  const std::string notes = Trimmed("Notes");
  line(!notes.empty(), {AsText(notes)}, "after notes line");
  // Calendar comments leave first_new_id_ empty, so they show no booking date or number.
  if (!first_new_id_.empty()) {
    // "Booked on <when> · #<number>": page text 8 labels the line.
    frame_.Out.Markup(frame_.Text(8));
    frame_.Blocks.Next();
    frame_.ValuesThenBlocks({AsText(first_new_insert_date_), AsText(first_new_id_)});
  } else {
    frame_.Blocks.SkipTo("result end");
  }
}

}  // namespace pelko
