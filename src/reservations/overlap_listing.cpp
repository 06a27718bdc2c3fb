// src/reservations/overlap_listing.cpp: the rows of the overlap listing.
#include "reservations/overlap_listing.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/booking_queue.h"
#include "reservations/event_colour.h"
#include "reservations/person_names.h"

namespace pelko::reservations {
namespace {

// Writes the table rows of the reservations that overlap a period, filling the gaps between the
// blocks of a page template. Write runs one query and gives each row its own cursor, which moves
// forward block by block as the cells are put out. It leaves the person to PersonCell, which looks
// the user up and has UserLink open the link. The cursor steps and the template's blocks have to
// agree, so a step or cell added, dropped or moved here needs the same change in the template.
constexpr int kMostIndent = 10;
// Page texts of the check page.
constexpr int kTextFoundByLogin = 8;
constexpr int kTextHiddenPerson = 24;

// The indent of a queue position: one space per position, at most ten; none below 1.
long long QueueIndent(const vb::Variant& queue_nr) {
  // A value that is not a number counts as position 0 and gets no indent. Position 3 gives three
  // spaces, 25 gives ten and -2 gives none.
  const long long position = queue_nr.IsNumber() ? static_cast<long long>(vb::CDbl(queue_nr)) : 0;
  return std::clamp<long long>(position, 0, kMostIndent);
}

}  // namespace

void OverlapListing::Write(const std::string& sign, vb::DateTime start, vb::DateTime end, long long marked_id,
                           const BlockCursor& at) {
  db::Connection& connection = frame_.Connection();
  const SqlCondition overlap = OverlapCondition(start, end);
  // The sign goes first because its placeholder stands before those of the overlap condition.
  std::vector<vb::Variant> parameters{vb::Variant(sign)};
  parameters.insert(parameters.end(), overlap.parameters.begin(), overlap.parameters.end());
  db::Recordset rows =
      connection.ExecuteWith("SELECT * FROM Reservations WHERE Sign = ? AND " + overlap.text + " ORDER BY QTimer",
                             parameters);

  // Asked once, as the answer holds for the whole list; only without this right is each row tested
  // for its owner.
  const bool sees_all = frame_.RightHolds(menu_items::kReservations, "S");
  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup font_size = frame_.Setting("Font_Size");
  for (; !rows.Eof(); rows.MoveNext()) {
    BlockCursor row = at.Pass();
    // Opens a cell's font: three cursor steps with the font and its size written between them. It
    // captures the row's cursor by reference, so each call moves the row itself forward.
    const auto font_run = [&] {
      row.Next();
      frame_.Out.Markup(font);
      row.Next();
      frame_.Out.Markup(font_size);
      row.Next();
    };
    row.Next();
    const vb::Variant event = rows.Field("Event");
    // Trimmed for the lookup only; the event cell further down writes the event as stored. The
    // lookup runs its query again for every row, even when events repeat.
    const std::string event_colour = EventColourOrBlack(connection, TrimBlanks(event.ToText()));
    row.Next();
    const std::string period =
        TrimBlanks(rows.Field("Date_Start").ToText()) + " - " + TrimBlanks(rows.Field("Date_End").ToText());
    row.Next();
    const vb::Variant queue_nr = rows.Field("QueueNr");
    font_run();
    for (long long space = 0; space < QueueIndent(queue_nr); ++space) frame_.Out.Markup("&nbsp;");
    const vb::Variant name = rows.Field("Reservation_Name");
    const vb::Variant login_id = rows.Field("Login_Id");
    // The indent is already written at this point, so a row whose person is hidden still shows its
    // place in the queue.
    if (sees_all || frame_.IsOwnRow(login_id, name)) {
      PersonCell(name, login_id);
    } else {
      frame_.Out.Markup(frame_.Text(kTextHiddenPerson));
    }

    const std::string row_sign = TrimBlanks(rows.Field("Sign").ToText());
    font_run();
    frame_.Out.Text(DropDownColour(connection, "sign", vb::Variant(row_sign)));
    row.Next();
    frame_.Out.Text(row_sign);

    font_run();
    frame_.Out.Text(period);

    font_run();
    frame_.Out.Text(event_colour);
    row.Next();
    frame_.Out.Text(event);

    font_run();
    // The ID is compared as decimal text. Both branches must leave the cursor before the same
    // block, because the steps after them are shared: one passes through the mark, the other skips
    // it.
    if (TrimBlanks(rows.Field("ID").ToText()) == std::to_string(marked_id)) {
      row.Next();  // the mark of the examined reservation
    } else {
      row.SkipTo("queue number");
    }
    row.Next();
    frame_.Out.Text(queue_nr);
    row.Next();
    frame_.Out.Text(rows.Field("Update_Date"));
    row.Next();
  }
  rows.Close();
}

// The name is tried first, so the login id matters only when no user is found by that name, for
// instance after a renaming. The cell then shows the stored name, followed in brackets by a link
// to the user the login id leads to.
void OverlapListing::PersonCell(const vb::Variant& name, const vb::Variant& login_id) {
  db::Connection& connection = frame_.Connection();
  const std::string trimmed_name = TrimBlanks(name.ToText());
  if (const std::optional<long long> user = UserIdByDisplayName(connection, trimmed_name)) {
    UserLink(vb::Variant(*user), trimmed_name);
    // Closes what UserLink left open, the font before the link because it was opened inside it.
    frame_.Out.Markup("</font></a>");
    return;
  }
  if (const std::optional<UserRecord> user = UserByLoginId(connection, TrimBlanks(login_id.ToText()))) {
    frame_.Out.Text(trimmed_name);
    frame_.Out.Markup(" (");
    frame_.Out.Markup(frame_.Text(kTextFoundByLogin));
    UserLink(vb::Variant(user->id), user->full_name);
    // The last bracket closes the one written before the page text.
    frame_.Out.Markup("</font></a>)");
    return;
  }
  frame_.Out.Markup("Reservator not found");
}

// The link that opens a user's record: <a href="user_edit.asp?ID=id"> and the text in the skin's
// font (closed by the caller).
void OverlapListing::UserLink(const vb::Variant& user_id, const std::string& text) {
  frame_.Out.Markup("<a href=\"user_edit.asp?ID=");
  frame_.Out.Url(user_id);
  frame_.Out.Markup("\"><font face=\"");
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Out.Markup("\" size=\"");
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.Out.Markup("\">");
  frame_.Out.Text(text);
}

}  // namespace pelko::reservations
