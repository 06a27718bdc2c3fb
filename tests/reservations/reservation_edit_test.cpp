// tests/reservations/reservation_edit_test.cpp: reservation_edit.asp, the form of one reservation or comment.
//
// Who may open and change a row, the exits for a missing row, the stored values selected in the
// selects (also where the lists lack them, so an unchanged form posts them back), the events and
// items offered, the detail table and the notes field; the comment form. Marker template.
#include <string>

#include "reservation_fixture.h"

namespace reservations_test {
namespace {

// Runs the edit page against a fixture site filled with the stored rows of each case, then
// compares the HTML between numbered template blocks. A test stores its rows first, opens the page
// as a signed-in user through one shared helper, and checks that the run did not fail before it
// looks at redirect, output or session. Block numbers stand for places in the template, so an
// expected string fixes both the values and the blocks written or left out between them. Slices
// narrow the look to one part of the form, and counts tell how many options or buttons were
// written.
class ReservationEdit : public ReservationSite {
 protected:
  // The default type 1 opens a reservation, and 0 a comment. The list state sent along is
  // deliberately awkward: blanks around the order and an ampersand in the search text, which the
  // hidden fields must give back trimmed and escaped. The name goes into the session as UserName,
  // so it can match a row's stored name.
  PageRun Open(const std::string& user, const std::string& name, const std::string& id, const std::string& type = "1") {
    PageRequest request = Signed("reservation_edit", user, name);
    request.query = {{"ID", id},    {"type", type},       {"orderby", " Date_Start "},
                     {"page", "2"}, {"SearchFor", "a&b"}, {"SearchWhere", "Sign"}};
    return RunPage(site_, request);
  }
};

TEST_F(ReservationEdit, WhoMayOpenAndChange) {
  // These letters set the two groups apart: Viewer has no S and is turned away from another's row,
  // while Changer has U and may change a row that is not its own.
  site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem2) VALUES ('Viewer', 'V'), ('Changer', 'VSU')");
  AddUser("viewer", "Vee", "Val", "Viewer");
  AddUser("changer", "Cee", "Cal", "Changer");
  // The three rows separate the two ways of owning one. This row has the member's login but a
  // strange name, the next has the member's name but the login of boss, and the third matches in
  // neither. One match is enough to change a row.
  const long long own = AddReservation("member", "Somebody", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  const long long named = AddReservation("boss", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  const long long others = AddReservation("other", "Roe, Rick", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  struct Row {
    const char* name;
    const char* user;
    const char* display;
    long long id;
    const char* redirect;
    bool may_change;
  } const rows[] = {
      {"own row by login id", "member", "Doe, Jane", own, "", true},
      {"made by another for the member's name", "member", "Doe, Jane", named, "", true},
      {"another's row, S without U", "member", "Doe, Jane", others, "", false},
      {"another's row without S", "viewer", "Vee, Val", others, "view_denied.asp", false},
      {"another's row with U", "changer", "Cee, Cal", others, "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Open(row.user, row.display, std::to_string(row.id));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    // A denied visitor gets no form, so the checks for block 424 and the stored return page apply
    // only to rows that open.
    if (*row.redirect != '\0') continue;
    EXPECT_EQ(Count(run.output, Block(424)), row.may_change ? 1 : 0);
    EXPECT_EQ(run.session.Get("http_referer").ToText(), "reservation_edit.asp_x");
  }
}

TEST_F(ReservationEdit, MissingRowsAndUnusableValuesLeadToNotFound) {
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  struct Row {
    const char* id;
    const char* type;
    const char* redirect;
  } const rows[] = {
      {"999", "1", "record_not_found.asp?what=reservation"}, {"abc", "1", "record_not_found.asp?what=reservation"},
      {"", "", "record_not_found.asp?what=reservation"},     {"999", "0", "record_not_found.asp?what=comment"},
      {"1", "x", "record_not_found.asp?what=reservation"},
  };
  // An empty type and the type x both end at the reservation exit, and only 0 leads to the comment
  // exit. The output must be empty as well, so the page has to leave before it writes its first
  // block.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.id) + "/" + row.type);
    const PageRun run = Open("member", "Doe, Jane", row.id, row.type);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(run.output, "");
  }
  // A kind that is neither 1 nor 0 writes the frame without a form.
  const PageRun run = Open("member", "Doe, Jane", std::to_string(id), " 2 ");
  ASSERT_FALSE(run.failed()) << run.error;
  // The three blocks must follow each other directly, which proves that neither the reservation
  // form nor the comment form wrote anything between them.
  EXPECT_NE(run.output.find(Block(162) + Block(428) + Block(616)), std::string::npos);
}

TEST_F(ReservationEdit, HeaderTokenAndHiddenFields) {
  SetTexts({"Edit", "May change", "Look only"});
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  // The type is sent as 01 with blanks around it. It still counts as a reservation, and the last
  // hidden field gives back 01, trimmed but not turned into 1.
  const PageRun run = Open("member", "Doe, Jane", std::to_string(id), " 01 ");
  ASSERT_FALSE(run.failed()) << run.error;
  // The slice ends before block 183, so the type is its last text. The third page text must not
  // appear, because the member owns this row and gets the second one.
  EXPECT_EQ(Slice(run.output, 162, 183),
            Blocks(162, 163) + Block(165) + Block(167) + Block(168) + "Maroon" + Block(169) + "FF" + Block(170) + "2" +
                Block(171) + "Edit" + Block(172) + "May change" + Block(173) + "FF" + Block(174) + "2" +
                Blocks(175, 176) + "reservation_edit.asp_x" + Block(177) + std::to_string(id) + Block(178) +
                "Date_Start" + Block(179) + "2" + Block(180) + "a&amp;b" + Block(181) + "Sign" + Block(182) + "01");
}

TEST_F(ReservationEdit, PeriodSelectsOfferAndSelectTheStoredParts) {
  // 14:12 in 2019: a year before the list and a minute off the five-minute steps are offered too.
  const long long id = AddReservation("member", "Doe, Jane", "2019-02-14 14:12:00", "2030-03-01 00:05:00");
  const PageRun run = Open("member", "Doe, Jane", std::to_string(id));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string start = Slice(run.output, 203, 280);
  const std::string end = Slice(run.output, 280, 357);
  // Each case names the start or end slice, the complete selected option, the block that opens an
  // unselected option and how often that block occurs. A list's length is that count plus one: 30
  // plain days and the selected 14 make 31, even for February. Minute 12 is an extra entry, so all
  // 12 five-minute steps stay plain, while the end's minute 5 is itself a step and leaves 11.
  struct Row {
    const std::string* row;
    std::string selected;
    int plain_first;
    int plain_count;
  } const rows[] = {
      {&start, Block(219) + "14" + Block(220) + "14" + Block(221), 216, 30},
      {&start, Block(230) + "2" + Block(231) + "February" + Block(232), 227, 11},
      {&start, Block(241) + "2019" + Block(242) + "2019" + Block(243), 238, 11},
      {&start, Block(257) + "14" + Block(258) + "14" + Block(260), 253, 23},
      {&start, Block(270) + "12" + Block(271) + "12" + Block(273), 266, 12},
      {&end, Block(334) + "0" + Block(335) + Block(336) + "0" + Block(337), 330, 23},
      {&end, Block(347) + "5" + Block(348) + Block(349) + "5" + Block(350), 343, 11},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.selected);
    // Exactly one match is required, since a stored part that was both in the list and added to it
    // would show up twice.
    EXPECT_EQ(Count(*row.row, row.selected), 1);
    EXPECT_EQ(Count(*row.row, Block(row.plain_first)), row.plain_count);
  }
  // Labels: month names from the calendar words, hours and minutes below 10 with the one-digit block.
  EXPECT_NE(start.find(Block(227) + "1" + Block(228) + "January" + Block(229)), std::string::npos);
  // Only the label gets the extra block 268 in front of its digit; the posted value stays a bare
  // 5.
  EXPECT_NE(start.find(Block(266) + "5" + Block(267) + Block(268) + "5" + Block(269)), std::string::npos);
}

TEST_F(ReservationEdit, NameFieldFreeTextAndUsersList) {
  // The angle brackets show that the free text field escapes the stored name. The fixture's skin
  // has Restrict_Reservation at 0, which gives this field instead of the select.
  const long long id = AddReservation("member", "Doe, Jane <x>", "2030-05-14 10:00:00", "2030-05-14 12:00:00");
  PageRun run = Open("member", "Doe, Jane", std::to_string(id));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Slice(run.output, 192, 203), Blocks(192, 193) + "Doe, Jane &lt;x&gt;" + Block(194));

  site_.Execute("UPDATE Program_Settings SET Restrict_Reservation = 1");
  // As a dummyuser, boss must vanish from the list below, which expects only Beta, Doe and Roe.
  site_.Execute("UPDATE Users SET usertype = 'dummyuser' WHERE Login_Id = 'boss'");
  // A real user without a middle name (Null) is offered by name, as on the booking form.
  testing_support::AddUser(site_,
                           {.login_id = "beta", .lastname = "Beta", .firstname = "Bert", .user_type = "realuser"});
  // The name goes back to one a user bears, so that the selected option is an ordinary list entry
  // and not an added one.
  site_.Execute("UPDATE Reservations SET Reservation_Name = 'Doe, Jane' WHERE ID = ?", id);
  run = Open("member", "Doe, Jane", std::to_string(id));
  ASSERT_FALSE(run.failed()) << run.error;
  // Chosen: the stored name; every name as the booking form lists it, without trailing blanks.
  EXPECT_EQ(Slice(run.output, 195, 203), Block(195) + Block(199) + "Beta, Bert" + Block(200) + "Beta, Bert" +
                                             Block(201) + Block(196) + "Doe, Jane" + Block(197) + "Doe, Jane" +
                                             Block(198) + Block(199) + "Roe, Rick" + Block(200) + "Roe, Rick" +
                                             Blocks(201, 202));

  // A stored name that no real user bears stays offered and chosen, after the users.
  site_.Execute("UPDATE Reservations SET Reservation_Name = 'Guest Pilot' WHERE ID = ?", id);
  run = Open("member", "Doe, Jane", std::to_string(id));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string list = Slice(run.output, 195, 203);
  // One selected option in all: the added name must not leave a user's entry chosen beside it.
  EXPECT_EQ(Count(list, Block(196)), 1);
  EXPECT_NE(list.find(Block(196) + "Guest Pilot" + Block(197) + "Guest Pilot" + Block(198) + Block(202)),
            std::string::npos);
}

TEST_F(ReservationEdit, EventsAndItemsOfferedToTheGroup) {
  // The fixture's member belongs to the group Member. Training names that group and is hidden, but
  // Club names it in lower case and is still offered, so letter case counts. The colours cover a
  // value with blanks, Null and an empty text.
  site_.Execute(
      "INSERT INTO Events (Event, Color, Disabled, Login_Id) VALUES ('Training', ' #FF0000 ', 'Pilots,Member', "
      "'boss'), "
      "('Tow', NULL, 'Pilots, Member', 'boss'), ('Club', '', 'member,Guests', 'boss')");
  site_.Execute(
      "INSERT INTO Aircrafts (Sign, Type, Disabled, Login_Id, Immatriculation, Seats) VALUES "
      "('D-HIDE', 'X', 'Member', 'boss', '', ''), ('D-MINE', NULL, '', 'member', 'D-MINE-I', '2#:#x @:@y¬:¬'), ('', "
      "'empty', '', 'boss', '', '')");
  // The labels in the item details come from the texts of the page item_add, not from those of the
  // edit page: Registration is its second text and Seats its fifth.
  SetTexts({"Item", "Registration", "Sign", "Type", "Seats"}, "item_add");
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "D-MINE");
  // The doubled quote stores a single one, and the question marks inside the literal are plain
  // text; only the last one takes the ID. The notes hold both ready-made entities and a real tag,
  // to tell escaping once from not escaping or decoding.
  site_.Execute("UPDATE Reservations SET Event = 'Tow', Notes = 'it''s &lt;b&gt; ?:? <i>' WHERE ID = ?", id);
  const PageRun run = Open("member", "Doe, Jane", std::to_string(id));
  ASSERT_FALSE(run.failed()) << run.error;

