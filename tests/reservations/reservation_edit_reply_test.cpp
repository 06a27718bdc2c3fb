// tests/reservations/reservation_edit_reply_test.cpp: reservation_edit_reply.asp in-process.
//
// The guard, the change right and the offered values, the stored row and its change list, the
// re-queueing rule (a fresh stamp only when the moved reservation newly meets one at or ahead of
// its place), the promotion with its deadline and mail, the hand-over of a waiting reservation,
// the comment path and the result section. Marker template.
#include <chrono>
#include <string>
#include <thread>

#include "platform/vb/dates.h"
#include "reservation_fixture.h"

namespace reservations_test {
namespace {

// The result section's first block (after the menu).
constexpr int kResult = 199;

// The parts are text, not numbers, because a form posts them as text; tests also put words such as
// "Tag" here to stand for a part that was not chosen. Parts left out of a braced value become
// empty strings.
struct Period {
  std::string day, month, year, hour, minute;
};

// Each request starts from Post, a complete and acceptable edit, and a test then overwrites just
// the fields it is about with Set or SetPeriod. A refusal can therefore be traced to the field
// that was changed. Expected state is read back from the tables, the session or the output blocks.
class ReservationEditReply : public ReservationSite {
 protected:
  void SetUp() override {
    ReservationSite::SetUp();
    // A second item beside D-EABC, so that a test can move a reservation to another item. The form
    // posts an item as sign and type together, "D-EFGH; PA28", so the type here has to match what
    // the tests post.
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EFGH', 'PA28', 'boss')");
    // Several of these texts, such as "to", "Bad period", "Back" and "Comment changed", are
    // expected word for word between the output blocks below, so a change here has to be repeated
    // there.
    SetTexts({"Changed", "Reservation changed", "Told", "to", "Bad period", "Back", "Comment changed"},
             "reservation_edit_reply");
  }

  // A post of the edit form: the reservation `id` for "Doe, Jane" on D-EABC, 14 May 2030 10:00 to 12:00.
  // D-EFGH takes one booking at a time (its seats are the limit of its bookings); gives a booking of
  // member's on 14 May 2030 on another item.
  long long OneBookingAtATimeOnDefgh() {
    // Both updates are needed: this one names the column that holds the limit, the next one sets
    // that column to 1 for D-EFGH.
    site_.Execute("UPDATE Pages SET item_add = 'Seats' WHERE Mark = 'MaxNrRes'");
    site_.Execute("UPDATE Aircrafts SET Seats = '1' WHERE Sign = 'D-EFGH'");
    // No item is passed, so the booking lands on D-EABC, which is what the limit tests expect to
    // find again after a refused move.
    return AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  }
  // The edit of booking `id` posted with D-EFGH chosen.
  PageRequest MovedToDefgh(long long id) {
    PageRequest request = Post(id);
    Set(request, "Sign", "D-EFGH; PA28");
    return request;
  }

  // The parameters `user` and `name` say who is signed in. The posted Reservation_Name stays "Doe,
  // Jane" whatever is passed, so a test that wants another person in the booking has to Set that
  // field.
  PageRequest Post(long long id, const std::string& user = "member", const std::string& name = "Doe, Jane") {
    PageRequest request = Signed("reservation_edit_reply", user, name);
    // The guard accepts a post that comes from the edit page. Tests of the hidden field have to
    // clear this header first, because a referer from another page is refused even when the field
    // is right.
    request.headers = {{"Referer", "http://club.test/reservation_edit.asp?ID=" + std::to_string(id)}};
    // The last five fields carry the state of the list the member came from. Their values differ
    // from one another so that the rejection listing can be checked for each: it repeats "Sign",
    // "2" and "1" in its way back.
    request.form = {{"ID", std::to_string(id)},
                    {"Reservation_Name", "Doe, Jane"},
                    {"Event", "Flight"},
                    {"Sign", "D-EABC; C172"},
                    {"Notes", ""},
                    {"type", "1"},
                    {"orderby", "Sign"},
                    {"page", "2"},
                    {"SearchFor", ""},
                    {"SearchWhere", ""}};
    // The date and time fields are not in the list above; Set finds no such names yet and appends
    // them.
    SetPeriod(request, {"14", "5", "2030", "10", "0"}, {"14", "5", "2030", "12", "0"});
    return request;
  }

