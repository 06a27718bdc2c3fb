// tests/items/item_stores_test.cpp: item_add_reply.asp and item_edit_reply.asp, in-process.
//
// The reply pages accept a post only with the form's token and their rights, check the input
// (a refused post goes back to its form, which shows the message and the entered values), store
// the posted fields (each in one form on creation and update: as typed and trimmed, the notes
// too; an update only the fields posted),
// carry a renamed sign into the future reservations with referential integrity, and list the
// changes for the update notification.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "items/item_store.h"
#include "platform/log/event_log.h"
#include "platform/vb/encoding.h"

namespace items_test {
namespace {

const std::string kAddForm = "http://club.test/item_add.asp";
const std::string kEditForm = "http://club.test/item_edit.asp?ID=1";

class ItemStores : public ItemSite {
 protected:
  void SetUp() override {
    ItemSite::SetUp();
    SetRights("VI", "VSUD");
  }

  PageRequest Post(const std::string& page, const std::string& referer, host::NameValueList form,
                   const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn(page, user);
    request.form = std::move(form);
    if (!referer.empty()) request.headers = {{"Referer", referer}};
    return request;
  }

  // The update notification: trigger "U" on menu item 9 through the Mailqueue way (the host rows
  // name no recipient, so nothing is queued).
  void NotifyUpdates() {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
    site_.Execute("UPDATE Mail_Settings SET Menuitem9 = 'U'");
  }

