// src/reservations/reservation_delete_reply.cpp: the execute method of reservation_delete_reply.asp.
#include "reservations/reservation_delete_reply.h"

#include <algorithm>
#include <vector>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/booking_queue.h"
#include "reservations/queue_promotion.h"
#include "reservations/queue_upkeep.h"
#include "reservations/reservation_form_rows.h"

namespace pelko {
namespace {

constexpr int kReservation = 1;
constexpr int kComment = 0;
// Template blocks: the notification point ("notification") and the promotion ("promotion") follow
// the guard's exit block; the result page begins with the title ("title").

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

}  // namespace

void creservation_delete_reply::Execcreservation_delete_reply() {
  frame_.OpeningBeforeGuard();
  const int kind = RecordKind();
  if (kind == kReservation || kind == kComment) Guard(kind);
  frame_.Blocks.SkipTo("notification");
  if (kind == kReservation) DeleteReservations();
  frame_.Blocks.SkipTo("title");
  if (kind == kComment) DeleteComments();
  frame_.HeadAndMenu();
  ResultPage(kind);
  frame_.Closing();
}

// The kind value: the trimmed type, empty meaning 1; a type that is no number deletes nothing.
int creservation_delete_reply::RecordKind() const {
  const vb::Variant type(Trimmed(Frame::RequestValue("type")));
  if (type.ToText().empty()) return kReservation;
  if (!vb::IsNumeric(type)) return -1;
  const double number = vb::CDbl(type);
  return number == 1.0 ? kReservation : number == 0.0 ? kComment : -1;
}

// The row named by ID must exist (a stale link gets the not-found page) and be the user's own,
// unless the group holds "V" and "D" on menu item 2. Decides whether a whole series goes.
void creservation_delete_reply::Guard(int kind) {
  const std::string table = kind == kReservation ? "Reservations" : "Comments";
  const std::string not_found =
      kind == kReservation ? "record_not_found.asp?what=reservation" : "record_not_found.asp?what=comment";
  const std::optional<long long> id = RecordId(Frame::QueryStringValue("ID"));
  if (!id) frame_.ExitRedirect(not_found);
  id_ = *id;
  // The table name is one of two fixed names.
  db::Recordset row = frame_.Connection().Execute("SELECT * FROM " + table + " WHERE ID = ?", id_);
  if (row.Eof()) frame_.ExitRedirect(not_found);
  const vb::Variant login_id = row.Field("Login_Id");
  const vb::Variant name = kind == kReservation ? row.Field("Reservation_Name") : vb::Variant();
  const vb::Variant row_series = row.Field("RecurrRefId");
  row.Close();
  if (!frame_.RightHoldsEach(menu_items::kReservations, "VD") && !frame_.IsOwnRow(login_id, name)) {
    frame_.ExitRedirect("view_denied.asp");
  }
  // A series key counts only when the row named by ID carries it.
  const std::optional<long long> series = RecordId(Frame::QueryStringValue("RecurrRefId"));
  if (series && *series > 0 && Trimmed(row_series) == std::to_string(*series)) series_ = *series;
}

// One write transaction: the notification composed while the rows exist (its mails held), the
// snapshot, the deletion, the recomputation of the items' queues and the promotion deadlines.
// After the commit the notification mails go, then the promotion mails; a failure before the
// commit rolls all of it back and sends nothing.
void creservation_delete_reply::DeleteReservations() {
  const bool series = series_ > 0;
  const std::string deleted = std::to_string(series ? series_ : id_);
  db::Connection& connection = frame_.Connection();
  notifier_.BeforeDeletion();
  mail::PendingMails notification;
  db::Transaction transaction = connection.BeginTransaction();
  notifier_.DeletePoint(mail::kAboutReservations, deleted, series, &notification);

  const std::string where = series ? "RecurrRefId = ?" : "ID = ?";
  const long long key = series ? series_ : id_;
  const auto upkeep =
      reservations::QueueUpkeep::Before(connection,
                                        reservations::ItemsOfReservations(connection, where, {vb::Variant(key)}));
  connection.Execute("DELETE FROM Reservations WHERE " + where, key);
  const std::vector<long long> promoted = upkeep.Settle(connection, frame_.Actor().display_name);
  transaction.Commit();
  notification.Send();

  frame_.Blocks.SkipTo("promotion");
  reservations::SendPromotionMails(frame_, promoted,
                                   {.type_of_change = std::string(series ? mail::kSeriesDeleted : mail::kDeleted),
                                    .deleted_record = deleted});
}

// A comment, or every comment of its series.
void creservation_delete_reply::DeleteComments() {
  if (series_ > 0) {
    frame_.Connection().Execute("DELETE FROM Comments WHERE RecurrRefId = ?", series_);
  } else {
    frame_.Connection().Execute("DELETE FROM Comments WHERE ID = ?", id_);
  }
}

// Heading, the message (text 2 for a reservation, 4 for a comment, 5 when the link names neither
// kind and nothing was deleted), the return link and its caption.
void creservation_delete_reply::ResultPage(int kind) {
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Menu_Color"));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(1));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(kind == kReservation ? 2 : kind == kComment ? 4 : 5));
  frame_.Blocks.Next();
  ReturnLink();
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(3));
}

// Back to the calendar view (yaxis given) or to the list page the link came from.
void creservation_delete_reply::ReturnLink() {
  const std::string yaxis = Trimmed(Frame::RequestValue("yaxis"));
  if (!yaxis.empty()) {
    frame_.Blocks.Next();
    const std::pair<const char*, const char*> values[] = {
        {"yaxis=", "yaxis"},      {"&Details=", "Details"},           {"&navmonth=", "navmonth"},
        {"&navyear=", "navyear"}, {"&calendardate=", "calendardate"}, {"&dropdownboxmonth=", "DropDownBoxMonth"}};
    for (const auto& [name, request_name] : values) {
      frame_.Out.Text(name);
      frame_.Out.Url(Trimmed(Frame::RequestValue(request_name)));
    }
    frame_.Blocks.Next();
    frame_.Blocks.SkipTo("back link end");
    return;
  }
  frame_.Blocks.SkipTo("list link");
  for (std::string_view name : {"orderby", "intPage", "SearchFor", "SearchWhere"}) {
    frame_.Blocks.Next();
    frame_.Out.Url(Trimmed(Frame::RequestValue(name)));
  }
  frame_.Blocks.Next();
}

}  // namespace pelko