  // Overwrites the first field of that name in place, keeping the field order, and appends only
  // when there is none. Setting a field twice therefore replaces its value instead of posting the
  // name twice. Names are compared exactly, including case.
  static void Set(PageRequest& request, const std::string& name, const std::string& value) {
    for (auto& [key, current] : request.form) {
      if (key == name) {
        current = value;
        return;
      }
    }
    request.form.emplace_back(name, value);
  }

  // Fills ten fields, five for each end of the period, with names built from a prefix and a
  // suffix, such as Date_Day_Start and Time_Minute_End. Values go in unchecked, so impossible
  // dates and plain words can be posted.
  static void SetPeriod(PageRequest& request, const Period& start, const Period& end) {
    // std::pair deduces const char* for both suffixes. That gives the two elements one common
    // type, which the braced list needs, although the literals differ in length.
    for (const auto& [suffix, p] : {std::pair{"Start", start}, std::pair{"End", end}}) {
      Set(request, std::string("Date_Day_") + suffix, p.day);
      Set(request, std::string("Date_Month_") + suffix, p.month);
      Set(request, std::string("Date_Year_") + suffix, p.year);
      Set(request, std::string("Time_Hour_") + suffix, p.hour);
      Set(request, std::string("Time_Minute_") + suffix, p.minute);
    }
  }

