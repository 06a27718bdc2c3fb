// tests/events/event_stores_test.cpp: event_edit_reply.asp and event_delete_reply.asp, in-process.
//
// The update accepts the post of the edit form only with its token, for the owner or a group
// holding "S" and "U"; it refuses an empty or taken name and a colour no value list offers, keeps
// a stored colour or group list that the post repeats in another spelling, carries a new name into
// the event's future reservations and lists the changes for the notification. The deletion checks
// the delete right or ownership and deletes the event with its future reservations.
#include <gtest/gtest.h>

#include "events_fixture.h"

namespace events_test {
namespace {

// The ID in this address need not match the posted one: the same Referer is accepted below for
// events with different IDs.
const std::string kEditForm = "http://club.test/event_edit.asp?ID=1";
constexpr int kRefusal = 192;  // first block of the update's refusal box

// EventDelete derives from this fixture for the reservation helpers and the rights; the update
// tests do not run again there, since a derived fixture inherits no tests.
class EventStores : public EventSite {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it deletes every DropDownValues row with a colour, so the
    // two options inserted below would be lost if it ran after them.
    EventSite::SetUp();
    SetEventRights("", "VSUD");
    // Red and green are the only colours on offer. The values are whole option elements with "@:@"
    // and "¬:¬" in the place of the angle brackets, so the page has to find the colour inside the
    // markup. "#123456" and "#ABCDEF" are left out on purpose of these rows, as the tests need
    // colours that no value offers.
    site_.Execute(
        "INSERT INTO DropDownValues (COLOR) VALUES "
        "('@:@option value=\"#FF0000\"¬:¬Red@:@/option¬:¬'), ('@:@option value=\"#00FF00\"¬:¬Green@:@/option¬:¬')");
    // The blank in the name matters: the form posts "Club Members" while the event stores
    // "ClubMembers".
    site_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES ('Club Members')");
    SetTexts("event_edit_reply",
             {"Saved", "Event no.", "stored", "Not saved", "No name", "Taken", "No such colour", "Back"});
  }

  // The ID is text so that a test can post blanks around it, "1x" or nothing at all. The form is
  // taken by value because the ID is appended to it, and an empty referer sends no Referer header.
  PageRun Update(const std::string& id, host::NameValueList form, const std::string& referer = kEditForm) {
    PageRequest request = PageRequest::SignedIn("event_edit_reply", "member");
    form.emplace_back("ID", id);
    request.form = std::move(form);
    if (!referer.empty()) request.headers = {{"Referer", referer}};
    request.blocks = 217;
    return RunPage(site_, request);
  }

  PageRun Update(long long id, host::NameValueList form) { return Update(std::to_string(id), std::move(form)); }

  // Joins name, colour, groups and owner with "|". StoredEvent gives "null" for NULL, so
  // "Trip|||member" proves empty strings in the colour and group columns, not NULL.
  std::string StoredRow(long long id) {
    return StoredEvent(id, "Event") + "|" + StoredEvent(id, "Color") + "|" + StoredEvent(id, "Disabled") + "|" +
           StoredEvent(id, "Login_Id");
  }

  // Start and end are SQLite date modifiers such as "+1 day" or "-1 hour", applied to the present
  // local time, so "future" and "started" hold whenever the test runs.
  void AddReservation(const std::string& event, const std::string& start, const std::string& end) {
    site_.Execute(
        "INSERT INTO Reservations (Event, Date_Start, Date_End) VALUES (?, datetime('now', 'localtime', ?), "
        "datetime('now', 'localtime', ?))",
        event, start, end);
  }

  // Names in the order the reservations were added. One without an event adds an empty name, which
  // shows only as the blank at the end: "Trip Tow " is three rows, "Trip Tow" would be two.
  std::string ReservationEvents() {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT group_concat(Event, ' ') FROM (SELECT Event FROM Reservations ORDER BY ID)")
        .Field(0)
        .ToText();
  }

  bool Exists(long long id) {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT count(*) FROM Events WHERE ID = ?", id).Field(0).LongValue() == 1;
  }

