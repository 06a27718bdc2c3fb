// tests/pages/standard_file_http_test.cpp: the served database stays a standard SQLite file that
// the stock sqlite3 tool checks, reads, writes and vacuums beside the server.
//
// Members with names in five languages are added through the served member form, as an
// administrator adds them; the stock sqlite3 tool (SQLite's own command-line shell, as a club runs
// it) then finds the file sound and every row by its id, and changes exactly the row an update
// names. Rows the tool inserts, updates and deletes are seen by the next page: sign-in, the
// directory and the reservation list, also after the tool's VACUUM and REINDEX. A name pasted in
// another form (decomposed, another letter case, an invisible character) is the same member.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/other_program.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::ReadForm;
using testing_support::ServedForm;
using testing_support::SqliteTool;

constexpr const char* kPassword = "Glider 7";

// The members the administrator adds: login id, last name, first name (German, French, Scandinavian,
// Spanish, Turkish and Icelandic letters, small and capital initials, ASCII names beside them).
struct Member {
  const char *id, *last, *first;
};
constexpr Member kMembers[] = {{"Zander", "Zander", "Zoe"},
                               {"\303\204rger", "\303\204rger", "Ulf"},
                               {"\303\226hler", "\303\226hler", "Otto"},
                               {"Bauer", "Bauer", "Bea"},
                               {"\303\211mile", "\303\211mile", "Jean"},
                               {"\303\205str\303\266m", "\303\205str\303\266m", "Ake"},
                               {"\303\230degaard", "\303\230degaard", "Ola"},
                               {"Adams", "Adams", "Amy"},
                               {"Young", "Young", "Yves"},
                               {"\303\211lodie", "\303\211lodie", "Eve"},
                               {"\303\221u\303\261ez", "\303\221u\303\261ez", "Ana"},
                               {"\303\266zt\303\274rk", "\303\266zt\303\274rk", "Deniz"}};

class StandardFileHttp : public testing_support::ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {"boss", "Boss", "Max", "", "Administrator", "_Eng", "realuser", "Chief Pilot"});
    const std::initializer_list<std::string_view> pages = {
        "default.asp",   "login.asp",    "home.asp",           "view_denied.asp",     "record_not_found.asp",
        "user_main.asp", "user_add.asp", "user_add_reply.asp", "reservation_view.asp"};
    Serve("standard-file", pages);
    database_ = served_->Root() / "database" / site_.DatabaseFile().filename();
    boss_ = std::make_unique<Browser>(served_->Port());
    ASSERT_EQ(testing_support::SignIn(*boss_, "boss", "Chief Pilot").status, 302);
  }
  // The member form as served, filled and posted as the browser posts it; the page's answer.
  std::string AddMember(const std::string& id, const std::string& last, const std::string& first) {
    const HttpReply opened = boss_->Get("/user_add.asp", {{"Referer", boss_->Address("/user_main.asp")}});
    EXPECT_EQ(opened.status, 200);
    ServedForm form = ReadForm(opened.body, "action=\"user_add_reply.asp\"");
    form.Set("Login_Id", id);
    form.Set("Password", kPassword);
    form.Set("Lastname", last);
    form.Set("Firstname", first);
    const HttpReply added =
        boss_->Post("/user_add_reply.asp", form.Body(), {{"Referer", boss_->Address("/user_add.asp")}});
    EXPECT_EQ(added.status, 200);
    EXPECT_TRUE(added.body.starts_with("<!DOCTYPE html>"));
    return added.body;
  }
  void AddMembers() {
    for (const Member& member : kMembers) {
      SCOPED_TRACE(member.id);
      EXPECT_NE(AddMember(member.id, member.last, member.first).find("The new member is stored."), std::string::npos);
    }
  }

  // Whether `id` signs in with `password` through the served sign-in form.
  bool SignsIn(const std::string& id, const std::string& password = kPassword) {
    Browser browser(served_->Port());
    const HttpReply reply = testing_support::SignIn(browser, id, password);
    return reply.status == 302 && reply.Header("Location").find("home.asp") != std::string::npos;
  }

  // The stock tool's answer to one statement on the served file.
  std::string Tool(const std::string& sql) { return SqliteTool(database_, sql); }

  HttpReply Open(const std::string& page) {
    HttpReply reply = boss_->Get(page, {{"Referer", boss_->Address("/home.asp")}});
    EXPECT_EQ(reply.status, 200) << page;
    EXPECT_TRUE(reply.body.starts_with("<!DOCTYPE html>")) << page;
    EXPECT_NE(reply.body.find("</html>"), std::string::npos) << page;
    return reply;
  }

  std::filesystem::path database_;
  std::unique_ptr<Browser> boss_;
};

