// tests/frame/kept_parts_http_test.cpp: the frame's opening and closing kept between requests,
// served by the real host.
//
// The head, menu and foot are kept per page, rows, texts, language, group and sign-in flags: a
// request served from the kept parts gives what a site that keeps nothing gives for it, whatever
// other requests came before, and the signed-in name is never taken from another session. Readers
// on several threads see one state of the settings, rights and texts whole while another thread
// changes them all in one transaction, and the request after a commit shows it. The counters are
// taken as they stand while the file's data version has not moved: a write of another connection
// moves it, and a write through the same pooled handle (which does not move it) is seen as well.
// The host keeps each template as the object the kept parts are keyed by, as when it serves a site.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/administrator.h"
#include "frame/frame.h"
#include "frame/frame_fixture.h"
#include "frame/page_rows.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/loops_together.h"
#include "support/other_program.h"
#include "support/site_server.h"

namespace frame_test {

// The standard opening with the menu, page text 1, the closing: every kept part of the frame (with
// "body=kept" in the query, a message page's order: its body kept with the head). Its
// rows and texts are read as the standard opening reads them, with a few statements of its own
// between the settings row and the texts, where another connection's commit may fall.
class ckept_parts_probe : public pelko::Page {
 public:
  void Execckept_parts_probe() {
    if (pelko::Frame::QueryStringValue("body").ToText() == "kept") {
      // A message page's order: page text 1 and the font kept with the head (Frame::KeptBodyPage).
      frame_.KeptBodyPage([this] {
        frame_.Blocks.Next();
        frame_.Out.Markup(frame_.Text(1));
        frame_.Out.Markup(frame_.Setting("Font"));
      });
      return;
    }
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    frame_.UrlPrefix();
    frame_.RightsLookup();
    for (int i = 0; i < 100; ++i) frame_.Connection().Execute("SELECT count(*) FROM Texts_Eng");
    frame_.LanguagePick();
    frame_.TextLoad();
    frame_.AccessGuard();
    frame_.HeadAndMenu();
    frame_.Out.Markup(frame_.Text(1));
    frame_.Out.Markup(frame_.Setting("Font"));
    // A page that changes the session's language (the language choice) ends in the new one.
    const std::string language = pelko::Frame::QueryStringValue("switch").ToText();
    if (!language.empty()) pelko::Frame::SetSessionValue("UserLanguage", vb::Variant(language));
    frame_.Closing();
  }

 private:
  pelko::Frame frame_;
};

// The same, and then a write of the skin's menu colour through the page's own connection (the
// colour asked for).
class ckept_parts_writer : public pelko::Page {
 public:
  void Execckept_parts_writer() {
    frame_.Opening();
    frame_.Connection().Execute("UPDATE Program_Settings SET Menu_Color = ? WHERE Skin_Selected = 1",
                                pelko::Frame::RequestValue("colour"));
    frame_.Closing();
  }

