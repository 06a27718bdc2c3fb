// tests/reservations/reservation_check_date_test.cpp: reservation_check_date.asp in-process.
//
// The marker template shows which blocks stand where: the limit messages, the introducing
// sentences of the three modes, the overlap listing of each examined reservation (booking order,
// mark, indent, person cells), the early exit for a reservation that is gone, the release of the
// user's new marks and the lapsed list of confirmation mode.
#include "reservations/reservation_ids.h"
#include "check_list_fixture.h"

namespace check_list_test {
namespace {

const int kBlocks = testing_support::PageBlockCount("reservation_check_date");

class CheckPage : public CheckListSite {
 protected:
  void SetUp() override {
    CheckListSite::SetUp();
    NumberTexts("reservation_check_date", 24);
  }
  PageRun Check(const std::vector<std::pair<std::string, std::string>>& query, const std::string& user = "member",
                const std::string& name = "Doe, Jane") {
    PageRequest request = SignedIn("reservation_check_date", user, name, kBlocks);
    for (const auto& [key, value] : query) request.query.emplace_back(key, value);
    return RunPage(site_, request);
  }
};

TEST(ReservationIds, ListsWithAndWithoutParentheses) {
  using Ids = std::vector<std::optional<long long>>;
  EXPECT_EQ(pelko::reservations::ReadIdList("(12,13)"), (Ids{12, 13}));
  EXPECT_EQ(pelko::reservations::ReadIdList(" 12, 13 "), (Ids{12, 13}));
  EXPECT_EQ(pelko::reservations::ReadIdList("()"), Ids{});
  EXPECT_EQ(pelko::reservations::ReadIdList(""), Ids{});
  EXPECT_EQ(pelko::reservations::ReadIdList("(7,,x)"), (Ids{7, std::nullopt}));
}

// The heading of each mode and the limit messages: parts joined by one blank, "maxres" without
// the hours text, an unknown kind with heading 16 and text 23 but no message.
TEST_F(CheckPage, HeadingsAndLimitMessages) {
  const std::string kWayOn = "[98][99]FF[100]2[101]t11[102][107][108]";
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> query;
    std::string own_part;  // blocks 15 to 108
  } const rows[] = {
      {"maxtime",
       {{"restriction", "maxtime"}, {"sign", " HB-<A> "}, {"time", " 4 "}},
       "[15]Maroon[16]FF[17]t16" + Blocks(18, 23) + "FF[24]2[25]t17 t19 HB-&lt;A&gt; t20 4 t21[26][35][36][49][98]" +
           "[103]FF[104]2[105]t23[106][107][108]"},
      {"mintime",
       {{"restriction", "mintime"}, {"sign", "HB-A"}, {"time", "1"}},
       "[15]Maroon[16]FF[17]t16" + Blocks(18, 22) + "[27]FF[28]2[29]t18 t19 HB-A t20 1 t21[30][35][36][49][98]" +
           "[103]FF[104]2[105]t23[106][107][108]"},
      {"maxres",
       {{"restriction", "maxres"}, {"sign", "HB-A"}, {"resnr", "3"}},
       "[15]Maroon[16]FF[17]t16" + Blocks(18, 22) + "[31]FF[32]2[33]t17 t22 HB-A t20 3[34][35][36][49][98]" +
           "[103]FF[104]2[105]t23[106][107][108]"},
      {"other kind",
       {{"restriction", "often"}},
       "[15]Maroon[16]FF[17]t16" + Blocks(18, 22) + "[35][36][49][98][103]FF[104]2[105]t23[106][107][108]"},
      // Without ids nothing was checked or stored: no heading or sentence says so, and the way on
      // to the reservation list (text 11) stands once.
      {"no reservation to check", {}, "[15]Maroon[16]FF[17]" + Blocks(18, 21) + "[36][49]" + kWayOn},
      {"an empty id list",
       {{"res_id", "()"}, {"add_or_change", "add"}},
       "[15]Maroon[16]FF[17]" + Blocks(18, 21) + "[36][49]" + kWayOn},
      {"an empty id list, changed",
       {{"res_id", " ( ) "}},
       "[15]Maroon[16]FF[17]" + Blocks(18, 21) + "[36][49]" + kWayOn},
      {"confirmation without ids",
       {{"add_or_change", "confirm"}, {"res_id", "()"}, {"off_res_id", "()"}},
       "[15]Maroon[16]FF[17]t12" + Blocks(18, 21) + "[36][49]" + kWayOn},
      {"confirmation without promoted ids, off list blank",
       {{"add_or_change", "confirm"}, {"res_id", "()"}, {"off_res_id", " () "}},
       "[15]Maroon[16]FF[17]t12" + Blocks(18, 21) + "[36][49]" + kWayOn},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Check(row.query);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Between(run.output, "[15]", "[108]"), row.own_part) << run.output;
    EXPECT_TRUE(run.output.ends_with("[159]"));
  }
}