// The issue's own club: after the forms the stock tool's integrity check answers "ok", each id is
// found by the tool's own equality, and an update of one member's notes changes one row.
TEST_F(StandardFileHttp, NamesThroughTheFormsLeaveAFileTheStockToolFindsSound) {
  AddMembers();
  EXPECT_EQ(Tool("PRAGMA integrity_check"), "ok");
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.id);
    EXPECT_EQ(Tool("SELECT count(*) FROM Users WHERE Login_Id = '" + std::string(member.id) + "'"), "1");
    EXPECT_EQ(Tool("SELECT count(*) FROM Users WHERE Lastname = '" + std::string(member.last) + "'"), "1");
  }
  EXPECT_EQ(Tool("UPDATE Users SET Notes = 'x' WHERE Login_Id = '\xC3\xB6zt\xC3\xBCrk'; SELECT changes();"), "1");
  EXPECT_EQ(Tool("SELECT group_concat(Login_Id) FROM Users WHERE Notes = 'x'"), "\xC3\xB6zt\xC3\xBCrk");
  EXPECT_EQ(Tool("DELETE FROM Users WHERE Login_Id = 'Young'; SELECT changes();"), "1");
  EXPECT_EQ(Tool("PRAGMA integrity_check"), "ok");
  EXPECT_FALSE(SignsIn("Young"));
  EXPECT_TRUE(SignsIn("\xC3\xB6zt\xC3\xBCrk"));
}

// A stock VACUUM and REINDEX (routine upkeep) leave every member able to sign in, with every
// spelling of their id, at once and without a restart.
TEST_F(StandardFileHttp, EveryMemberSignsInAfterTheToolsVacuumAndReindex) {
  AddMembers();
  EXPECT_EQ(Tool("VACUUM"), "");
  EXPECT_EQ(Tool("REINDEX"), "");
  EXPECT_EQ(Tool("PRAGMA integrity_check"), "ok");
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.id);
    EXPECT_TRUE(SignsIn(member.id));
  }
  EXPECT_TRUE(SignsIn("\xC3\x96ZT\xC3\x9CRK"));   // ÖZTÜRK
  EXPECT_TRUE(SignsIn("o\xCC\x88zt\xC3\xBCrk"));  // decomposed ö
  EXPECT_TRUE(SignsIn("\xC3\xA4RGER"));           // äRGER
  EXPECT_TRUE(SignsIn("zander\xE2\x80\x8B"));     // with a zero-width space
  EXPECT_FALSE(SignsIn("\xC3\xB6zt\xC3\xBCrk", "wrong"));
}