  std::string Row(long long id) {
    std::string row;
    for (const char* column : {"Sign", "Immatriculation", "In_Duty", "Disabled", "Misc_5", "Notes", "Login_Id"}) {
      row += (row.empty() ? "" : "|") + Stored(id, column);
    }
    return row;
  }
};

TEST_F(ItemStores, CreationAcceptsTheFormsTokenAndRights) {
  struct Row {
    const char* name;
    const char* item8;
    const char* referer;
    const char* field;
    bool stored;
  } const rows[] = {
      {"form's referer", "VI", "http://club.test/item_add.asp?x=1", "", true},
      {"hidden field without referer", "VI", "", "item_add.asp_x", true},
      {"other page's referer wins over the field", "VI", "http://club.test/item_edit.asp", "item_add.asp_x", false},
      {"referer with other capitals", "VI", "http://club.test/Item_Add.asp", "", false},
      {"capital .ASP: the field decides", "VI", "http://club.test/item_add.ASP", "item_add.asp_x", true},
      {"V without I", "V", "http://club.test/item_add.asp", "", false},
      {"I without V", "I", "http://club.test/item_add.asp", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("DELETE FROM Aircrafts");
    SetRights(row.item8, "");
    host::NameValueList form = {{"Sign", "HB-NEW"}};
    if (*row.field) form.emplace_back("http_referer", row.field);
    const PageRun run = RunPage(site_, Post("item_add_reply", row.referer, form));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Count("SELECT count(*) FROM Aircrafts"), row.stored ? 1 : 0);
  }
}

// Creation and update store each field in one form: as typed and trimmed, the notes too (a typed
// "#:#" stays, an apostrophe and the entity texts as typed); an update changes only the fields
// posted.
TEST_F(ItemStores, CreationAndUpdateStoreEachFieldInOneForm) {
  const host::NameValueList fields = {
      {"Sign", " O'Neil<1> "},       {"Immatriculation", " D-E&nbsp;X "},
      {"In_Duty", " <Yes> &nbsp;'"}, {"Disable_Item", " Flight Crew, Guests "},
      {"Misc_5", "line\n"},          {"Notes", " it's #:# &lt;b&gt; <i> "},
  };
  PageRequest admin = Post("item_add_reply", kAddForm, fields);
  admin.session.emplace_back("Admin_ID", vb::Variant("boss"));
  ASSERT_FALSE(RunPage(site_, admin).failed());
  const long long id = Count("SELECT max(ID) FROM Aircrafts");
  const std::string as_typed = "O'Neil<1>|D-E&nbsp;X|<Yes> &nbsp;'|FlightCrew,Guests|line\n|it's #:# &lt;b&gt; <i>|";
  EXPECT_EQ(Row(id), as_typed + "boss");
  EXPECT_EQ(Stored(id, "Update_Date"), "null");

  host::NameValueList changed = fields;
  changed.emplace_back("ID", std::to_string(id));
  changed.erase(changed.begin() + 4);  // Misc_5 not posted: kept
  const PageRun run = RunPage(site_, Post("item_edit_reply", kEditForm, changed));
  ASSERT_FALSE(run.failed()) << run.error;
  // The update stores every field in the one form the creation stored it in.
  EXPECT_EQ(Row(id), as_typed + "member");
  EXPECT_NE(Stored(id, "Update_Date"), "null");

  // A post that shows no group list (no Disable_Item, no marker) keeps Disabled; a shown list with
  // no group chosen empties it.
  ASSERT_FALSE(RunPage(site_, Post("item_edit_reply", kEditForm, {{"ID", std::to_string(id)}})).failed());
  EXPECT_EQ(Stored(id, "Disabled"), "FlightCrew,Guests");
  ASSERT_FALSE(RunPage(site_,
                       Post("item_edit_reply", kEditForm, {{"ID", std::to_string(id)}, {"Disable_Item_Shown", "1"}}))
                   .failed());
  EXPECT_EQ(Stored(id, "Disabled"), "");
}

TEST_F(ItemStores, UpdateRightsAndUnknownItems) {
  const long long others = AddItem("HB-OTH", "other");
  const long long own = AddItem("HB-OWN", "member");
  struct Row {
    const char* name;
    const char* item9;
    std::string id;
    const char* referer;
    const char* redirect;
  } const rows[] = {
      {"others' item without U", "VS", std::to_string(others), kEditForm.c_str(), "view_denied.asp"},
      {"others' item with U (the writer becomes its owner)", "VU", std::to_string(others), kEditForm.c_str(), ""},
      {"own item without U", "V", " " + std::to_string(own) + " ", kEditForm.c_str(), ""},
      {"no V", "SU", std::to_string(own), kEditForm.c_str(), "view_denied.asp"},
      {"wrong token", "VU", std::to_string(own), kAddForm.c_str(), "view_denied.asp"},
      {"ID not a number", "VU", "abc", kEditForm.c_str(), "record_not_found.asp?what=aircraft"},
      {"ID of no row", "VU", "999", kEditForm.c_str(), "record_not_found.asp?what=aircraft"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetRights("", row.item9);
    const PageRun run = RunPage(site_, Post("item_edit_reply", row.referer, {{"ID", row.id}, {"Type", "changed"}}));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
  }
  EXPECT_EQ(Stored(others, "Type") + "|" + Stored(own, "Type"), "changed|changed");
}

// With referential integrity the reservations of the old sign (any letter case) that start after
// now take the new sign; past ones keep it; without it nothing moves.
TEST_F(ItemStores, SignRenameCarriesFutureReservations) {
  const long long id = AddItem("HB-OLD", "member");
  site_.Execute(
      "INSERT INTO Reservations (Sign, Date_Start, Date_End) VALUES "
      "('HB-OLD', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+2 days')), "
      "('hb-old', datetime('now', 'localtime', '+3 days'), datetime('now', 'localtime', '+4 days')), "
      "('HB-OLD', datetime('now', 'localtime', '-2 days'), datetime('now', 'localtime', '-1 day')), "
      "('HB-OTHER', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+2 days'))");
  const auto signs = [&] {
    db::Connection connection = site_.Connect();
    db::Recordset rows = connection.Execute("SELECT Sign FROM Reservations ORDER BY ID");
    std::string all;
    for (; !rows.Eof(); rows.MoveNext()) all += rows.Field(0).ToText() + " ";
    return all;
  };
  const auto rename = [&](const std::string& sign) {
    const PageRun run =
        RunPage(site_, Post("item_edit_reply", kEditForm, {{"ID", std::to_string(id)}, {"Sign", sign}}));
    ASSERT_FALSE(run.failed()) << run.error;
    ASSERT_EQ(run.redirect, "");
  };
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 0 WHERE Skin_Selected = 1");
  rename("HB-MID");
  EXPECT_EQ(signs(), "HB-OLD hb-old HB-OLD HB-OTHER ");
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1 WHERE Skin_Selected = 1");
  site_.Execute("UPDATE Reservations SET Sign = 'HB-MID' WHERE Sign = 'HB-OLD' OR Sign = 'hb-old'");
  rename("HB-N'EW");
  EXPECT_EQ(signs(), "HB-N'EW HB-N'EW HB-MID HB-OTHER ");
  // A post without the sign (the form hides it) keeps the sign and its reservations.
  ASSERT_FALSE(RunPage(site_, Post("item_edit_reply", kEditForm, {{"ID", std::to_string(id)}})).failed());
  EXPECT_EQ(Stored(id, "Sign"), "HB-N'EW");
}

// A sign change moves the item's future reservations: one that waited behind a reservation that
// stays (already begun) is alone on the new sign, so it holds its slot, gets its confirmation
// deadline and its promotion mail (a Mailqueue row through this mail way).
TEST_F(ItemStores, SignRenamePromotesWhoNoLongerWaits) {
  PreparePromotion();
  const long long id = AddItem("HB-OLD", "member");
  site_.Execute(
      "INSERT INTO Reservations (ID, Sign, Login_Id, Reservation_Name, QTimer, QueueNr, QueueRefId, "
      "Date_Start, Date_End) VALUES "
      "(1, 'HB-OLD', 'member', 'Doe, Jane', 1, 1, 0, datetime('now', 'localtime', '-1 hour'), "
      "datetime('now', 'localtime', '+1 day')), "
      "(2, 'HB-OLD', 'waiter', 'Roe, Rick', 2, 2, 1, datetime('now', 'localtime', '+2 hours'), "
      "datetime('now', 'localtime', '+5 hours'))");
  const PageRun run =
      RunPage(site_, Post("item_edit_reply", kEditForm, {{"ID", std::to_string(id)}, {"Sign", "HB-NEW"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Promoted(2), "HB-NEW 1 2 deadline, 1 mail(s)");
}

TEST_F(ItemStores, ChangeListOfAnUpdate) {
  NotifyUpdates();
  const long long id = AddItem("HB-ABC", "member", "C172");
  site_.Execute("UPDATE Aircrafts SET Notes = 'old', Misc_1 = NULL WHERE ID = ?", id);
  PageRequest request =
      Post("item_edit_reply", kEditForm,
           {{"ID", std::to_string(id)}, {"Sign", " HB-ABC "}, {"Type", "C182"}, {"Misc_1", "new"}, {"Notes", "new"}});
  request.session.emplace_back("Change", vb::Variant("left over"));
  PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  // Sign posted with blanks: unchanged; Misc_1 was Null and is filled in: a line.
  EXPECT_EQ(run.session.Get("Change").ToText(), "C172 -> C182\n -> new\nold -> new\n");
  EXPECT_EQ(run.session.Get("InformOthersAbout").ToText(), "nobody");

  run = RunPage(site_, Post("item_edit_reply", kEditForm, {{"ID", std::to_string(id)}, {"Type", "C182"}}));
  EXPECT_EQ(run.session.Get("Change").ToText(), "");
  EXPECT_EQ(run.session.Get("TypeOfChange").ToText(), "$3");
}

// A refused input stores nothing and goes back to its form, which shows the message (with the
// field's label) and the values as they were entered.
TEST_F(ItemStores, RefusedInputGoesBackToTheForm) {
  SetTexts("item_add", {"New",
                        "Reg:",
                        "Sign:",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "Hours:",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "Sign missing",
                        "Sign taken",
                        "%field not a number",
                        "%field too long"});
  site_.Execute("UPDATE Pages SET item_add = 'Misc_1' WHERE Mark = 'MaxTime'");
  AddItem("HB-TAKEN", "other");
  struct Row {
    const char* name;
    host::NameValueList form;
    const char* message;
  } const rows[] = {
      {"empty sign", {{"Sign", "  "}, {"Immatriculation", "D-<b>"}}, "Sign missing"},
      {"a sign that shows nothing",
       {{"Sign", "\t\xC2\xA0\xE2\x80\x8B\r\n"}, {"Immatriculation", "D-EFG"}},
       "Sign missing"},
      {"sign taken, other letter case", {{"Sign", " hb-taken "}}, "Sign taken"},
      {"limit not a number", {{"Sign", "HB-1"}, {"Misc_1", "three"}}, "Hours not a number"},
      {"too long", {{"Sign", "HB-1"}, {"Immatriculation", std::string(256, 'x')}}, "Reg too long"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRun run = RunPage(site_, Post("item_add_reply", kAddForm, row.form));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "item_add.asp");
    EXPECT_EQ(Count("SELECT count(*) FROM Aircrafts"), 1);

    PageRequest form = Member("item_add");
    for (const std::string& name : run.session.Names()) form.session.emplace_back(name, run.session.Get(name));
    const PageRun shown = RunPage(site_, form);
    ASSERT_FALSE(shown.failed()) << shown.error;
    EXPECT_NE(shown.output.find("[165]" + std::string(row.message) + "[166]"), std::string::npos) << shown.output;
    const std::string& entered = row.form.size() > 1 ? row.form[1].second : row.form[0].second;
    EXPECT_NE(shown.output.find(vb::HTMLEncode(entered)), std::string::npos);
    // The message is shown once.
    form.session.clear();
    for (const std::string& name : shown.session.Names()) form.session.emplace_back(name, shown.session.Get(name));
    EXPECT_EQ(RunPage(site_, form).output.find("[165]"), std::string::npos);
  }
  // A limit that is a number passes.
  EXPECT_EQ(RunPage(site_, Post("item_add_reply", kAddForm, {{"Sign", "HB-2"}, {"Misc_1", " 3.5 "}})).redirect, "");
}

TEST_F(ItemStores, ResultMessages) {
  SetTexts("item_add_reply", {"Added", "Stored"});
  SetTexts("item_edit_reply", {"Saved", "Item no.", "stored"});
  PageRequest add = Post("item_add_reply", kAddForm, {{"Sign", "HB-1"}});
  PageRun run = RunPage(site_, add);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 181, 190), "[181][182]Maroon[183]Added[184]FF[185]2[186]Stored[187]FF[188]2[189]");

  PageRequest edit =
      Post("item_edit_reply", kEditForm, {{"ID", " " + std::to_string(Count("SELECT max(ID) FROM Aircrafts")) + " "}});
  run = RunPage(site_, edit);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 183, 193),
            "[183][184]Maroon[185]Saved[186]FF[187]2[188]Item no.[189]1[190]FF[191]2[192]stored");
}

// Values an earlier version's edit stored with markers become plain once, the bookings with their
// sign; a sign whose plain form another item bears stays marked (logged), and nothing else is
// written (a second run changes nothing).
TEST_F(ItemStores, MarkedValuesOfAnEarlierEditBecomePlainOnce) {
  site_.Execute(
      "INSERT INTO Aircrafts (Sign, Type, Misc_1, Notes) VALUES ('D-O#:#K&M', 'Co#:#s', 'a?:?b', 'it#:#s'), "
      "('HB-X#:#Y', 'C172', '', ''), ('HB-X''Y', 'C152', '', ''), ('HB-PLAIN', 'C150', '', '')");
  site_.Execute(
      "INSERT INTO Reservations (Sign, Date_Start, Date_End) VALUES ('D-O#:#K&M', '2001-05-14 10:00:00', "
      "'2001-05-14 12:00:00'), ('D-O#:#K&M', '2030-05-14 10:00:00', '2030-05-14 12:00:00'), "
      "('HB-X#:#Y', '2030-05-14 10:00:00', '2030-05-14 12:00:00')");
  std::vector<std::string> log;
  platform::SetEventLogSink([&log](const std::string& line) { log.push_back(line); });
  db::Connection connection = site_.Connect();
  EXPECT_EQ(pelko::items::EnsurePlainItemValues(connection), 1);
  EXPECT_EQ(pelko::items::EnsurePlainItemValues(connection), 0);
  platform::SetEventLogSink({});
  EXPECT_EQ(connection
                .Execute("SELECT group_concat(Sign || '|' || Type || '|' || Misc_1 || '|' || Notes, ' / ') "
                         "FROM (SELECT * FROM Aircrafts ORDER BY ID)")
                .Field(0)
                .ToText(),
            "D-O'K&M|Co's|a&nbsp;b|it#:#s / HB-X#:#Y|C172|| / HB-X'Y|C152|| / HB-PLAIN|C150||");
  EXPECT_EQ(connection.Execute("SELECT group_concat(Sign, ' ') FROM (SELECT Sign FROM Reservations ORDER BY ID)")
                .Field(0)
                .ToText(),
            "D-O'K&M D-O'K&M HB-X#:#Y");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("\"HB-X#:#Y\" keeps its markers: another item bears \"HB-X'Y\""), std::string::npos) << log[0];
}

// Notes an earlier build stored with the notes' markers become what its edit form showed and
// saved (an apostrophe, the texts "&lt;" and "&gt;"); notes without them are not written, and a
// second run changes nothing.
TEST_F(ItemStores, MarkedNotesOfAnEarlierBuildBecomePlainOnce) {
  site_.Execute(
      "INSERT INTO Aircrafts (Sign, Notes) VALUES ('HB-A', 'it#:#s @:@b\xC2\xAC:\xC2\xAC ?:? <i>'), ('HB-B', 'plain'), "
      "('HB-C', NULL)");
  db::Connection connection = site_.Connect();
  {
    const db::RowsChanged rows(connection);  // the repair's own, not the triggers' bookkeeping
    EXPECT_EQ(pelko::items::EnsurePlainItemNotes(connection), 1);
    EXPECT_EQ(pelko::items::EnsurePlainItemNotes(connection), 0);
    EXPECT_EQ(rows.ByTable(), (std::vector<std::pair<std::string, long long>>{{"Aircrafts", 1}}));
  }
  EXPECT_EQ(connection
                .Execute("SELECT group_concat(Sign || '|' || ifnull(Notes, 'null'), ' / ') FROM (SELECT * FROM "
                         "Aircrafts WHERE Sign LIKE 'HB-_' ORDER BY ID)")
                .Field(0)
                .ToText(),
            "HB-A|it's &lt;b&gt; ?:? <i> / HB-B|plain / HB-C|null");
}

}  // namespace
}  // namespace items_test