// Each examined reservation lists every reservation of its item that touches it (back to back
// included), in booking order, the examined one marked; outside confirmation mode with its own
// queue position first. A reservation that overlaps nothing writes blocks 50 to 55 only.
class CheckListing : public CheckPage {
 protected:
  void SetUp() override {
    CheckPage::SetUp();
    site_.Execute("INSERT INTO Events (Event, Color) VALUES ('Solo', '#005500')");
    Add({1, "Doe, Jane", "member", "HB-A", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 1, 5});
    Add({2, "Free text", "own", "HB-A", "2026-05-01 10:00:00", "2026-05-01 12:00:00", "Tour", 12, 3});
    Add({3, "Nobody", "ghost", "HB-A", "2026-05-01 09:00:00", "2026-05-01 09:30:00", "Solo", 0, 9});
    Add({4, "Doe, Jane", "member", "HB-B", "2026-05-01 08:00:00", "2026-05-01 10:00:00", "Solo", 1, 1});
    site_.Execute("UPDATE Reservations SET rfo1 = 'new' WHERE ID IN (1, 2)");
  }
};

TEST_F(CheckListing, OverlapsInBookingOrderWithMarkAndPersons) {
  const PageRun run = Check({{"res_id", "(1,4)"}, {"add_or_change", "add"}});
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string link_jane = "<a href=\"user_edit.asp?ID=1\"><font face=\"FF\" size=\"2\">Doe, Jane</font></a>";
  const std::string link_rick =
      "Free text (t8<a href=\"user_edit.asp?ID=2\"><font face=\"FF\" size=\"2\">Roe, Rick</font></a>)";
  const auto row = [](const std::string& indent_and_person, const std::string& event_colour, const std::string& event,
                      bool marked, const std::string& queue_nr, const std::string& period) {
    return "[63][64][65][66]FF[67]2[68]" + indent_and_person + "[69]FF[70]2[71]#000000[72]HB-A[73]FF[74]2[75]" +
           period + "[76]FF[77]2[78]" + event_colour + "[79]" + event + "[80]FF[81]2[82]" + (marked ? "[83]" : "") +
           "[84]" + queue_nr + "[85]2/1/2026 03:04:05[86]";
  };
  // Booking order: 2 (stamp 3), 1 (5), 3 (9).
  const std::string first =
      "[50][51][53][54][55][56][57]FF[58]2[59]t7[60]1[61][62]" +
      row("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;" + link_rick, "#000000", "Tour", false, "12",
          "1/5/2026 10:00:00 - 1/5/2026 12:00:00") +
      row("&nbsp;" + link_jane, "#005500", "Solo", true, "1", "1/5/2026 08:00:00 - 1/5/2026 10:00:00") +
      row("Reservator not found", "#005500", "Solo", false, "0", "1/5/2026 09:00:00 - 1/5/2026 09:30:00") +
      "[87]1[88]remote[89]FF[90]2[91]t9[92]1&amp;LinkKey=" + run.link_key + "[93]remote[94]FF[95]2[96]t10[97]";
  EXPECT_EQ(Between(run.output, "[49]", "[98]"), "[49]" + first + "[50][51][53][54][55][98]") << run.output;
  EXPECT_NE(run.output.find("[42]FF[43]2[44]t2[45]t3[46]t5[47]t6[48]"), std::string::npos);
  // The new marks of the user are released; the other user's stay.
  EXPECT_EQ(Column("SELECT rfo1 FROM Reservations ORDER BY ID"),
            (std::vector<std::string>{"null", "new", "null", "null"}));
}