 private:
  pelko::Frame frame_;
};

// Signs the session in with the values of the query: user, name, admin, language, type.
class ckept_parts_signin : public pelko::Page {
 public:
  void Execckept_parts_signin() {
    pelko::Frame::SetSessionValue("isLoggedIn", vb::Variant(true));
    for (const auto& [field, value] :
         {std::pair{"user", "User_ID"}, std::pair{"name", "UserName"}, std::pair{"admin", "Admin_ID"},
          std::pair{"language", "UserLanguage"}, std::pair{"type", "UserType"}}) {
      const std::string given = pelko::Frame::QueryStringValue(field).ToText();
      if (!given.empty()) pelko::Frame::SetSessionValue(value, vb::Variant(given));
    }
  }
};

namespace {

const pelko::PageEntry kProbePages[] = {PELKO_PAGE(kept_parts_probe, {}), PELKO_PAGE(kept_parts_writer, {}),
                                        PELKO_PAGE(kept_parts_signin, {})};
const pelko::PageRegistry kProbeRegistry{std::span<const pelko::PageEntry>(kProbePages)};

// A template of `blocks` marker blocks ("[n]") for the page class `page`.
void WriteTemplate(const std::filesystem::path& file, const std::string& page, int blocks = 400) {
  std::ofstream out(file);
  out << "<% Set obj = Server.CreateObject(\"Pelko.c" << page << "\") : obj.Execc" << page << " %>";
  for (int n = 0; n < blocks; ++n) out << "[" << n << "]<%%>";
}

// The site of every case: the frame fixture's skin and users, texts for two pages in two
// languages, and menu rights for both groups.
void Furnish(FixtureSite& site) {
  testing_support::PlainSkinWithLinks()
      .Set("Menuframe_Color", "Firebrick")
      .Set("Font_Color", "Fuchsia")
      .Set("Supporter_Eng", "Hi <a href=\"user.asp\">%username</a>")
      .Set("Supporter_Ger", "Hallo %username")
      .WriteTo(site);
  testing_support::AddUser(site, {.login_id = "member", .group = "Member", .language = "_Eng"});
  testing_support::AddUser(site, {.login_id = "boss", .group = "Administrator", .language = "_Eng"});
  for (const char* page : {"view_denied", "delete_denied"}) {
    testing_support::WritePageTexts(site, page, {std::string(page) + " in English"}, "_Eng");
    testing_support::WritePageTexts(site, page, {std::string(page) + " auf Deutsch"}, "_Ger");
  }
  testing_support::SetGroupRights(site, "Member", {{1, "V"}, {5, "V"}});
  testing_support::SetGroupRights(site, "Crew", {{2, "V"}, {5, "V"}});
  testing_support::SetGroupRights(site, "Administrator", {{1, "V"}, {2, "V"}, {12, "V"}, {13, "V"}, {16, "V"}});
  // The group's seeded rights without item 7, whose entry the fixed administrator id alone then shows.
  site.Execute("UPDATE Group_Rights SET Menuitem7 = '' WHERE UserGroup = 'Administrator'");
  // The probe under two page names that have texts; the writer under a third.
  WriteTemplate(site.Root() / "view_denied.asp", "kept_parts_probe");
  WriteTemplate(site.Root() / "delete_denied.asp", "kept_parts_probe");
  WriteTemplate(site.Root() / "record_not_found.asp", "kept_parts_writer");
  WriteTemplate(site.Root() / "kept_parts_signin.asp", "kept_parts_signin", 1);
}

// A site served by the host, and a browser signed in on it.
struct Served {
  FixtureSite site;
  std::unique_ptr<testing_support::SiteServer> server;
  Served() {
    Furnish(site);
    server = std::make_unique<testing_support::SiteServer>(site.Root(), kProbeRegistry);
  }
};

using Values = std::vector<std::pair<std::string, std::string>>;

// A browser of its own session, signed in with `values`.
std::unique_ptr<testing_support::Browser> SignedIn(const Served& served, const Values& values) {
  auto browser = std::make_unique<testing_support::Browser>(served.server->Port());
  std::string query;
  for (const auto& [name, value] : values) query += (query.empty() ? "?" : "&") + name + "=" + value;
  browser->Get("/kept_parts_signin.asp" + query);
  return browser;
}

// The page's body, or its status and body when it is not a page.
std::string Page(testing_support::Browser& browser, const std::string& target) {
  const testing_support::HttpReply reply = browser.Get(target);
  return reply.status == 200 ? reply.body : "status " + std::to_string(reply.status) + ": " + reply.body;
}

// Requests that differ in one thing each that the kept parts depend on: the page, the language,
// the group, the fixed administrator id (its menu entry), a shared account (a welcome line without
// links) and the signed-in name.
struct Case {
  const char* what;
  const char* target;
  Values session;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"member", "/view_denied.asp", {{"user", "member"}, {"name", "Doe,%20Jane"}}},
      {"another page", "/delete_denied.asp", {{"user", "member"}, {"name", "Doe,%20Jane"}}},
      {"German", "/view_denied.asp", {{"user", "member"}, {"name", "Doe,%20Jane"}, {"language", "_Ger"}}},
      {"another name", "/view_denied.asp", {{"user", "member"}, {"name", "Roe,%20Rick"}}},
      {"administrator group", "/view_denied.asp", {{"user", "boss"}, {"name", "Boss,%20Big"}}},
      {"fixed administrator", "/view_denied.asp", {{"admin", std::string(pelko::kAdministrator)}}},
      {"shared account", "/view_denied.asp", {{"user", "member"}, {"name", "Doe,%20Jane"}, {"type", "dummyuser"}}},
  };
  return cases;
}