  // Queue columns as the recomputation would leave them for the rows set up by a test.
  void Place(long long id, int queue_nr, double qtimer) {
    // A lower QTimer stands ahead in the queue, and QueueNr 1 is the holder of the slot. The tests
    // write small stamps such as 1, 2 and 5, so a stamp newly given by the page is easy to tell
    // apart.
    site_.Execute("UPDATE Reservations SET QueueNr = ?, QTimer = ? WHERE ID = ?", queue_nr, qtimer, id);
  }
};

// The third row shows which source wins: a wrong referer is refused although the hidden field is
// correct, so the field counts only when there is no referer. The fourth row passes the guard and
// fails on the right alone, since its group has "SU" but no "V".
TEST_F(ReservationEditReply, GuardTokenAndRight) {
  site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem2) VALUES ('Blind', 'SU')");
  AddUser("blind", "Bee", "Bo", "Blind");
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  struct Row {
    const char* name;
    const char* user;
    const char* referer;
    const char* field;
    bool stored;
  } const rows[] = {
      {"the form's referer", "member", "http://club.test/reservation_edit.asp?ID=1", "", true},
      {"the hidden field alone", "member", "", "reservation_edit.asp_x", true},
      {"another page's referer", "member", "http://club.test/reservation_add.asp", "reservation_edit.asp_x", false},
      {"no V on menu item 2", "blind", "http://club.test/reservation_edit.asp", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one reservation; without this reset, the text stored by an accepted row would
    // still be there when a refused row is checked.
    site_.Execute("UPDATE Reservations SET Notes = '' WHERE ID = ?", id);
    PageRequest request = Post(id, row.user);
    request.headers.clear();
    // An empty string in the table means that the header or field is left out altogether, not that
    // it is sent empty.
    if (*row.referer != '\0') request.headers = {{"Referer", row.referer}};
    if (*row.field != '\0') Set(request, "http_referer", row.field);
    Set(request, "Notes", "changed");
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Column("Reservations", id, "Notes"), row.stored ? "changed" : "");
  }
}

// The reservations separate the two ways of owning one: `own` has the member's login under a
// stranger's name, `named` has another login under the member's name, and `others` has neither.
// The event and the item are both disabled for the Member group, so the form does not offer them
// to this member.
TEST_F(ReservationEditReply, ChangeRightOfferedValuesAndMissingRows) {
  site_.Execute("INSERT INTO Events (Event, Color, Disabled, Login_Id) VALUES ('Members only', '', 'Member', 'boss')");
  site_.Execute("INSERT INTO Aircrafts (Sign, Type, Disabled, Login_Id) VALUES ('D-HIDE', 'X', 'Member', 'boss')");
  const long long own = AddReservation("member", "Somebody", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  const long long named = AddReservation("boss", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  const long long others = AddReservation("other", "Roe, Rick", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  const long long hidden =
      AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "D-HIDE");
  // With this, `hidden` holds an event and an item that are both withheld from the group, so its
  // row tests the exception for stored values on both at once.
  site_.Execute("UPDATE Reservations SET Event = 'Members only' WHERE ID = ?", hidden);
  struct Row {
    const char* name;
    std::string id;
    std::string field, value;
    std::string redirect;
  } const rows[] = {
      {"own by login id", std::to_string(own), "Notes", "x", ""},
      {"made for the member's name", std::to_string(named), "Notes", "x", ""},
      {"another's without U", std::to_string(others), "Notes", "x", "view_denied.asp"},
      {"no such row", "9999", "Notes", "x", "record_not_found.asp?what=reservation"},
      {"an ID that is no number", "12; DROP", "Notes", "x", "record_not_found.asp?what=reservation"},
      {"an event the group may not book", std::to_string(own), "Event", "Members only", "view_denied.asp"},
      {"an item the group may not book", std::to_string(own), "Sign", "D-HIDE; X", "view_denied.asp"},
      {"an item that does not exist", std::to_string(own), "Sign", "D-NONE; X", "view_denied.asp"},
      {"stored event and item kept although not offered", std::to_string(hidden), "Sign", "D-HIDE; X", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The ID is set afterwards as text because one row posts something that is not a number. Such
    // an ID has to end like a missing row, in a redirect and not in a page error.
    PageRequest request = Post(0);
    Set(request, "ID", row.id);
    // Post fills in "Flight"; the stored event has to be posted back here, or the row would test a
    // changed event instead of a kept one.
    if (row.id == std::to_string(hidden)) Set(request, "Event", "Members only");
    Set(request, row.field, row.value);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
  }
  // The refused post left the column as it was created. Column gives a database null as the text
  // "null", which differs from the empty string of emptied notes.
  EXPECT_EQ(Column("Reservations", others, "Notes"), "null");
}

// With names chosen from the list, the person must be one the edit form offers this member (a
// real user, and only the own name without "S" on the users' item) or the stored one, spelt as
// the list spells it.
TEST_F(ReservationEditReply, PersonIsOneTheFormOffersOrTheStoredOne) {
  // This setting switches on the choice of names from the list; the other tests leave it alone.
  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  // The rows below work on this one reservation without a reset, so their order matters:
  // "Somebody" is no user's name and is accepted only while it is still the stored one, hence it
  // comes first.
  const long long id = AddReservation("member", "Somebody", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  struct Row {
    const char* users_right;
    const char* person;
    const char* redirect;
  } const rows[] = {
      {"V", "Somebody", ""},                    // the stored name
      {"V", "Doe, Jane", ""},                   // the member's own
      {"V", "Roe, Rick", "view_denied.asp"},    // another's, without it
      {"VS", "Roe, Rick", ""},                  // another's, with the full view
      {"VS", "ROE, RICK", "view_denied.asp"},   // not as the list spells it
      {"VS", "Nobody, No", "view_denied.asp"},  // nobody's name
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.users_right) + " " + row.person);
    // The right is rewritten before each post, so the same member is tried without and with "S" on
    // the users' item.
    site_.Execute("UPDATE Group_Rights SET Menuitem6 = ? WHERE UserGroup = 'Member'", row.users_right);
    PageRequest request = Post(id);
    Set(request, "Reservation_Name", row.person);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
  }
}

TEST_F(ReservationEditReply, StoresTheRowAndListsTheChanges) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");  // a row's mail needs its sender
  site_.Execute("UPDATE Mail_Settings SET Menuitem2 = 'U'");
  site_.Execute(
      "UPDATE Mail_Configuration SET AddTo = 'office@club.test', Subject = 'Changed %reservation_id', Body = 'Lines:' "
      "WHERE MenuItemNumber = 2 AND SMTPHostNumber = 1");
  site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Training', '#FF0000', 'boss')");
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  // A second booking of the same member that still carries the mark "new" from an earlier change.
  // The edit of the first booking is expected to clear it here too, not just on the row being
  // edited.
  const long long earlier = AddReservation("member", "Doe, Jane", "2030-06-01 10:00:00", "2030-06-01 12:00:00");
  site_.Execute("UPDATE Reservations SET rfo1 = 'new' WHERE ID = ?", earlier);
  PageRequest request = Post(id);
  // The blanks around the event and the notes have to be trimmed before storing, while "#:#" and
  // the entities inside the notes have to survive unchanged.
  Set(request, "Event", " Training ");
  Set(request, "Notes", "  it's #:# &lt;b&gt; ");
  // Two edge cases in one period. A start at 0:00 is stored as 00:05:00. An end whose date parts
  // are words takes the day of the start, so 13:30 becomes 14/5/2030 13:30:00.
  SetPeriod(request, {"14", "5", "2030", "0", "0"}, {"Tag", "Monat", "Jahr"});
  Set(request, "Date_Day_End", "Tag");
  Set(request, "Date_Month_End", "Monat");
  Set(request, "Date_Year_End", "Jahr");
  // The three-part end period above left the hour and the minute empty, so they are given here.
  Set(request, "Time_Hour_End", "13");
  Set(request, "Time_Minute_End", "30");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(Column("Reservations", id, "Event"), "Training");
  EXPECT_EQ(Column("Reservations", id, "Notes"), "it's #:# &lt;b&gt;");
  EXPECT_EQ(Column("Reservations", id, "Date_Start"), "14/5/2030 00:05:00");
  EXPECT_EQ(Column("Reservations", id, "Date_End"), "14/5/2030 13:30:00");
  EXPECT_EQ(Column("Reservations", id, "Login_Id"), "member");
  EXPECT_EQ(Column("Reservations", id, "rfo1"), "null");
  EXPECT_EQ(Column("Reservations", earlier, "rfo1"), "null");
  const std::string change = run.session.Get("Change").ToText();
  // Each change is one line ended by a newline, so counting newlines counts changes; a fifth would
  // mean that an untouched field was listed.
  EXPECT_EQ(std::count(change.begin(), change.end(), '\n'), 4);  // start, end, event, the notes filled in
  EXPECT_NE(change.find(" -> it's #:# &lt;b&gt;\n"), std::string::npos);
  EXPECT_NE(change.find("Flight -> Training\n"), std::string::npos);
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "abandon");
  EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");
  EXPECT_EQ(Rows("Mailqueue"), 1);
  {
    db::Connection connection = site_.Connect();
    db::Recordset mail = connection.Execute("SELECT Subject FROM Mailqueue");
    EXPECT_EQ(mail.Field("Subject").ToText(), "Changed " + std::to_string(id));  // the notice names its booking
    mail.Close();
    connection.Close();
  }

  // Posted again unchanged: nothing to list, no mail.
  const PageRun again = RunPage(site_, request);
  ASSERT_FALSE(again.failed()) << again.error;
  // The request still holds the padded event and the 0:00 start. An empty list therefore shows
  // that the comparison is made on the trimmed and adjusted values, not on the raw posted text.
  EXPECT_EQ(again.session.Get("Change").ToText(), "");
  EXPECT_EQ(Rows("Mailqueue"), 1);
}

// The edited reservation always starts with stamp 2. Against a holder with stamp 1 it waits at
// 11:00 to 12:00; against one with stamp 5 it has its own slot at 14:00 to 16:00. The last row
// fixes the boundary: a new start at 12:00, exactly where the other booking ends, already counts
// as meeting it. Changing the item gives a fresh stamp even though D-EFGH is empty.
TEST_F(ReservationEditReply, RequeueingRule) {
  struct Row {
    const char* name;
    double holder_stamp;                     // the other member's reservation on D-EABC, 14 May 10:00-12:00
    std::string start_hour, end_hour, sign;  // the edited reservation's new period and item
    bool fresh_stamp;
    // The "#" stands for the ID of the edited reservation, which is known only after the row is
    // inserted. An empty value means that the page shows its result without sending the member on.
    std::string redirect;
  } const rows[] = {
      {"notes only, waiting behind the holder", 1.0, "11", "12", "D-EABC; C172", false,
       "reservation_check_date.asp?res_id=(#)&add_or_change=edit"},
      {"holding its slot, moved onto a later booking", 5.0, "11", "13", "D-EABC; C172", true,
       "reservation_check_date.asp?res_id=(#)&add_or_change=edit"},
      {"moved to another item", 1.0, "11", "12", "D-EFGH; PA28", true, ""},
      {"shrunk on its item", 5.0, "15", "16", "D-EABC; C172", false, ""},
      {"grown to start where the later booking ends", 5.0, "12", "15", "D-EABC; C172", true,
       "reservation_check_date.asp?res_id=(#)&add_or_change=edit"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("DELETE FROM Reservations");
    const long long holder = AddReservation("other", "Roe, Rick", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
    // A holder stamp below the edited row's 2.0 means that the edited reservation came later. This
    // one flag then picks its old period and its queue number.
    const bool waits = row.holder_stamp < 2.0;
    const long long edited =
        AddReservation("member", "Doe, Jane", waits ? "2030-05-14 11:00:00" : "2030-05-14 14:00:00",
                       waits ? "2030-05-14 12:00:00" : "2030-05-14 16:00:00");
    Place(holder, 1, row.holder_stamp);
    Place(edited, waits ? 2 : 1, 2.0);
    PageRequest request = Post(edited);
    SetPeriod(request, {"14", "5", "2030", row.start_hour, "0"}, {"14", "5", "2030", row.end_hour, "0"});
    Set(request, "Sign", row.sign);
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    std::string redirect = row.redirect;
    if (const std::size_t at = redirect.find('#'); at != std::string::npos)
      redirect.replace(at, 1, std::to_string(edited));
    EXPECT_EQ(run.redirect, redirect);
    // Column gives the stamp as text, so the untouched 2.0 reads "2" and anything else is a fresh
    // stamp.
    EXPECT_EQ(Column("Reservations", edited, "QTimer") != "2", row.fresh_stamp);
    // The mark and the redirect go together: a reservation sent to the date check is marked "new",
    // any other has no mark.
    EXPECT_EQ(Column("Reservations", edited, "rfo1"), redirect.empty() ? "null" : "new");
  }
}

// Moving the holder to the next day frees the slot, so the reservation behind it goes from place 2
// to place 1. Both runs differ only in the name on the waiting reservation: for "Roe, Rick" a
// deadline is set and a mail queued, while for "Doe, Jane", the name of the member making the
// change, the place moves up without either.
TEST_F(ReservationEditReply, PromotesTheNextWaitingReservation) {
  // The clock stands at 1 May 2030, 09:00. With the waiting time of 24 hours set below, the
  // deadline must be exactly 2/5/2030 09:00:00. The clock is declared before the override that
  // uses it, so it is destroyed after it.
  vb::FixedClock clock(vb::DateAdd("h", 9, vb::DateSerial(2030, 5, 1)));
  vb::ScopedClockOverride fixed(clock);
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");  // a row's mail needs its sender
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 2");
  site_.Execute(
      "UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 24, Subject = 'Confirm %reservation_id', "
      "Email = 1, Sms = 0, CCTo = 'office@club.test'");
  for (const char* waiting_name : {"Roe, Rick", "Doe, Jane"}) {
    SCOPED_TRACE(waiting_name);
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("DELETE FROM Mailqueue");
    const long long holder = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
    // The login is "other" in both runs, so it is the name that decides about the confirmation.
    const long long waiting = AddReservation("other", waiting_name, "2030-05-14 11:00:00", "2030-05-14 12:00:00");
    Place(holder, 1, 1.0);
    Place(waiting, 2, 2.0);
    PageRequest request = Post(holder);
    SetPeriod(request, {"15", "5", "2030", "10", "0"}, {"15", "5", "2030", "12", "0"});
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(Column("Reservations", waiting, "QueueNr"), "1");
    EXPECT_EQ(run.session.Get("ReservationId").ToText(), "");
    const bool promoted = std::string(waiting_name) != "Doe, Jane";
    EXPECT_EQ(Column("Reservations", waiting, "Confirm_Until"), promoted ? "2/5/2030 09:00:00" : "null");
    EXPECT_EQ(Rows("Mailqueue") > 0, promoted);
    if (!promoted) continue;
    db::Connection connection = site_.Connect();
    db::Recordset queued = connection.Execute("SELECT AddTo, CCTo, Subject FROM Mailqueue");
    EXPECT_EQ(queued.Field("AddTo").ToText(), "other@club.test");
    EXPECT_EQ(queued.Field("CCTo").ToText(), "office@club.test");
    // The placeholder in the subject is replaced by the ID of the waiting reservation, not of the
    // edited one, and the same ID is appended once more between markers.
    EXPECT_EQ(queued.Field("Subject").ToText(),
              "Confirm " + std::to_string(waiting) + " (Id: \xC2\xAC#" + std::to_string(waiting) + "\xC2\xAC#)");
    queued.Close();
  }
}

TEST_F(ReservationEditReply, ItemLimitRefusesAndStoresNothing) {
  const long long id = OneBookingAtATimeOnDefgh();
  PageRequest request = MovedToDefgh(id);
  // The item holds none: the move is accepted; the edited row itself does not count against it.
  PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  // Six days after the first booking, so the two do not overlap; the refusal comes from the number
  // of bookings on the item alone.
  const long long second = AddReservation("member", "Doe, Jane", "2030-05-20 10:00:00", "2030-05-20 12:00:00");
  request = MovedToDefgh(second);
  run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "reservation_check_date.asp?restriction=maxres&sign=D%2DEFGH&resnr=1");
  EXPECT_EQ(Column("Reservations", second, "Sign"), "D-EABC");
}

// The limits are read inside the write transaction: a move that waits for another writer sees
// what that writer stored. Here the item is filled while the move waits for the write lock.
TEST_F(ReservationEditReply, ItemLimitCheckedInsideTheWrite) {
  const long long id = OneBookingAtATimeOnDefgh();
  PageRequest request = MovedToDefgh(id);
  db::Connection other = site_.Connect();
  // Declared outside the block because the thread writes into it through a reference; it is read
  // only after the join.
  PageRun run;
  {
    // Opened before the thread starts, so the page cannot finish its own write before the item is
    // filled.
    db::Transaction filling = other.BeginTransaction();
    std::thread move([&] { run = RunPage(site_, request); });
    // Gives the page time to reach the lock. If the thread is slower than this, the move starts
    // after the commit and is refused all the same, so a slow machine makes the test weaker but
    // does not make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The inserted booking is on another day than the one being moved, so the limit and not an
    // overlap refuses the move.
    other.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, QTimer, QueueNr, "
        "QueueRefId) VALUES ('other', 'Roe, Rick', '2030-06-01 10:00:00', '2030-06-01 12:00:00', 'D-EFGH', 'Flight', "
        "1, 1, 0)");
    // The commit has to come before the join: the page waits for this transaction, and joining
    // first would leave each side waiting for the other.
    filling.Commit();
    move.join();
  }
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "reservation_check_date.asp?restriction=maxres&sign=D%2DEFGH&resnr=1");
  EXPECT_EQ(Column("Reservations", id, "Sign"), "D-EABC");
}