// A reservation that is gone, or that the user may not see, sends the user to the queue view of
// the list; nothing of the page is left and the new marks stay for the next visit.
TEST_F(CheckListing, GoneOrOthersReservationLeavesForTheQueueView) {
  struct Row {
    const char* name;
    const char* res_id;
    const char* user;
    const char* display_name;
  } const rows[] = {
      {"deleted after the redirect", "(1,99)", "member", "Doe, Jane"},
      {"not a number", "(x)", "member", "Doe, Jane"},
      {"another member's, without S", "(1)", "own", "Roe, Rick"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = Check({{"res_id", row.res_id}, {"add_or_change", "edit"}}, row.user, row.display_name);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "reservation_view.asp?SearchWhere=QueueNr");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Column("SELECT count(*) FROM Reservations WHERE rfo1 = 'new'"), std::vector<std::string>{"2"});
  }
}

// A user without "S" on the list's item sees the queue around its own reservation, but not who
// holds the other places; its own rows show their person.
TEST_F(CheckListing, OthersPersonsStayHiddenWithoutS) {
  const PageRun run = Check({{"res_id", "(2)"}, {"add_or_change", "edit"}}, "own", "Roe, Rick");
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string listing = Between(run.output, "[62]", "[87]");
  EXPECT_NE(listing.find("[68]&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Free text (t8<a href="),
            std::string::npos);
  EXPECT_NE(listing.find("[68]&nbsp;t24[69]"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Doe, Jane"), std::string::npos);
  EXPECT_NE(run.output.find("[42]FF[43]2[44]t2[45]t4[46]t5[47]t6[48]"), std::string::npos);
  // Only the acting user's marks are released.
  EXPECT_EQ(Column("SELECT rfo1 FROM Reservations ORDER BY ID"),
            (std::vector<std::string>{"new", "null", "null", "null"}));
}

// Confirmation mode: the promoted reservation lists itself (the count includes it) without its
// queue position; the lapsed list follows with its own rows, then text 11, which the promoted
// part then leaves out. Lapsed ids that are gone are skipped.
TEST_F(CheckListing, ConfirmationWithLapsedReservations) {
  const PageRun run = Check({{"res_id", "(4)"}, {"off_res_id", "(99,1)"}, {"add_or_change", "confirm"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("[17]t12[18]"), std::string::npos);
  EXPECT_NE(run.output.find("[37][38]FF[39]2[40]t13[41]t14[48]"), std::string::npos);
  const std::string promoted = Between(run.output, "[49]", "[98]");
  EXPECT_NE(promoted.find("[55][56][62][63]"), std::string::npos) << promoted;
  EXPECT_NE(promoted.find("[72]HB-B"), std::string::npos);
  EXPECT_NE(promoted.find("[82][83][84]1"), std::string::npos);
  const std::string lapsed = Between(run.output, "[98]", "[144]");
  EXPECT_TRUE(lapsed.starts_with("[98][107][108][109]FF[110]2[111]t15[112][113][113][114]")) << lapsed;
  EXPECT_EQ(lapsed.find("[99]"), std::string::npos);
  EXPECT_TRUE(lapsed.ends_with("[137][138][139]FF[140]2[141]t11[142][143][144]")) << lapsed;
  // Three rows of HB-A touch reservation 1, in booking order; the second is reservation 1, marked.
  EXPECT_LT(lapsed.find("Roe, Rick"), lapsed.find("user_edit.asp?ID=1\""));
  EXPECT_LT(lapsed.find("user_edit.asp?ID=1\""), lapsed.find("Reservator not found"));
  EXPECT_NE(lapsed.find("[133][134][135]1[136]"), std::string::npos);
  EXPECT_EQ(lapsed.find("[134]"), lapsed.rfind("[134]"));
}

}  // namespace
}  // namespace check_list_test
