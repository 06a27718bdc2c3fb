// tests/session/login_test.cpp: login.asp through the page runner: the four redirects, the
// session identity after each outcome, the fixed id against Users rows of other letter case,
// the offline refusal, stored password forms, the pending report link's 20-second window, and a
// typed id's invisible characters escaped alike in the session and event logs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/log/event_log.h"
#include "platform/vb/dates.h"
#include "session_fixture.h"

namespace session_test {
namespace {

class Login : public SessionSite {
 protected:
  void SetUp() override {
    SessionSite::SetUp();
    site_.Execute("UPDATE Users SET Password = 'Boss' WHERE Login_Id = 'boss'");
    AddMember("ADMINISTRATOR", "Member", vb::Variant("rowpw"));
    AddMember("admin2", "administrator", vb::Variant("x2"));
    AddMember("dup", "Member", vb::Variant("a"), "First");
    AddMember("DUP", "Member", vb::Variant("b"), "Second");
    AddMember("nopw", "Member", vb::Variant::Null());
    AddMember("empty", "Member", vb::Variant(""));
    AddMember("spaced", "Member", vb::Variant(" sp "));
    AddMember("umlaut", "Member", pelko::PasswordStoredForm("Grüezi"));
  }

  // A post from the sign-in form of a signed-in member's session (so that a refusal shows).
  PageRun Post(const std::string& id, const std::string& password, bool with_token = true,
               std::vector<std::pair<std::string, vb::Variant>> extra = {}) {
    PageRequest request = Member("login");
    request.form = {{"ID", id}, {"Password", password}};
    if (with_token) request.headers = {{"Referer", "http://club.example/default.asp"}};
    request.session.emplace_back("UserType", vb::Variant("before"));
    for (auto& value : extra) request.session.push_back(std::move(value));
    return RunPage(site_, request);
  }
  void SetOffline(bool offline) { site_.Execute("UPDATE Program_Settings SET SetOffline = ?", offline ? 1 : 0); }
};

struct Identity {
  vb::Variant signed_in;
  std::string admin_id;
  std::string user_id;
  std::string name;
  std::string type;
};

void ExpectIdentity(const PageRun& run, const Identity& identity) {
  EXPECT_EQ(run.session.Get("isLoggedIn"), identity.signed_in);
  EXPECT_EQ(run.session.Get("Admin_ID").ToText(), identity.admin_id);
  EXPECT_EQ(run.session.Get("User_ID").ToText(), identity.user_id);
  EXPECT_EQ(run.session.Get("UserName").ToText(), identity.name);
  EXPECT_EQ(run.session.Get("UserType").ToText(), identity.type);
}

constexpr const char* kHome = "home.asp?origin=login";
constexpr const char* kSecondTry = "default.asp?SecondTry=True";
const Identity kSignedOut{vb::Variant(false), "", "", "", "before"};

TEST_F(Login, OutcomesAndIdentity) {
  struct Row {
    const char* id;
    const char* password;
    bool offline;
    const char* redirect;
    Identity identity;
  } const rows[] = {
      // The fixed administrator id: exact id, exact password.
      {"Administrator", kAdminPassword, false, kHome, {vb::Variant(true), "Administrator", "", "", "before"}},
      {" Administrator ", " Tail-Wind 7 ", false, kHome, {vb::Variant(true), "Administrator", "", "", "before"}},
      {"Administrator", "tail-wind 7", false, kSecondTry, kSignedOut},
      // Other letter case is an ordinary id: the Users row "ADMINISTRATOR" with its own password.
      {"administrator", kAdminPassword, false, kSecondTry, kSignedOut},
      {"Administrator", "ROWPW", false, kHome, {vb::Variant(true), "", "ADMINISTRATOR", "Roe, Rick", "realuser"}},
      // A member with a hashed password: blanks around and letter case do not count.
      {"member", "pw", false, kHome, {vb::Variant(true), "", "member", "Doe, Jane", "realuser"}},
      {" MEMBER ", " PW ", false, kHome, {vb::Variant(true), "", "member", "Doe, Jane", "realuser"}},
      {"member", "px", false, kSecondTry, kSignedOut},
      {"umlaut", "Grüezi", false, kHome, {vb::Variant(true), "", "umlaut", "Roe, Rick", "realuser"}},
      {"member", "p\xC3\xA4ss\xE2\x82\xAC", false, kSecondTry, kSignedOut},
      // Group "Administrator" (exact) signs in under Admin_ID; "administrator" is an ordinary group.
      {"boss", "boss", false, kHome, {vb::Variant(true), "boss", "", "Doe, Jane", ""}},
      {"admin2", "X2", false, kHome, {vb::Variant(true), "", "admin2", "Roe, Rick", "realuser"}},
      // Stored forms: the first row in order that accepts wins; Null never accepts; "" accepts "".
      {"dup", "b", false, kHome, {vb::Variant(true), "", "DUP", "Second, Rick", "realuser"}},
      {"nopw", "", false, kSecondTry, kSignedOut},
      {"empty", "", false, kHome, {vb::Variant(true), "", "empty", "Roe, Rick", "realuser"}},
      {"spaced", "sp", false, kSecondTry, kSignedOut},
      {"", "", false, kSecondTry, kSignedOut},
      {"nobody", "pw", false, kSecondTry, kSignedOut},
      // Offline: administrators only; others with a right password go back without SecondTry.
      {"Administrator", kAdminPassword, true, kHome, {vb::Variant(true), "Administrator", "", "", "before"}},
      {"boss", "Boss", true, kHome, {vb::Variant(true), "boss", "", "Doe, Jane", ""}},
      {"member", "pw", true, "default.asp", kSignedOut},
      {"admin2", "x2", true, "default.asp", kSignedOut},
      {"member", "wrong", true, kSecondTry, kSignedOut},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.id) + " / " + row.password + (row.offline ? " offline" : ""));
    SetOffline(row.offline);
    const PageRun run = Post(row.id, row.password);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(run.output, "");
    ExpectIdentity(run, row.identity);
  }
}