TEST(KeptParts, EveryRequestGetsWhatASiteKeepingNothingGivesIt) {
  // What each request gives on a site of its own, where nothing was kept before it.
  std::vector<std::string> expected;
  for (const Case& one : Cases()) {
    const Served alone;
    expected.push_back(Page(*SignedIn(alone, one.session), one.target));
    ASSERT_EQ(expected.back().rfind("status", 0), std::string::npos) << one.what << ": " << expected.back();
  }
  // One site serving them all, each on a session of its own, twice over (the second time from its
  // kept parts).
  const Served shared;
  std::vector<std::unique_ptr<testing_support::Browser>> browsers;
  for (const Case& one : Cases()) browsers.push_back(SignedIn(shared, one.session));
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < Cases().size(); ++i)
      EXPECT_EQ(Page(*browsers[i], Cases()[i].target), expected[i]) << Cases()[i].what << ", pass " << pass;
  }
  // The cases differ where the test means them to: no two give the same page.
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = i + 1; j < expected.size(); ++j)
      EXPECT_NE(expected[i], expected[j]) << Cases()[i].what << " / " << Cases()[j].what;
}

// One state of what the frame shows: the skin's menu colour, title, font and welcome text, page
// text 1 and the Member group's right on the first menu item, written in one transaction.
struct SiteState {
  const char* colour;
  const char* title;
  const char* font;
  const char* welcome;
  const char* text;
  const char* right;
};
constexpr SiteState kStates[] = {{"Maroon", "Old Club", "Georgia", "Hi %username", "Old text", "V"},
                                 {"Navy", "New Club", "Verdana", "Welcome, %username", "New text", ""}};

void Write(db::Connection& connection, const SiteState& state) {
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute(
      "UPDATE Program_Settings SET Menu_Color = ?, Program_Title = ?, Font = ?, Supporter_Eng = ? "
      "WHERE Skin_Selected = 1",
      state.colour, state.title, state.font, state.welcome);
  connection.Execute("UPDATE Texts_Eng SET view_denied = ? WHERE Id = 1", state.text);
  connection.Execute("UPDATE Group_Rights SET Menuitem1 = ? WHERE UserGroup = 'Member'", state.right);
  transaction.Commit();
}

// A welcome text with the signed-in name in its placeholder.
std::string WithName(std::string welcome, const std::string& name) {
  return welcome.replace(welcome.find("%username"), 9, name);
}

// Readers on four threads, each on a session of its own, while another thread writes the two
// states in turn (write(connection, state)): every page a reader gets (at `address`) is its page of
// one state whole, as served one at a time (shows(page, state, reader) says it is that state's),
// and the writer's request after each commit shows what it wrote.
void ExpectReadersSeeOneStateWhole(const std::function<void(db::Connection&, std::size_t)>& write,
                                   const std::function<bool(const std::string&, std::size_t, std::size_t)>& shows,
                                   const std::string& address = "/view_denied.asp") {
  const Served served;
  db::Connection writer = served.site.Connect();
  // Each reader's session has a name of its own; the writer reads as the last one.
  constexpr std::size_t kReaders = 4;
  std::vector<std::unique_ptr<testing_support::Browser>> browsers;
  for (std::size_t reader = 0; reader <= kReaders; ++reader)
    browsers.push_back(SignedIn(served, {{"user", "member"}, {"name", "Reader%20" + std::to_string(reader)}}));
  // Each session's page in each state, served one at a time.
  std::vector<std::vector<std::string>> pages(browsers.size());
  for (std::size_t state = 0; state < 2; ++state) {
    write(writer, state);
    for (std::size_t reader = 0; reader < browsers.size(); ++reader) {
      pages[reader].push_back(Page(*browsers[reader], address));
      ASSERT_TRUE(shows(pages[reader].back(), state, reader)) << pages[reader].back();
    }
  }
  ASSERT_NE(pages[0][0], pages[0][1]);

  std::vector<std::function<std::string()>> loops;
  for (std::size_t reader = 0; reader < kReaders; ++reader) {
    loops.push_back([&, reader] {
      const std::string page = Page(*browsers[reader], address);
      return page == pages[reader][0] || page == pages[reader][1] ? std::string() : page;
    });
  }
  std::size_t next = 0;
  loops.push_back([&] {
    write(writer, next);
    // The request after the commit shows what it wrote.
    const std::string page = Page(*browsers[kReaders], address);
    const bool shown = page == pages[kReaders][next];
    next = 1 - next;
    return shown ? std::string() : "after the commit of state " + std::to_string(1 - next) + ": " + page;
  });
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(1000), 20, loops))
    EXPECT_EQ(failure, "");
}

