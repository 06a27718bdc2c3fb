// tests/frame/kept_parts_test.cpp: the frame's opening and closing kept between requests.
//
// The head, menu and foot are kept per page, rows, texts, language, group and sign-in flags: a
// request served from the kept parts gives what a site that keeps nothing gives for it, whatever
// other requests came before, and the signed-in name is never taken from another session. Readers
// on several threads see one state of the settings, rights and texts whole while another thread
// changes them all in one transaction, and the request after a commit shows it. The counters are
// taken as they stand while the file's data version has not moved: a write of another connection
// moves it, and a write through the same pooled handle (which does not move it) is seen as well.
#include <chrono>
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
#include "support/loops_together.h"
#include "support/other_program.h"

namespace frame_test {

// The standard opening with the menu, page text 1, the closing: every kept part of the frame.
class ckept_parts_probe : public pelko::Page {
 public:
  void Execckept_parts_probe() {
    frame_.Opening();
    frame_.Out.Markup(frame_.Text(1));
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

namespace {

const pelko::PageEntry kProbePages[] = {PELKO_PAGE(kept_parts_probe, {}), PELKO_PAGE(kept_parts_writer, {})};
const pelko::PageRegistry kProbeRegistry{std::span<const pelko::PageEntry>(kProbePages)};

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
  testing_support::SetGroupRights(site, "Administrator", {{1, "V"}, {2, "V"}, {12, "V"}, {13, "V"}, {16, "V"}});
}

// A signed-in request of the probe on page `script` with the session values `values`.
PageRequest Probe(const std::string& script, const std::vector<std::pair<std::string, std::string>>& values) {
  PageRequest request = PageRequest::SignedIn("kept_parts_probe", "member");
  request.script_name = script;
  request.session.clear();
  request.session.emplace_back("isLoggedIn", vb::Variant(true));
  for (const auto& [name, value] : values) request.session.emplace_back(name, vb::Variant(value));
  return request;
}

std::string Served(FixtureSite& site, const PageRequest& request) {
  const PageRun run = RunPage(site, request, kProbeRegistry);
  return run.error.empty() ? run.output : "error: " + run.error;
}

// Requests that differ in one thing each that the kept parts depend on: the page, the language,
// the group, the administrator's sign-in (the footer's editor link), the fixed administrator id
// (its menu entry), a shared account (a welcome line without links) and the signed-in name.
struct Case {
  const char* what;
  PageRequest request;
};

std::vector<Case> Cases() {
  using Values = std::vector<std::pair<std::string, std::string>>;
  return {
      {"member", Probe("/view_denied.asp", Values{{"User_ID", "member"}, {"UserName", "Doe, Jane"}})},
      {"another page", Probe("/delete_denied.asp", Values{{"User_ID", "member"}, {"UserName", "Doe, Jane"}})},
      {"German",
       Probe("/view_denied.asp", Values{{"User_ID", "member"}, {"UserName", "Doe, Jane"}, {"UserLanguage", "_Ger"}})},
      {"another name", Probe("/view_denied.asp", Values{{"User_ID", "member"}, {"UserName", "Roe, Rick"}})},
      {"administrator group", Probe("/view_denied.asp", Values{{"User_ID", "boss"}, {"UserName", "Boss, Big"}})},
      {"fixed administrator", Probe("/view_denied.asp", Values{{"Admin_ID", std::string(pelko::kAdministrator)}})},
      {"shared account",
       Probe("/view_denied.asp", Values{{"User_ID", "member"}, {"UserName", "Doe, Jane"}, {"UserType", "dummyuser"}})},
  };
}

TEST(KeptParts, EveryRequestGetsWhatASiteKeepingNothingGivesIt) {
  const std::vector<Case> variants = Cases();
  // What each request gives on a site of its own, where nothing was kept before it.
  std::vector<std::string> expected;
  for (const Case& variant : variants) {
    FixtureSite alone;
    Furnish(alone);
    expected.push_back(Served(alone, variant.request));
    ASSERT_EQ(expected.back().rfind("error", 0), std::string::npos) << variant.what << ": " << expected.back();
  }
  // One site serving them all, twice over (the second time from its kept parts).
  FixtureSite shared;
  Furnish(shared);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < variants.size(); ++i)
      EXPECT_EQ(Served(shared, variants[i].request), expected[i]) << variants[i].what << ", pass " << pass;
  }
  // The cases differ where the test means them to: no two give the same page.
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = i + 1; j < expected.size(); ++j)
      EXPECT_NE(expected[i], expected[j]) << variants[i].what << " / " << variants[j].what;
}