TEST_F(Login, APasswordKeptInTheClearIsHashedAtTheNextSignIn) {
  const auto stored = [this] {
    db::Connection connection = site_.Connect();
    db::Recordset row = connection.Execute("SELECT Password FROM Users WHERE Login_Id = 'admin2'");
    const std::string password = row.Field(0).ToText();
    row.Close();
    connection.Close();
    return password;
  };

  // A wrong password and a refused sign-in (the site offline) leave the row as it is.
  EXPECT_EQ(Post("admin2", "x3").redirect, kSecondTry);
  SetOffline(true);
  EXPECT_EQ(Post("admin2", "x2").redirect, "default.asp");
  SetOffline(false);
  EXPECT_EQ(stored(), "x2");
  // The right one, in other letter case: the row now holds the hash of the compared form.
  EXPECT_EQ(Post("admin2", "X2").redirect, kHome);
  EXPECT_TRUE(platform::LooksLikePasswordHash(stored())) << stored();
  EXPECT_TRUE(pelko::PasswordAccepts(vb::Variant(stored()), "x2"));
  EXPECT_EQ(Post("admin2", "x2").redirect, kHome);
  EXPECT_EQ(Post("admin2", "x3").redirect, kSecondTry);
}

// A secret answer kept in the clear (an imported row) is replaced at the member's next sign-in by
// its hash, which accepts the answer as before; a hashed, empty, blank or Null answer stays as it
// is, and a failed sign-in changes nothing.
TEST_F(Login, ASecretAnswerKeptInTheClearIsHashedAtTheNextSignIn) {
  const auto stored = [this] {
    db::Connection connection = site_.Connect();
    const vb::Variant answer = connection.Execute("SELECT Secret_Answer FROM Users WHERE Login_Id = 'member'").Field(0);
    return answer.IsNull() ? std::string("null") : answer.ToText();
  };
  const std::string hashed = pelko::AnswerStoredForm("Cessna");
  struct Row {
    vb::Variant answer;
    bool hashed_now;
  } const rows[] = {
      {vb::Variant(" Piper  Cub "), true}, {vb::Variant(hashed), false}, {vb::Variant(""), false},
      {vb::Variant("   "), false},         {vb::Variant::Null(), false},
  };
  for (const Row& row : rows) {
    const std::string before = row.answer.IsNull() ? "null" : row.answer.ToText();
    SCOPED_TRACE(before);
    site_.Execute("UPDATE Users SET Secret_Answer = ? WHERE Login_Id = 'member'", row.answer);
    EXPECT_EQ(Post("member", "wrong").redirect, kSecondTry);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(Post("member", "pw").redirect, kHome);
    if (!row.hashed_now) {
      EXPECT_EQ(stored(), before);
      continue;
    }
    EXPECT_TRUE(platform::LooksLikePasswordHash(stored())) << stored();
    EXPECT_TRUE(pelko::AnswerAccepts(stored(), "piper cub"));
    EXPECT_FALSE(pelko::AnswerAccepts(stored(), "cessna"));
  }
}

TEST_F(Login, RefererRefusalLeavesTheSessionAlone) {
  const PageRun without = Post("member", "pw", false);
  EXPECT_EQ(without.redirect, "default.asp");
  ExpectIdentity(without, {vb::Variant(true), "", "member", "Doe, Jane", "before"});

  // The hidden field counts when the referer header names no page.
  PageRequest request = Member("login");
  request.form = {{"ID", "member"}, {"Password", "pw"}, {"http_referer", "default.asp_x"}};
  EXPECT_EQ(RunPage(site_, request).redirect, kHome);
  request.form.back().second = "other.asp_x";
  EXPECT_EQ(RunPage(site_, request).redirect, "default.asp");
}