TEST_F(ReservationEditReply, CommentPathAndRejectedPeriod) {
  // The ID posted below is one from Comments, not from Reservations, and the fields that only a
  // reservation has are posted empty.
  const long long comment = AddComment("member", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "old");
  PageRequest request = Post(comment);
  Set(request, "Sign", "");
  Set(request, "Reservation_Name", "");
  Set(request, "Event", "");
  Set(request, "Notes", "Hangar closed");
  request.headers.clear();
  Set(request, "http_referer", "reservation_edit.asp_x");
  PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Column("Comments", comment, "Notes"), "Hangar closed");
  EXPECT_NE(run.output.find(Block(kResult + 1) + "2" + Block(kResult + 2) + "Comment changed"), std::string::npos);

  // An end before the start: the rejection listing with the way back, nothing stored.
  Set(request, "Notes", "never");
  // 31 February is no real date, yet it has to come back as posted, "31" and "February", and not
  // rolled over into March. The listing does format the parts: month 5 becomes "May", and hour 9
  // and minute 5 become "09" and "05".
  SetPeriod(request, {"14", "5", "2030", "9", "5"}, {"31", "2", "2030", "8", "0"});
  run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Column("Comments", comment, "Notes"), "Hangar closed");
  // The comparison is exact over the whole slice and ends with block 32, so it also proves that
  // none of the detail rows of an accepted change follow the rejection.
  EXPECT_EQ(Slice(run.output, kResult + 7, kResult + 63),
            Blocks(kResult + 7, kResult + 8) + "FF" + Block(kResult + 9) + "2" + Block(kResult + 10) + "14" +
                Block(kResult + 11) + "May" + Block(kResult + 12) + "2030" + Block(kResult + 13) + "09" +
                Block(kResult + 14) + "05" + Block(kResult + 15) + "to" + Block(kResult + 16) + "31" +
                Block(kResult + 17) + "February" + Block(kResult + 18) + "2030" + Block(kResult + 19) + "08" +
                Block(kResult + 20) + "00" + Block(kResult + 21) + "Bad period" + Block(kResult + 22) +
                std::to_string(comment) + Block(kResult + 23) + "Sign" + Block(kResult + 24) + "2" +
                Block(kResult + 25) + Block(kResult + 26) + Block(kResult + 27) + "1" + Block(kResult + 28) + "FF" +
                Block(kResult + 29) + "2" + Block(kResult + 30) + "Back" + Blocks(kResult + 31, kResult + 32));
}