// Members another program inserts, renames and deletes are seen by the next page: they sign in,
// the directory and the reservation list show them in the reader's order.
TEST_F(StandardFileHttp, RowsTheToolWritesAreFoundByTheNextPage) {
  AddMembers();
  // Two members written by the tool, each with the password of the Zander the form stored.
  EXPECT_EQ(Tool("INSERT INTO Users (Login_Id, Lastname, Firstname, Password, UserGroup, UserType) "
                 "SELECT '\xC3\x84rni', '\xC3\x84rni', 'Anna', Password, 'Member', 'realuser' FROM Users WHERE "
                 "Login_Id = 'Zander'; "
                 "INSERT INTO Users (Login_Id, Lastname, Firstname, Password, UserGroup, UserType) "
                 "SELECT 'Yusuf', 'Yusuf', 'Ali', Password, 'Member', 'realuser' FROM Users WHERE Login_Id = 'Zander'; "
                 "UPDATE Users SET Lastname = 'Abel' WHERE Login_Id = 'Zander';"
                 "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End) VALUES "
                 "('\xC3\x84rni, Anna', '\xC3\x84rni', 'HB-ONE', '2026-05-01 08:00:00', '2026-05-01 09:00:00'), "
                 "('Bauer, Bea', 'Bauer', 'HB-ONE', '2026-05-02 08:00:00', '2026-05-02 09:00:00'), "
                 "('Zander, Zoe', 'Zander', 'HB-ONE', '2026-05-03 08:00:00', '2026-05-03 09:00:00');"),
            "");
  EXPECT_TRUE(SignsIn("\xC3\x84rni"));
  EXPECT_TRUE(SignsIn("\xC3\xA4RNI"));
  EXPECT_TRUE(SignsIn("Yusuf"));
  // The tool changes a stored id (its key, which the form stored with it, stays behind).
  EXPECT_EQ(Tool("UPDATE Users SET Login_Id = '\xC3\x96hlerO' WHERE Login_Id = '\xC3\x96hler'; SELECT changes();"),
            "1");
  EXPECT_TRUE(SignsIn("\xC3\xB6HLERo"));
  EXPECT_FALSE(SignsIn("\xC3\x96hler"));
  const std::string directory = Open("/user_main.asp?view=ALLE&format=list").body;
  const std::size_t abel = directory.find("Abel"), arni = directory.find("\xC3\x84rni"),
                    bauer = directory.find("Bauer");
  ASSERT_NE(abel, std::string::npos);
  ASSERT_NE(arni, std::string::npos);
  EXPECT_LT(abel, arni);
  EXPECT_LT(arni, bauer);
  const auto listed = [&](const std::string& page) {
    const std::string body = Open(page).body;
    const std::size_t a = body.find("\xC3\x84rni, Anna"), b = body.find("Bauer, Bea"), z = body.find("Zander, Zoe");
    return a != std::string::npos && b != std::string::npos && z != std::string::npos && a < b && b < z;
  };
  EXPECT_TRUE(listed("/reservation_view.asp?orderby=Reservation_Name_Down"));
  // The tool renames a booking's member: the list places it anew at once.
  EXPECT_EQ(Tool("UPDATE Reservations SET Reservation_Name = 'Zeller, Zara' WHERE Reservation_Name = 'Bauer, Bea'; "
                 "SELECT changes();"),
            "1");
  const std::string renamed = Open("/reservation_view.asp?orderby=Reservation_Name_Down").body;
  EXPECT_LT(renamed.find("Zander, Zoe"), renamed.find("Zeller, Zara"));
  EXPECT_EQ(Tool("VACUUM"), "");
  EXPECT_EQ(Tool("PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(SignsIn("\xC3\x84rni"));
}

// One identity of a login id through the member form: another letter case, the decomposed form
// and an id with an invisible character are taken by the member who has it; the id is stored as it
// reads, and signs in by its plain spelling.
TEST_F(StandardFileHttp, ASpellingOfAStoredIdIsTakenAndAnIdIsStoredAsItReads) {
  ASSERT_NE(AddMember("M\xC3\xBCller", "M\xC3\xBCller", "Hans").find("The new member is stored."), std::string::npos);
  for (const char* spelling :
       {"M\xC3\x9CLLER", "Mu\xCC\x88ller", "m\xC3\xBCller\xE2\x80\x8B", "m\xC3\xBC\xC2\xADller"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(AddMember(spelling, "Other", "Otto").find("The new member is stored."), std::string::npos);
  }
  ASSERT_NE(AddMember("bert\xE2\x80\x8B", "Bert", "Bo").find("The new member is stored."), std::string::npos);
  ASSERT_NE(AddMember("dora\xC2\xA0", "Dora", "Di").find("The new member is stored."), std::string::npos);
  EXPECT_EQ(Tool("SELECT count(*) FROM Users WHERE Login_Id IN ('bert', 'dora')"), "2");
  EXPECT_EQ(AddMember("bert", "Bert", "Bob").find("The new member is stored."), std::string::npos);
  EXPECT_EQ(Tool("SELECT count(*) FROM Users WHERE Lastname LIKE 'M%ller' OR Lastname = 'Other'"), "1");
  EXPECT_TRUE(SignsIn("bert"));
  EXPECT_TRUE(SignsIn("dora"));
  EXPECT_TRUE(SignsIn("MU\xCC\x88LLER"));
}

}  // namespace