  // Events (all, S on item 4): Training hidden from Member; the rest offered, Tow selected.
  EXPECT_EQ(Slice(run.output, 368, 379), Block(368) + Block(369) + Block(370) + "" + Block(371) + "Club" + Block(372) +
                                             "Club" + Block(373) + Block(369) + Block(370) + "#00FF00" + Block(371) +
                                             "Flight" + Block(372) + "Flight" + Block(373) + Block(369) + Block(374) +
                                             Block(375) + "Tow" + Block(376) + "Tow" + Block(377) + Block(369) +
                                             Block(378));
  // Items: D-HIDE left out, D-MINE selected (item 2 of the offered ones), value "<Sign>; <Type>".
  const std::string items = Slice(run.output, 390, 411);
  // Four items are stored, D-EABC from the fixture and the three above, but the block is expected
  // three times.
  EXPECT_EQ(Count(items, Block(391)), 3);
  EXPECT_NE(items.find(Block(396) + "#000000" + Block(397) + "D-EABC; C172" + Block(398) + "D-EABC; C172" + Block(399)),
            std::string::npos);
  // The type of D-MINE is Null, so value and label end after the semicolon and its blank.
  EXPECT_NE(items.find(Block(392) + "#000000" + Block(393) + "D-MINE; " + Block(394) + "D-MINE; " + Block(395)),
            std::string::npos);
  // Details of both offered items (S on item 9): each value as stored, what was typed (a marker
  // typed stays), escaped once, as the booking form writes them.
  EXPECT_NE(items.find(Block(401) + "2" + Block(402) + Block(403) + "Registration" + Block(404) + "D-MINE-I" +
                       Block(405)),
            std::string::npos);
  // The bytes C2 AC are the UTF-8 form of the sign typed in the stored seats text.
  EXPECT_NE(items.find(Block(406) + "Seats" + Block(407) + "#000000" + Block(408) + "2#:#x @:@y\xC2\xAC:\xC2\xAC" +
                       Block(409)),
            std::string::npos);
  // Notes as stored (an unchanged post stores them unchanged), escaped.
  EXPECT_EQ(Slice(run.output, 420, 422),
            Block(420) + "Beige" + Block(421) + "it&#39;s &amp;lt;b&amp;gt; ?:? &lt;i&gt;");
}

TEST_F(ReservationEdit, StoredEventOrItemNoLongerOfferedStaysSelected) {
  // No item has the sign D-GONE, so no type can be found for it and its option reads as the sign,
  // a semicolon and a blank.
  const long long id = AddReservation("member", "Doe, Jane", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "D-GONE");
  site_.Execute("UPDATE Reservations SET Event = 'Old event' WHERE ID = ?", id);
  const PageRun run = Open("member", "Doe, Jane", std::to_string(id));
  ASSERT_FALSE(run.failed()) << run.error;
  // The closing block follows at once, so the added option must be the last one. The item select
  // below is held to the same rule.
  EXPECT_NE(Slice(run.output, 368, 379)
                .find(Block(374) + Block(375) + "Old event" + Block(376) + "Old event" + Block(377) + Block(378)),
            std::string::npos);
  EXPECT_NE(Slice(run.output, 390, 411)
                .find(Block(392) + "#000000" + Block(393) + "D-GONE; " + Block(394) + "D-GONE; " + Block(395) +
                      Block(400)),
            std::string::npos);
}

TEST_F(ReservationEdit, CommentForm) {
  SetTexts({"Edit", "May change", "Look only"});
  const long long mine = AddComment("member", "2030-05-14 10:00:00", "2030-05-14 12:00:00", "Hangar 'closed'");
  // The notes are Null here, to show that the field is then written empty.
  const long long others = AddComment("other", "2030-05-14 10:00:00", "2030-05-14 12:00:00", vb::Variant::Null());
  // Both comments open without a redirect; ownership only decides between the second and third
  // page text and whether block 612 is written.
  for (const auto& [id, may_change] : {std::pair{mine, true}, std::pair{others, false}}) {
    SCOPED_TRACE(id);
    const PageRun run = Open("member", "Doe, Jane", std::to_string(id), " 0 ");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "");
    EXPECT_EQ(Slice(run.output, 428, 440), Blocks(428, 429) + Block(431) + Block(432) + "Maroon" + Block(433) + "FF" +
                                               Block(434) + "2" + Block(435) + "Edit" + Block(436) +
                                               (may_change ? "May change" : "Look only") + Block(437) + "FF" +
                                               Block(438) + "2" + Block(439) + std::to_string(id));
    EXPECT_EQ(Count(run.output, Block(612)), may_change ? 1 : 0);
    // Block 163 belongs to the reservation form, so its absence shows that only the comment form
    // was written.
    EXPECT_EQ(Count(run.output, Block(163)), 0);
    // The flag also picks the expected notes, because the comment that may not be changed is the
    // one with Null notes. The empty text comes from that Null, so other test data would need a
    // separate column.
    EXPECT_NE(run.output.find(Block(609) + (may_change ? "Hangar &#39;closed&#39;" : "") + Block(610)),
              std::string::npos);
    EXPECT_EQ(run.session.Get("http_referer").ToText(), "reservation_edit.asp_x");
  }
}

}  // namespace
}  // namespace reservations_test