TEST_F(ReservationEditReply, ResultRowsShowThePostedValues) {
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  PageRequest request = Post(id);
  // The notes are shown trimmed and escaped: the tags and the apostrophe come out as entities, so
  // they appear as text and do not act as markup.
  Set(request, "Notes", " <b>it's</b> ");
  SetPeriod(request, {"14", "5", "2030", "7", "5"}, {"14", "5", "2030", "12", "0"});
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string details = Slice(run.output, kResult + 32, kResult + 63);
  // Everything before block 49 is compared exactly. If that block were missing, find would give
  // npos and substr the whole rest, so the comparison would fail instead of the test breaking off.
  EXPECT_EQ(details.substr(0, details.find(Block(kResult + 49))),
            Block(kResult + 32) + Block(kResult + 33) + "FF" + Block(kResult + 34) + "2" + Block(kResult + 35) +
                Block(kResult + 36) + "Doe, Jane" + Block(kResult + 37) + Block(kResult + 38) + "14" +
                Block(kResult + 39) + "May" + Block(kResult + 40) + "2030" + Block(kResult + 41) + "07" +
                Block(kResult + 42) + "05" + Block(kResult + 43) + "to" + Block(kResult + 44) + "14" +
                Block(kResult + 45) + "May" + Block(kResult + 46) + "2030" + Block(kResult + 47) + "12" +
                Block(kResult + 48) + "00");
  // The remaining rows are searched for as joined pieces, so a value in the wrong place fails even
  // when it appears elsewhere in the output.
  EXPECT_NE(details.find(Block(kResult + 50) + Block(kResult + 51) + "#007000" + Block(kResult + 52) + "Flight" +
                         Block(kResult + 53) + Block(kResult + 54) + "#000000" + Block(kResult + 55) + "D-EABC; C172" +
                         Block(kResult + 56) + Block(kResult + 57) + "&lt;b&gt;it&#39;s&lt;/b&gt;" +
                         Block(kResult + 58)),
            std::string::npos);
  EXPECT_NE(details.find(Block(kResult + 60) + std::to_string(id) + Block(kResult + 61) + Block(kResult + 62)),
            std::string::npos);
}

}  // namespace
}  // namespace reservations_test