// One state of what the frame shows: the skin's menu colour and title, page text 1 and the
// Member group's right on the first menu item, written in one transaction.
struct SiteState {
  const char* colour;
  const char* title;
  const char* text;
  const char* right;
};
constexpr SiteState kStates[] = {{"Maroon", "Old Club", "Old text", "V"}, {"Navy", "New Club", "New text", ""}};

void Write(db::Connection& connection, const SiteState& state) {
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute("UPDATE Program_Settings SET Menu_Color = ?, Program_Title = ? WHERE Skin_Selected = 1",
                     state.colour, state.title);
  connection.Execute("UPDATE Texts_Eng SET view_denied = ? WHERE Id = 1", state.text);
  connection.Execute("UPDATE Group_Rights SET Menuitem1 = ? WHERE UserGroup = 'Member'", state.right);
  transaction.Commit();
}

TEST(KeptParts, ReadersSeeOneStateWholeWhileAnotherThreadChangesIt) {
  FixtureSite site;
  Furnish(site);
  db::Connection writer = site.Connect();
  // Each reader's session has a name of its own; the writer reads as the last one.
  constexpr int kReaders = 4;
  std::vector<PageRequest> requests;
  for (int reader = 0; reader <= kReaders; ++reader) {
    requests.push_back(Probe("/view_denied.asp",
                             {{"User_ID", "member"}, {"UserName", "Reader " + std::to_string(reader)}}));
  }
  // Each session's page in each state, served one at a time.
  std::vector<std::vector<std::string>> pages(requests.size());
  for (const SiteState& state : kStates) {
    Write(writer, state);
    for (std::size_t reader = 0; reader < requests.size(); ++reader) {
      pages[reader].push_back(Served(site, requests[reader]));
      ASSERT_NE(pages[reader].back().find(state.text), std::string::npos) << pages[reader].back();
      ASSERT_NE(pages[reader].back().find("Reader " + std::to_string(reader)), std::string::npos);
    }
  }
  ASSERT_NE(pages[0][0], pages[0][1]);

  std::vector<std::function<std::string()>> loops;
  for (std::size_t reader = 0; reader < kReaders; ++reader) {
    loops.push_back([&, reader] {
      const std::string page = Served(site, requests[reader]);
      return page == pages[reader][0] || page == pages[reader][1] ? std::string() : page;
    });
  }
  int next = 0;
  loops.push_back([&] {
    Write(writer, kStates[next]);
    // The request after the commit shows what it wrote.
    const std::string page = Served(site, requests[kReaders]);
    const bool shown = page == pages[kReaders][static_cast<std::size_t>(next)];
    next = 1 - next;
    return shown ? std::string() : "after the commit of state " + std::to_string(1 - next) + ": " + page;
  });
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(1000), 20, loops))
    EXPECT_EQ(failure, "");
}

// A write of another connection moves the file's data version; one through the pooled handle the
// frame reads through does not, and is seen all the same.
TEST(KeptParts, TheNextRequestSeesWritesOfEveryConnection) {
  FixtureSite site;
  Furnish(site);
  const PageRequest member = Probe("/view_denied.asp", {{"User_ID", "member"}, {"UserName", "Doe, Jane"}});
  const auto colour_shown = [&](const std::string& colour) {
    return Served(site, member).find(colour) != std::string::npos;
  };
  ASSERT_TRUE(colour_shown("Maroon"));

  testing_support::OtherProgram other(site.DatabaseFile());
  other.Run("UPDATE Program_Settings SET Menu_Color = 'Olive' WHERE Skin_Selected = 1");
  EXPECT_TRUE(colour_shown("Olive"));

  // The page writes through its own connection; the next request takes the same handle from the
  // pool (the one given back last), whose data version that write left where it was.
  PageRequest write = Probe("/view_denied.asp", {{"User_ID", "member"}});
  write.page = "kept_parts_writer";
  write.query = {{"colour", "Teal"}};
  const PageRun run = RunPage(site, write, kProbeRegistry);
  ASSERT_EQ(run.error, "");
  EXPECT_TRUE(colour_shown("Teal"));
  EXPECT_FALSE(colour_shown("Olive"));

  other.Run("UPDATE Program_Settings SET Menu_Color = 'Olive' WHERE Skin_Selected = 1");
  EXPECT_TRUE(colour_shown("Olive"));
}

}  // namespace
}  // namespace frame_test
