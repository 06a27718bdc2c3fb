// tests/users/user_delete_reply_test.cpp: user_delete_reply.asp: guard, cascade with queue upkeep,
// sign-out, result page.
#include <gtest/gtest.h>

#include "pages/page_table.h"
#include "platform/vb/dates.h"
#include "users/users_fixture.h"

namespace users_test {
namespace {

class UserDelete : public UserSite {
 protected:
  void SetUp() override {
    UserSite::SetUp();
    SetTexts("user_delete_reply", {"Deleted", "Back to", "the directory"});
  }

  PageRun Delete(const std::string& login_id, const host::NameValueList& query, bool admin = false) {
    PageRequest request = PageRequest::SignedIn("user_delete_reply", login_id);
    request.query = query;
    if (admin) request.session.emplace_back("Admin_ID", vb::Variant(login_id));
    return RunPage(site_, request);
  }
  long long Users() { return Count("SELECT count(*) FROM Users"); }
};

// Who may delete whom: "V" and "D" together delete any row; otherwise only the own row, by exact login id.
TEST_F(UserDelete, RightOrOwnRowDecides) {
  struct Case {
    const char* rights;
    const char* target;
    bool deleted;
  };
  const Case cases[] = {
      {"VSIUD", "other", true}, {"VD", "other", true}, {"VSIU", "other", false}, {"SIUD", "other", false},
      {"vd", "other", false},   {"", "other", false},  {"VSIU", "member", true}, {"", "member", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rights) + " deletes " + c.target);
    site_.Execute("DELETE FROM Users WHERE Login_Id IN ('member', 'other')");
    AddUser("member", "Member", "_Eng");
    AddPerson("other", "Roe", "Rick", "Member");
    SetRight(6, c.rights);
    const long long target = IdOf(c.target);
    const long long before = Users();
    const PageRun run = Delete("member", {{"ID", " " + std::to_string(target) + " "}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Users(), c.deleted ? before - 1 : before);
    const bool self = std::string(c.target) == "member";
    EXPECT_EQ(run.redirect, !c.deleted ? "view_denied.asp" : self ? "default.asp" : "");
  }
}

// A login id that differs only in case is not the own row; an empty one is no one's.
TEST_F(UserDelete, OwnRowNeedsTheExactLoginId) {
  SetRight(6, "VSIU");
  const long long upper = AddPerson("MEMBER2", "Up", "Per", "Member");
  const long long empty = AddPerson("", "No", "Login", "Member");
  for (const long long id : {upper, empty}) {
    const PageRun run = Delete("member2", {{"ID", std::to_string(id)}});
    EXPECT_EQ(run.redirect, "view_denied.asp");
  }
  EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE ID IN (" + std::to_string(upper) + "," + std::to_string(empty) +
                  ")"),
            2);
}

// An ID that is no number or names no row: the not-found page, nothing deleted.
TEST_F(UserDelete, StaleOrBadIdFindsNoRecord) {
  SetRight(6, "VSIUD");
  const long long before = Users();
  for (const char* id : {"", "abc", "99999", "1.5", "1; DELETE FROM Users"}) {
    SCOPED_TRACE(id);
    const PageRun run = Delete("member", {{"ID", id}});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=user");
  }
  EXPECT_EQ(Users(), before);
}

// The result page: the five directory values trimmed and URL-encoded, GroupBox not handed back.
TEST_F(UserDelete, ResultLeadsBackToTheDirectory) {
  SetRight(6, "VD");
  const PageRun run = Delete("member", {{"ID", std::to_string(IdOf("other"))},
                                        {"format", " list "},
                                        {"orderby", "Name_Up"},
                                        {"SearchFor", " a & b \"c\" <d> "},
                                        {"GroupBox", "Member"},
                                        {"SearchWhere", "All"},
                                        {"view", "R"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("list" + Block(208) + "Name%5FUp" + Block(209) + "a+%26+b+%22c%22+%3Cd%3E" + Block(210) +
                            "All" + Block(211) + "R" + Block(212)),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Member" + Block(212)), std::string::npos);
  EXPECT_NE(run.output.find("Deleted"), std::string::npos);
}

// With referential integrity the user's future reservations go (a Null middle name counts as
// empty); the queues behind them are recomputed and the next waiting reservation is promoted.
TEST_F(UserDelete, CascadeRecomputesTheQueueAndPromotes) {
  vb::FixedClock clock(vb::DateAdd("h", 9, vb::DateSerial(2030, 5, 1)));
  vb::ScopedClockOverride fixed(clock);
  SetRight(6, "VD");
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1");
  site_.Execute("UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 48");
  site_.Execute("UPDATE Users SET Middlename = NULL WHERE Login_Id = 'other'");
  site_.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('D-EABC', 'boss')");
  const auto add = [&](const std::string& name, const std::string& start, const std::string& end, int queue) {
    db::Connection connection = site_.Connect();
    connection.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, QTimer, QueueNr, "
        "QueueRefId) "
        "VALUES ('x', ?, ?, ?, 'D-EABC', ?, ?, 0)",
        name, start, end, static_cast<double>(queue), queue);
    return connection.Execute("SELECT max(ID) FROM Reservations").Field(0).LongValue();
  };
  const long long past = add("Roe, Rick", "2030-04-30 10:00:00", "2030-04-30 12:00:00", 1);
  const long long holder = add("Roe, Rick", "2030-05-14 10:00:00", "2030-05-14 12:00:00", 1);
  const long long waiting = add("Doe, Jane", "2030-05-14 11:00:00", "2030-05-14 13:00:00", 2);
  const PageRun run = Delete("boss", {{"ID", std::to_string(IdOf("other"))}}, true);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Column("Reservations", past, "Reservation_Name"), "Roe, Rick");
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE ID = " + std::to_string(holder)), 0);
  EXPECT_EQ(Column("Reservations", waiting, "QueueNr"), "1");
  EXPECT_EQ(Column("Reservations", waiting, "Confirm_Until"), "3/5/2030 09:00:00");

  // Switched off: nothing but the row goes.
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 0");
  const long long kept = add("Doe, Jane", "2030-06-14 11:00:00", "2030-06-14 13:00:00", 1);
  ASSERT_FALSE(Delete("boss", {{"ID", std::to_string(IdOf("member"))}}, true).failed());
  EXPECT_EQ(Column("Reservations", kept, "Reservation_Name"), "Doe, Jane");
}

// The promotion mail of a deletion here stands at other block numbers than on the reservation
// pages (after the page's own two blocks): its blocks are found by name, so the same run is
// written from block 38 on, here through the Mailqueue row of one host row.
TEST_F(UserDelete, PromotionMailBlocksStandAfterThePagesOwn) {
  SetRight(6, "VD");
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1, MailComponent = 'Chilkat'");
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test'");  // a row's mail needs its sender
  site_.Execute(
      "UPDATE Reservation_Queue_Settings SET Confir_Waiting_Time = 48, Email = 1, Sms = 0, "
      "AddTo = 'office@club.test', Subject = 'Now first'");
  site_.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('D-EABC', 'boss')");
  site_.Execute(
      "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, QTimer, QueueNr, QueueRefId) "
      "VALUES ('other', 'Roe, Rick', '2099-05-14 10:00:00', '2099-05-14 12:00:00', 'D-EABC', 1, 1, 0), "
      "('member', 'Doe, Jane', '2099-05-14 11:00:00', '2099-05-14 13:00:00', 'D-EABC', 2, 2, 0)");
  const PageRun run = Delete("boss", {{"ID", std::to_string(IdOf("other"))}}, true);
  ASSERT_FALSE(run.failed()) << run.error;
  const std::size_t from = run.output.find(Block(37));
  const std::size_t to = run.output.find(Block(58));
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(run.output.substr(from, to - from),
            Blocks(37, 43) + Blocks(46, 48) + Blocks(50, 51) + Blocks(54, 56) + DocumentStart());
  EXPECT_EQ(Count("SELECT count(*) FROM Mailqueue WHERE AddTo LIKE '%office@club.test%'"), 1);
}

// The built-in administrator has no row and is never signed out; a member of the administrator
// group who deletes the own row is.
TEST_F(UserDelete, SelfDeletionSignsOut) {
  SetRight(6, "");
  PageRun run = Delete("Administrator", {{"ID", std::to_string(IdOf("other"))}}, true);
  EXPECT_EQ(run.redirect, "");
  run = Delete("boss", {{"ID", std::to_string(IdOf("boss"))}}, true);
  EXPECT_EQ(run.redirect, "default.asp");
}

TEST(UserDeleteRow, IsRefusedCrossSite) {
  EXPECT_EQ(pelko::Pages().CrossSite("Pelko.cuser_delete_reply").rule, host::CrossSiteRule::kChangesOnGet);
}

}  // namespace
}  // namespace users_test