TEST(KeptParts, ReadersSeeOneStateWholeWhileAnotherThreadChangesIt) {
  ExpectReadersSeeOneStateWhole([](db::Connection& connection,
                                   std::size_t state) { Write(connection, kStates[state]); },
                                [](const std::string& page, std::size_t state, std::size_t reader) {
                                  const SiteState& shown = kStates[state];
                                  const std::string welcome =
                                      WithName(shown.welcome, "Reader " + std::to_string(reader));
                                  return page.find(shown.text) != std::string::npos &&
                                         page.find(shown.font) != std::string::npos &&
                                         page.find(welcome) != std::string::npos;
                                });
}

// Page text 1 alone changed, the settings and rights as they stand: a message page's body, kept
// with its head, shows one text whole, and the request after the commit shows the new one.
TEST(KeptParts, ReadersSeeTheKeptBodysTextWhileAnotherThreadChangesItAlone) {
  constexpr const char* kTexts[] = {"First box text", "Second box text"};
  ExpectReadersSeeOneStateWhole(
      [&](db::Connection& connection, std::size_t state) {
        connection.Execute("UPDATE Texts_Eng SET view_denied = ? WHERE Id = 1", kTexts[state]);
      },
      [&](const std::string& page, std::size_t state, std::size_t) {
        return page.find(kTexts[state]) != std::string::npos && page.find(kTexts[1 - state]) == std::string::npos;
      },
      "/view_denied.asp?body=kept");
}

// The group of the member's Users row, moved between two groups with rights of their own: each
// page shows the menu of one group whole, and the request after a move shows the new group's.
TEST(KeptParts, ReadersSeeTheirGroupWhileAnotherThreadMovesThem) {
  constexpr const char* kGroups[] = {"Member", "Crew"};
  ExpectReadersSeeOneStateWhole(
      [&](db::Connection& connection, std::size_t state) {
        connection.Execute("UPDATE Users SET UserGroup = ? WHERE Login_Id = 'member'", kGroups[state]);
      },
      // A page, not a refusal: the two groups' pages differ in their menus (item 1 is Member's
      // alone, item 2 Crew's), which the helper asks.
      [](const std::string& page, std::size_t, std::size_t) { return page.rfind("status", 0) == std::string::npos; });
}

// The welcome line and the foot follow the session's language as it stands when they are written,
// also when the page changed it after its opening, and the next request opens in it.
TEST(KeptParts, APageThatChangesTheLanguageEndsInIt) {
  const Served served;
  const auto browser = SignedIn(served, {{"user", "member"}, {"name", "Doe,%20Jane"}});
  const std::string english = Page(*browser, "/view_denied.asp");
  ASSERT_NE(english.find("Hi <a href='user.asp'>Jane Doe</a>"), std::string::npos) << english;
  const std::string switched = Page(*browser, "/view_denied.asp?switch=_Ger");
  EXPECT_NE(switched.find("view_denied in English"), std::string::npos) << switched;
  EXPECT_NE(switched.find("Hallo Jane Doe"), std::string::npos) << switched;
  EXPECT_EQ(switched.find("Hi <a"), std::string::npos) << switched;
  const std::string german = Page(*browser, "/view_denied.asp");
  EXPECT_NE(german.find("view_denied auf Deutsch"), std::string::npos) << german;
  EXPECT_NE(german.find("Hallo Jane Doe"), std::string::npos) << german;
}

// A write of another connection moves the file's data version; one through the pooled handle the
// frame reads through does not, and is seen all the same.
TEST(KeptParts, TheNextRequestSeesWritesOfEveryConnection) {
  const Served served;
  const auto browser = SignedIn(served, {{"user", "member"}, {"name", "Doe,%20Jane"}});
  const auto colour_shown = [&](const std::string& colour) {
    return Page(*browser, "/view_denied.asp").find(colour) != std::string::npos;
  };
  ASSERT_TRUE(colour_shown("Maroon"));

  testing_support::OtherProgram other(served.site.DatabaseFile());
  other.Run("UPDATE Program_Settings SET Menu_Color = 'Olive' WHERE Skin_Selected = 1");
  EXPECT_TRUE(colour_shown("Olive"));

  // The page writes through its own connection; the next request takes the same handle from the
  // pool (the only one there), whose data version that write left where it was.
  db::CloseIdleHandles(served.site.DatabaseFile());
  ASSERT_EQ(Page(*browser, "/record_not_found.asp?colour=Teal").rfind("status", 0), std::string::npos);
  EXPECT_TRUE(colour_shown("Teal"));
  EXPECT_FALSE(colour_shown("Olive"));

  other.Run("UPDATE Program_Settings SET Menu_Color = 'Olive' WHERE Skin_Selected = 1");
  EXPECT_TRUE(colour_shown("Olive"));
}

}  // namespace
}  // namespace frame_test