// A password in the address ends up in logs and histories: the sign-in takes posts only.
TEST_F(Login, SignsInFromAPostOnly) {
  for (const char* method : {"GET", "HEAD", "PUT"}) {
    SCOPED_TRACE(method);
    PageRequest request = Member("login");
    request.method = method;
    request.query = {{"ID", "member"}, {"Password", "pw"}};
    request.headers = {{"Referer", "http://club.example/default.asp"}};
    request.session.emplace_back("UserType", vb::Variant("before"));
    const PageRun run = RunPage(site_, request);
    EXPECT_EQ(run.redirect, "");
    EXPECT_TRUE(run.output.starts_with("This address takes the post of its form only.")) << run.output;
    ExpectIdentity(run, {vb::Variant(true), "", "member", "Doe, Jane", "before"});
  }
  PageRequest posted = Member("login");
  posted.method = "POST";
  posted.query = {{"ID", "member"}, {"Password", "pw"}};
  posted.headers = {{"Referer", "http://club.example/default.asp"}};
  EXPECT_EQ(RunPage(site_, posted).redirect, kHome);
}

TEST_F(Login, FailureLogsTheTypedIdAndKeepsNoIdInTheSession) {
  const PageRun run = Post("Someone", "x");
  EXPECT_EQ(run.redirect, kSecondTry);
  EXPECT_EQ(run.session.Get("User_ID"), vb::Variant(""));
  std::ifstream log(site_.Root() / "Session.html");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("-> User Someone entered page login"), std::string::npos) << text.str();
}

// An id typed with characters that show nothing or move text (a right-to-left override, a line
// separator, zero-width ones, Arabic number signs, shorthand format controls) reads as it was
// typed in the session log and in the event log alike: each such character as its one escape.
TEST_F(Login, AnIdTypedWithInvisibleCharactersReadsAlikeInBothLogs) {
  std::vector<std::string> events;
  platform::SetEventLogSink([&](const std::string& line) { events.push_back(line); });
  const PageRun run = Post("vic\xE2\x80\x8Btim\xE2\x80\xAEnimda\xE2\x80\xA8\xEF\xBB\xBF\xD8\x80\xF0\x9B\xB2\xA0", "x");
  platform::SetEventLogSink({});
  EXPECT_EQ(run.redirect, kSecondTry);
  const std::string shown = "vic\\u{200B}tim\\u{202E}nimda\\u{2028}\\u{FEFF}\\u{600}\\u{1BCA0}";
  std::ifstream log(site_.Root() / "Session.html");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("-> User " + shown + " entered page login\r\n"), std::string::npos) << text.str();
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.back().find("sign-in of \"" + shown + "\""), std::string::npos) << events.back();
}

TEST_F(Login, NoAdministratorPasswordSetAcceptsNothingForTheFixedId) {
  std::ofstream(settings_file_) << "";
  EXPECT_EQ(Post("Administrator", "").redirect, kSecondTry);
  EXPECT_EQ(Post("Administrator", kAdminPassword).redirect, kSecondTry);
}

TEST_F(Login, PendingReportLinkWindowOfTwentySeconds) {
  const vb::DateTime now{vb::DateSerial(2024, 5, 17).serial + vb::TimeSerial(10, 0, 30).serial};
  vb::FixedClock clock(now);
  vb::ScopedClockOverride fixed(clock);
  const auto at = [&](int seconds) { return vb::Variant(vb::DateAdd("s", seconds, now)); };
  struct Row {
    vb::Variant requested;
    const char* redirect;
  } const rows[] = {
      {at(-19), "report_gen_result.asp?RepId=7&lng=_Ger"},
      {at(-20), kHome},
      {at(19), "report_gen_result.asp?RepId=7&lng=_Ger"},
      {at(20), kHome},
      {vb::Variant("no date"), kHome},
      {vb::Variant(""), kHome},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.requested.ToText());
    const PageRun run = Post("member", "pw", true,
                             {{"ReportSession", vb::Variant("7")},
                              {"ReportLanguage", vb::Variant("_Ger")},
                              {"ReportRequestTime", row.requested}});
    EXPECT_EQ(run.redirect, row.redirect);
    EXPECT_EQ(run.session.Get("ReportSession"), vb::Variant(""));
    EXPECT_EQ(run.session.Get("ReportLanguage"), vb::Variant(""));
    EXPECT_EQ(run.session.Get("ReportRequestTime"), row.requested);
  }
  // A failed sign-in uses the link up as well.
  const PageRun failed = Post("member", "wrong", true,
                              {{"ReportSession", vb::Variant("7")},
                               {"ReportLanguage", vb::Variant("_Ger")},
                               {"ReportRequestTime", at(-1)}});
  EXPECT_EQ(failed.redirect, kSecondTry);
  EXPECT_EQ(failed.session.Get("ReportSession"), vb::Variant(""));
}

}  // namespace
}  // namespace session_test