  void SetReferentialIntegrity(bool on) {
    site_.Execute("UPDATE Program_Settings SET Referential_Integrity = ? WHERE Skin_Selected = 1", on ? 1 : 0);
  }
};

// The rows share two events and run in order. Each posts a name made from its own title, so the
// names left at the end tell which row was the last to get through.
TEST_F(EventStores, UpdateTokenRightsAndUnknownEvents) {
  const long long others = AddEvent("Others", "other");
  const long long own = AddEvent("Own", "member");
  struct Row {
    const char* name;
    const char* item4;
    std::string id;
    std::string referer;
    // Empty when the update is accepted.
    const char* redirect;
  } const rows[] = {
      {"others' event with S and U", "VSU", std::to_string(others), kEditForm, ""},
      {"others' event without S", "VU", std::to_string(others), kEditForm, "view_denied.asp"},
      {"others' event without U", "VS", std::to_string(others), kEditForm, "view_denied.asp"},
      {"own event with V alone, ID with blanks", "V", " " + std::to_string(own) + " ", kEditForm, ""},
      {"no V, own event", "SU", std::to_string(own), kEditForm, "view_denied.asp"},
      {"another form's referer", "VSU", std::to_string(own), "http://club.test/event_add.asp", "view_denied.asp"},
      {"ID not a number", "VSU", "1x", kEditForm, "record_not_found.asp?what=event"},
      {"ID empty", "VSU", "", kEditForm, "record_not_found.asp?what=event"},
      {"ID of no row", "VSU", "999", kEditForm, "record_not_found.asp?what=event"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetEventRights("", row.item4);
    // Without this reset the second row would test nothing: the first makes "member" the owner,
    // and an owner needs no "S".
    site_.Execute("UPDATE Events SET Login_Id = 'other' WHERE ID = ?",
                  others);  // an accepted change makes it the writer's
    const PageRun run = Update(row.id, {{"Event", std::string("Changed ") + row.name}}, row.referer);
    ASSERT_FALSE(run.failed()) << run.error;
    // An empty redirect does not prove a stored change, as a refusal box leaves it empty too; the
    // names checked after the loop do.
    EXPECT_EQ(run.redirect, row.redirect);
  }
  // Written by the first row; the two refused posts to this event after it left the name alone.
  EXPECT_EQ(StoredEvent(others, "Event"), "Changed others' event with S and U");
  // Written by the fourth row, so blanks around the ID are cut; the later refused posts for this
  // event changed nothing.
  EXPECT_EQ(StoredEvent(own, "Event"), "Changed own event with V alone, ID with blanks");
}

// An unchanged form keeps a colour and a group list that it repeats in another spelling; a
// changed one stores the colour cut from its option and the groups without blanks.
TEST_F(EventStores, UpdateStoresNameColourGroupsAndTheWriter) {
  // Stored with blanks, small letters and an empty entry in the group list, a spelling that the
  // post below does not repeat exactly.
  const long long id = AddEvent("Trip", "other", " #ff0000 ", "ClubMembers,,Member");
  // Disable_Event_Shown tells the page that the form offered the groups. With it, a missing
  // Disable_Event means that no group is ticked and clears the list; without it the stored list
  // stays, as the administrator's post below shows.
  const host::NameValueList unchanged = {{"Event", "Trip"},
                                         {"Event_Color", "#FF0000"},
                                         {"Disable_Event", "Club Members, Member"},
                                         {"Disable_Event_Shown", "1"}};
  PageRun run = Update(id, unchanged);
  ASSERT_FALSE(run.failed()) << run.error;
  // Only the owner differs from the row as added: colour and groups keep their old spelling to the
  // letter.
  EXPECT_EQ(StoredRow(id), "Trip| #ff0000 |ClubMembers,,Member|member");
  EXPECT_NE(StoredEvent(id, "Update_Date"), "null");

  // Both rows change the same event, so the second starts from the green colour and the
  // "ClubMembers" list of the first and has to clear them. From "x # 00FF00 \">Green" the page
  // takes the part from "#" up to the quote and drops the blanks, giving "#00FF00".
  struct Row {
    const char* name;
    host::NameValueList form;
    const char* stored;
  } const rows[] = {
      {"new values, colour markup cut away",
       {{"Event", " O'Neil <Day> "},
        {"Event_Color", "x # 00FF00 \">Green"},
        {"Disable_Event", "Club Members"},
        {"Disable_Event_Shown", "1"}},
       "O'Neil <Day>|#00FF00|ClubMembers|member"},
      {"no colour, no group ticked",
       {{"Event", "Trip"}, {"Event_Color", " # 1 "}, {"Disable_Event_Shown", "1"}},
       "Trip|||member"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run = Update(id, row.form);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(StoredRow(id), row.stored);
  }
  // A colour that no value offers, and a post below with neither colour nor group fields: both
  // columns must survive.
  site_.Execute("UPDATE Events SET Color = '#123456', Disabled = 'Member' WHERE ID = ?", id);
  // Built by hand because Update sets no session values. The token comes from the http_referer
  // field here instead of a Referer header.
  PageRequest admin = PageRequest::SignedIn("event_edit_reply", "member");
  admin.form = {{"ID", std::to_string(id)}, {"Event", "Trip"}, {"http_referer", "event_edit.asp_x"}};
  admin.session.emplace_back("Admin_ID", vb::Variant(" boss "));
  admin.blocks = 217;
  ASSERT_FALSE(RunPage(site_, admin).failed());
  // The writer is the Admin_ID of the session without its blanks, ahead of the signed-in "member".
  EXPECT_EQ(StoredRow(id), "Trip|#123456|Member|boss");
}

// The event starts with a colour that no value offers, so a refused post that stored anything
// would show in the row. "Tow" is there to be collided with: " tOW " matches it once blanks and
// letter case are ignored.
TEST_F(EventStores, RefusedInputStoresNothing) {
  AddEvent("Tow", "other");
  const long long id = AddEvent("Trip", "member", "#123456");
  struct Row {
    const char* name;
    host::NameValueList form;
    const char* message;
  } const rows[] = {
      {"empty name", {{"Event", "   "}, {"Event_Color", "#FF0000"}}, "No name"},
      {"name of another event, other letter case", {{"Event", " tOW "}}, "Taken"},
      {"colour of no value", {{"Event", "Trip"}, {"Event_Color", "#ABCDEF"}}, "No such colour"},
      {"no colour in the value", {{"Event", "Trip"}, {"Event_Color", "reddish"}}, "No such colour"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Update(id, row.form);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    // The end block is not part of the stretch: 192 to 202 gives blocks 192 to 201. The message
    // stands after 196 and the event's ID after 197.
    EXPECT_EQ(Stretch(run.output, kRefusal, kRefusal + 10), "[192]Maroon[193]Not saved[194]FF[195]2[196]" +
                                                                std::string(row.message) + "[197]" +
                                                                std::to_string(id) + "[198]FF[199]2[200]Back[201]");
    // Block 182 opens the box of a successful update, so a page that showed both boxes would fail
    // here.
    EXPECT_EQ(run.output.find(Block(182)), std::string::npos);
    EXPECT_EQ(StoredRow(id), "Trip|#123456||member");
    // AddEvent sets no Update_Date, so it stays NULL until an update is really stored.
    EXPECT_EQ(StoredEvent(id, "Update_Date"), "null");
  }
  // The event's own name in other letters and its own colour, though no value offers it, pass.
  const PageRun run = Update(id, {{"Event", "TRIP"}, {"Event_Color", "#123456"}});
  EXPECT_EQ(Stretch(run.output, 182, 192), "[182]Maroon[183]Saved[184]FF[185]2[186]Event no.[187]" +
                                               std::to_string(id) + "[188]FF[189]2[190]stored[191]");
  // The check for a taken name must pass over the event itself, or a change of letter case alone
  // would be refused.
  EXPECT_EQ(StoredRow(id), "TRIP|#123456||member");
}

// With referential integrity the event's reservations that start after now (its name in any
// letter case) take the new name; started ones, other events' and all when it is off keep theirs.
TEST_F(EventStores, RenameCarriesTheEventsFutureReservations) {
  const long long id = AddEvent("Trip", "member");
  AddReservation("Trip", "+1 day", "+2 days");
  AddReservation("TRIP", "+3 days", "+4 days");
  // The start decides, not the end: this one is still running until tomorrow but began an hour
  // ago, so it keeps its name.
  AddReservation("Trip", "-1 hour", "+1 day");
  AddReservation("Tow", "+1 day", "+2 days");
  AddReservation("", "+1 day", "+2 days");

  SetReferentialIntegrity(false);
  ASSERT_FALSE(Update(id, {{"Event", "Outing"}}).failed());
  // The event itself is renamed; only its reservations are left behind.
  EXPECT_EQ(ReservationEvents(), "Trip TRIP Trip Tow ");

  SetReferentialIntegrity(true);
  // The first update left the event as "Outing", which no reservation carries; the old name has to
  // come back for the next rename to find any.
  site_.Execute("UPDATE Events SET Event = 'Trip' WHERE ID = ?", id);
  // The apostrophe shows that the new name reaches both tables intact.
  ASSERT_FALSE(Update(id, {{"Event", "Out'ing"}}).failed());
  // The first two reservations follow, whatever their letter case. The started "Trip", "Tow" and
  // the one without an event stay.
  EXPECT_EQ(ReservationEvents(), "Out'ing Out'ing Trip Tow ");

  // Reservations whose name another event shares cannot be told apart: they stay.
  AddEvent("OUT'ING", "other");
  site_.Execute("UPDATE Events SET Event = 'Out''ing' WHERE ID = ?", id);
  ASSERT_FALSE(Update(id, {{"Event", "Later"}}).failed());
  EXPECT_EQ(ReservationEvents(), "Out'ing Out'ing Trip Tow ");
}

TEST_F(EventStores, ChangeListOfAnUpdate) {
  // Mail has to be switched on, and "U" set for menu item 4 below, for an update to prepare a
  // notification.
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
  site_.Execute("UPDATE Mail_Settings SET Menuitem4 = 'U'");
  const long long id = AddEvent("Trip", "member", "#FF0000", "Member");
  // The rows build on each other: the second starts from "Outing", green and "Member", the third
  // from an event without groups. The first posts the stored group again, so its list has lines
  // for name and colour only.
  struct Row {
    const char* name;
    host::NameValueList form;
    const char* change;
  } const rows[] = {
      {"name and colour",
       {{"Event", "Outing"}, {"Event_Color", "#00FF00"}, {"Disable_Event", "Member"}},
       "Trip -> Outing\n#FF0000 -> #00FF00\n"},
      {"groups only", {{"Event", "Outing"}, {"Disable_Event_Shown", "1"}}, "Member -> \n"},
      {"nothing", {{"Event", "Outing"}}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Update(id, row.form);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.session.Get("Change").ToText(), row.change);
    EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");
    // Only a change list with something in it takes the notification through to "abandon"; an
    // update that changes nothing leaves "$3".
    EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), *row.change ? "abandon" : "$3");
  }
}

class EventDelete : public EventStores {
 protected:
  // Sets the rights anew on each call, replacing those of SetUp. The ID goes in the query, as in
  // the list's delete link, and the page number only when one is given.
  PageRun Delete(const std::string& id, const std::string& item4, const std::string& page = "") {
    SetEventRights("", item4);
    PageRequest request = PageRequest::SignedIn("event_delete_reply", "member");
    request.query = {{"ID", id}};
    if (!page.empty()) request.query.emplace_back("page", page);
    request.blocks = 206;
    return RunPage(site_, request);
  }
};

TEST_F(EventDelete, DeleteRightOrOwnership) {
  struct Row {
    const char* name;
    const char* item4;
    const char* owner;
    const char* id;  // "" the new event's ID
    const char* redirect;
  } const rows[] = {
      {"D alone, others' event", "D", "other", "", ""},
      {"own event without D", "VSIU", "member", "", ""},
      {"others' event without D", "VSIU", "other", "", "view_denied.asp"},
      {"nobody's event without D", "VSIU", "", "", "view_denied.asp"},
      {"owner in other letter case", "VSIU", "MEMBER", "", "view_denied.asp"},
      {"ID not a number", "VSIUD", "member", "x", "record_not_found.asp?what=event"},
      {"ID of no row", "VSIUD", "member", "999", "record_not_found.asp?what=event"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const long long id = AddEvent("Trip", row.owner);
    // The blanks around a real ID check that the page trims it.
    const PageRun run = Delete(*row.id ? row.id : " " + std::to_string(id) + " ", row.item4);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    // The event must be gone exactly when there was no redirect. For "x" and "999" this also
    // checks that the event just added is not deleted in their place.
    EXPECT_EQ(Exists(id), *row.redirect != '\0') << "kept when refused";
    // Clears a refused row's event, so that each row starts with a single one.
    site_.Execute("DELETE FROM Events");
  }
}

TEST_F(EventDelete, DeletesTheEventsFutureReservationsAndNotifiesFirst) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
  site_.Execute("UPDATE Mail_Settings SET Menuitem4 = 'D'");
  SetTexts("event_delete_reply", {"Deleted", "Gone", "Back"});
  const long long id = AddEvent("Trip", "member");
  // A name of blanks only, to be deleted after "Trip": trimmed, it would equal the empty event
  // name of the last reservation below.
  const long long blank = AddEvent("  ", "member");
  AddReservation("Trip", "+1 day", "+2 days");
  AddReservation("tRIP", "+3 days", "+4 days");
  AddReservation("Trip", "-1 hour", "+1 day");
  AddReservation("Tow", "+1 day", "+2 days");
  AddReservation("", "+1 day", "+2 days");

  SetReferentialIntegrity(true);
  PageRun run = Delete(std::to_string(id), "VD", "3");
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_FALSE(Exists(id));
  // Both future reservations go, in either letter case. The started "Trip", "Tow" and the one
  // without an event remain.
  EXPECT_EQ(ReservationEvents(), "Trip Tow ");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText() + " " + run.session.Get("DeleteRecord").ToText() + " " +
                run.session.Get("InformOthersAbout").ToText(),
            "abandon abandon nobody");
  // The page number from the query returns after block 186, so the way back leads to the list page
  // the user came from.
  EXPECT_EQ(Stretch(run.output, 181, 191),
            "[181]Maroon[182]Deleted[183]FF[184]2[185]Gone[186]3[187]FF[188]2[189]Back[190]");

  // An event without a name leaves the reservations without an event alone.
  ASSERT_FALSE(Delete(std::to_string(blank), "VD").failed());
  // The blank at the end is the point here: the reservation without an event is still there.
  EXPECT_EQ(ReservationEvents(), "Trip Tow ");

  SetReferentialIntegrity(false);
  ASSERT_FALSE(Delete(std::to_string(AddEvent("Tow", "member")), "VD").failed());
  // The future "Tow" reservation outlives its event because referential integrity is off.
  EXPECT_EQ(ReservationEvents(), "Trip Tow ");
}

// Deleting an event recomputes the queues its reservations stood in: the reservation that waited
// behind one of them holds its slot, gets its confirmation deadline and, after the commit, its
// promotion mail (a Mailqueue row through this mail way).
TEST_F(EventDelete, PromotesWhoWaitedBehindItsReservations) {
  // Referential integrity is needed here: without it the reservation at the head of the queue
  // would stay and nobody would move up.
  site_.Execute(
      "UPDATE Program_Settings SET MailComponent = 'Chilkat', Referential_Integrity = 1 WHERE Skin_Selected = 1");
  site_.Execute("UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 48, Subject = 'Now first', Email = 1");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 2");
  // The waiting member needs an address, or there would be nobody to send the promotion mail to.
  testing_support::AddUser(site_, {.login_id = "waiter",
                                   .lastname = "Roe",
                                   .firstname = "Rick",
                                   .user_type = "realuser",
                                   .email_1 = "waiter@club.test"});
  const long long id = AddEvent("Trip", "member");
  // Both want D-EABC: the first from 24 to 48 hours from now, the second from 25 to 72, so they
  // overlap and the second waits with number 2 behind reservation 1. Its event is "Tow", so
  // deleting "Trip" does not remove it.
  site_.Execute(
      "INSERT INTO Reservations (ID, Event, Sign, Login_Id, Reservation_Name, QTimer, QueueNr, QueueRefId, "
      "Date_Start, Date_End) VALUES "
      "(1, 'Trip', 'D-EABC', 'member', 'Doe, Jane', 1, 1, 0, datetime('now', 'localtime', '+1 day'), "
      "datetime('now', 'localtime', '+2 days')), "
      "(2, 'Tow', 'D-EABC', 'waiter', 'Roe, Rick', 2, 2, 1, datetime('now', 'localtime', '+25 hours'), "
      "datetime('now', 'localtime', '+3 days'))");
  const PageRun run = Delete(std::to_string(id), "VD");
  ASSERT_FALSE(run.failed()) << run.error;
  db::Connection connection = site_.Connect();
  db::Recordset waiter = connection.Execute("SELECT QueueNr, QueueRefId, Confirm_Until FROM Reservations WHERE ID = 2");
  ASSERT_FALSE(waiter.Eof());
  // Number 1 and its own ID as reference: the reservation now heads its queue instead of pointing
  // at the deleted one.
  EXPECT_EQ(waiter.Field("QueueNr").ToText() + " " + waiter.Field("QueueRefId").ToText(), "1 2");
  // The insert above gives no Confirm_Until, so the deadline comes from the promotion.
  EXPECT_FALSE(waiter.Field("Confirm_Until").IsNull());
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Mailqueue").Field(0).LongValue(), 1);
}

}  // namespace
}  // namespace events_test
