// tests/frame/frame_view_test.cpp: the visible steps of the frame, block by block.
//
// Probe pages run the opening a step needs and then the step alone, marking the block where the
// step begins, so the tables below read in the step's own offsets: the navigation menu's entries,
// group blocks and captions per right string; the welcome line's placeholders and clean-ups; the
// present-users label; the footer's text-editor link; the title, style element and header.
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/frame_fixture.h"
#include "frame/page.h"
#include "frame/page_rows.h"

namespace frame_test {
namespace {

using pelko::Frame;

// Opening up to the texts; with the query value rights=0 the rights lookup is left out.
void OpenForProbe(Frame& frame) {
  frame.DbConnect();
  frame.SkinSelect();
  if (Frame::RequestValue("rights").ToText() != "0") frame.RightsLookup();
  frame.LanguagePick();
  frame.TextLoad();
}

// Marks the block where the step under test begins: "{m=<n>}".
void MarkStart(Frame& frame) {
  frame.Out.Markup(pelko::ReadStoredMarkup(frame, "test text",
                                           vb::Variant("{m=" + std::to_string(frame.Blocks.Position()) + "}")));
}

void CloseProbe(Frame& frame) {
  frame.TextClose();
  if (frame.RightsLookedUp()) frame.RightsClose();
  frame.SkinClose();
  frame.DbClose();
}

class cmenu_probe : public pelko::Page {
 public:
  void Execcmenu_probe() {
    OpenForProbe(frame_);
    MarkStart(frame_);
    frame_.NavMenu();
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                              vb::Variant("{end=" + std::to_string(frame_.Blocks.Position()) + "}")));
    CloseProbe(frame_);
  }

 private:
  Frame frame_;
};

// The block at which the settings row's probe writes the row, so that a test can name its blocks.
constexpr int kSettingsNavStart = 100;

class csettings_nav_probe : public pelko::Page {
 public:
  void Execcsettings_nav_probe() {
    OpenForProbe(frame_);
    frame_.Blocks.SkipTo(kSettingsNavStart);
    MarkStart(frame_);
    frame_.SettingsNav();
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                              vb::Variant("{end=" + std::to_string(frame_.Blocks.Position()) + "}")));
    CloseProbe(frame_);
  }

 private:
  Frame frame_;
};

class cfoot_probe : public pelko::Page {
 public:
  void Execcfoot_probe() {
    OpenForProbe(frame_);
    MarkStart(frame_);
    frame_.WelcomeLine();
    frame_.PresentUsers();
    frame_.PageFooter();
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                              vb::Variant("{label=" + frame_.PresentUsersLabel + "}")));
    CloseProbe(frame_);
  }

 private:
  Frame frame_;
};

class chead_probe : public pelko::Page {
 public:
  void Execchead_probe() {
    OpenForProbe(frame_);
    MarkStart(frame_);
    frame_.TitleWrite();
    frame_.StyleSheet();
    frame_.PageHeader();
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant("{page=" + frame_.PageName + "}")));
    CloseProbe(frame_);
  }

 private:
  Frame frame_;
};

const pelko::PageEntry kProbePages[] = {
    PELKO_PAGE(menu_probe, {}),
    PELKO_PAGE(settings_nav_probe, {}),
    PELKO_PAGE(foot_probe, {}),
    PELKO_PAGE(head_probe, {}),
};
const pelko::PageRegistry kProbeRegistry(kProbePages);

// The step's output after its start mark, with the block numbers made relative to the start
// ("[m+7]"), and the start itself.
struct StepOutput {
  int start = -1;
  std::string text;  // from the first block of the step on, blocks as "<k>" for block m+k
  std::string tail;  // what the probe wrote after the step
};

StepOutput Relative(const PageRun& run, const std::string& end_mark) {
  StepOutput out;
  static const std::regex mark(R"(\{m=(\d+)\})");
  std::smatch match;
  if (!std::regex_search(run.output, match, mark)) return out;
  out.start = std::stoi(match[1].str());
  std::string rest = match.suffix().str();
  const std::size_t end = rest.find(end_mark);
  if (end != std::string::npos) {
    out.tail = rest.substr(end);
    rest = rest.substr(0, end);
  }
  static const std::regex block(R"(\[(\d+)\])");
  std::string text;
  auto it = std::sregex_iterator(rest.begin(), rest.end(), block);
  std::size_t last = 0;
  for (; it != std::sregex_iterator(); ++it) {
    text += rest.substr(last, static_cast<std::size_t>(it->position()) - last);
    text += "<" + std::to_string(std::stoi((*it)[1].str()) - out.start) + ">";
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  text += rest.substr(last);
  out.text = text;
  return out;
}

// The relative numbers of the blocks written, in order.
std::vector<int> WrittenBlocks(const std::string& relative) {
  static const std::regex block(R"(<(-?\d+)>)");
  std::vector<int> numbers;
  for (auto it = std::sregex_iterator(relative.begin(), relative.end(), block); it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stoi((*it)[1].str()));
  }
  return numbers;
}

// "<a><a+1>...<b>".
std::string Rel(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) text += "<" + std::to_string(n) + ">";
  return text;
}
std::string Rel(int n) { return Rel(n, n); }

// The menu texts used below: slot n holds "S<n>" unless a test changes it.
std::vector<std::string> MenuSlots() {
  std::vector<std::string> slots;
  for (int n = 1; n <= 43; ++n) slots.push_back("S" + std::to_string(n));
  return slots;
}

class FrameView : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    SetTexts("Menu", MenuSlots());
  }

  // The Member group's right strings: item n gets rights[n-1]; the others "".
  void SetMemberRights(const std::vector<std::pair<int, std::string>>& rights, const std::string& group = "Member") {
    for (int n = 1; n <= 16; ++n) {
      std::string value;
      for (const auto& [item, letters] : rights) {
        if (item == n) value = letters;
      }
      site_.Execute("UPDATE Group_Rights SET Menuitem" + std::to_string(n) + " = ? WHERE UserGroup = ?", value, group);
    }
  }

  PageRun Run(const std::string& probe, PageRequest request) {
    request.page = probe;
    request.script_name = "/view_denied.asp";
    return RunPage(site_, request, kProbeRegistry);
  }

  StepOutput Menu(const PageRequest& request) {
    const PageRun run = Run("menu_probe", request);
    EXPECT_FALSE(run.failed()) << run.error;
    StepOutput out = Relative(run, "{end=");
    EXPECT_EQ(out.tail, "{end=" + std::to_string(out.start + 138) + "}") << "the page goes on at m+138";
    return out;
  }
};

// The 15 joints that every menu writes.
const std::vector<int> kJoints = {13, 21, 31, 38, 45, 52, 70, 77, 84, 91, 98, 105, 112, 119, 126};

TEST_F(FrameView, MenuWithoutAnyRightShowsHeadJointsAndClosingLine) {
  SetMemberRights({});
  const StepOutput out = Menu(Member("menu_probe"));
  std::string expected = "<0>Firebrick<1>Firebrick<2>Maroon<3>FF<4>2<5>S1<6>";
  for (int joint : kJoints) expected += Rel(joint);
  expected += "<133>Maroon<134>FF<135>2<136>S32<137>";
  EXPECT_EQ(out.text, expected);
}

TEST_F(FrameView, MenuEntriesAndGroupBlocksFollowTheRights) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, std::string>> rights;
    bool fixed_admin;
    std::vector<int> written;      // first blocks of entries and group blocks that must appear
    std::vector<int> not_written;  // ... and that must not
  } const rows[] = {
      {"item 2 only", {{2, "V"}}, false, {14, 12, 30}, {7, 22}},
      {"item 16 only", {{16, "VSI"}}, false, {22, 30}, {12, 7, 14}},
      {"items 5 and 7, not 6", {{5, "V"}, {7, "V"}}, false, {46, 51, 71, 76}, {53, 69}},
      {"item 7 alone", {{7, "VSIUD"}}, false, {69, 71, 76}, {51, 46, 53}},
      {"item 6 alone", {{6, "VS"}}, false, {51, 53, 59, 64, 69, 76}, {46, 71}},
      {"fixed administrator without V on 5, 6, 7", {}, true, {71, 76}, {51, 69, 46, 53}},
      {"lower-case v", {{1, "v"}, {9, "vsiud"}}, false, {}, {7, 12, 30, 85, 83, 90}},
      {"letters without V", {{3, "SIUD"}}, false, {}, {32, 37}},
      {"items 3 and 4", {{3, "V"}, {4, "V"}}, false, {32, 37, 39, 44}, {}},
      {"items 8 to 13",
       {{8, "V"}, {9, "V"}, {10, "V"}, {11, "V"}, {12, "V"}, {13, "V"}},
       false,
       {78, 83, 85, 90, 92, 97, 99, 104, 106, 111, 113, 118},
       {120, 125}},
      {"item 14 only", {{14, "V"}}, false, {120, 125, 132}, {127}},
      {"item 15 only", {{15, "V"}}, false, {125, 127, 132}, {120}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetMemberRights(row.rights, row.fixed_admin ? "Administrator" : "Member");
    PageRequest request = Member("menu_probe");
    if (row.fixed_admin) request.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
    const StepOutput out = Menu(request);
    const std::vector<int> written = WrittenBlocks(out.text);
    const std::set<int> seen(written.begin(), written.end());
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    EXPECT_EQ(written.size(), seen.size()) << "each block at most once";
    for (int n : row.written) EXPECT_TRUE(seen.contains(n)) << "m+" << n << " missing in " << out.text;
    for (int n : row.not_written) EXPECT_FALSE(seen.contains(n)) << "m+" << n << " written in " << out.text;
    for (int joint : kJoints) EXPECT_TRUE(seen.contains(joint)) << "joint m+" << joint;
  }
}

TEST_F(FrameView, MenuEntryValuesAndExtraLines) {
  SetMemberRights({{1, "V"}, {2, "V"}, {6, "V"}, {16, "V"}, {14, "V"}});
  const StepOutput out = Menu(Member("menu_probe"));
  // Item 1: two caption lines joined.
  EXPECT_NE(out.text.find("<7>Maroon<8>FF<9>2<10>S2<br>&nbsp;S3<11><12><13>"), std::string::npos) << out.text;
  // Item 2 with its extra line (slot 34).
  EXPECT_NE(out.text.find("<14>Maroon<15>FF<16>2<17>S4<br>&nbsp;S5<18>FF<19>S34<20><21>"), std::string::npos)
      << out.text;
  // Item 16: font colour, slot 33, font, slot 35.
  EXPECT_NE(out.text.find("<22>Maroon<23>FF<24>2<25>Fuchsia<26>S33<27>FF<28>S35<29><30><31>"), std::string::npos)
      << out.text;
  // Item 6 with font colour and both extra lines (slots 14, 15).
  EXPECT_NE(out.text.find("<53>Maroon<54>FF<55>2<56>Fuchsia<57>S12<br>&nbsp;S13<58>"
                          "<59>Maroon<60>FF<61>2<62>S14<63><64>Maroon<65>FF<66>2<67>S15<68><69><70>"),
            std::string::npos)
      << out.text;
  // Item 14: a single caption line.
  EXPECT_NE(out.text.find("<120>Maroon<121>FF<122>2<123>S30<124><125><126>"), std::string::npos) << out.text;
}

TEST_F(FrameView, MenuCaptionLines) {
  struct Row {
    const char* upper;
    const char* lower;
    const char* caption;
  } const rows[] = {
      {"Up", "Down", "Up<br>&nbsp;Down"}, {"Up", "", "Up"}, {"", "Down", "Down"}, {"", "", ""},
      {" ", "Down", " <br>&nbsp;Down"},
  };
  SetMemberRights({{1, "V"}});
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.upper) + "/" + row.lower);
    std::vector<std::string> slots = MenuSlots();
    slots[1] = row.upper;
    slots[2] = row.lower;
    SetTexts("Menu", slots);
    const StepOutput out = Menu(Member("menu_probe"));
    EXPECT_NE(out.text.find(std::string("<10>") + row.caption + "<11>"), std::string::npos) << out.text;
  }
}

TEST_F(FrameView, MenuExtraLinesOfItem6NeedText) {
  SetMemberRights({{6, "V"}});
  struct Row {
    const char* slot14;
    bool shown;
  } const rows[] = {{" ", true}, {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot14);
    std::vector<std::string> slots = MenuSlots();
    slots[13] = row.slot14;
    slots[14] = "";
    SetTexts("Menu", slots);
    const StepOutput out = Menu(Member("menu_probe"));
    EXPECT_EQ(out.text.find("<62> <63>") != std::string::npos, row.shown) << out.text;
    EXPECT_EQ(out.text.find("<64>"), std::string::npos) << "slot 15 is empty";
  }
}

TEST_F(FrameView, MenuTextsBeyondTheColumnAreEmpty) {
  SetMemberRights({{16, "V"}});
  SetTexts("Menu", {"Title", "a", "b"});  // the column ends after row 3
  const StepOutput out = Menu(Member("menu_probe"));
  EXPECT_NE(out.text.find("<5>Title<6>"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("<25>Fuchsia<26><27>FF<28><29>"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("<136><137>"), std::string::npos) << out.text;
}

// The settings pages' row as the probe writes it, with the page shown (the n-th link) marked:
// the name (slot 36), each link's aria-current value and caption (slots 37 to 42), with the
// calendar settings (slot 43) when `calendar`; "S<n>" captions when `captions`, else none.
std::string SettingsRow(int shown, bool calendar, bool captions = true) {
  const auto caption = [&](int slot) { return captions ? "S" + std::to_string(slot) : std::string(); };
  std::string row = "<0>" + caption(36);
  for (int link = 0; link < 6; ++link) {
    row += Rel(2 * link + 1) + (link == shown ? "page" : "false") + Rel(2 * link + 2) + caption(37 + link);
  }
  row += "<13>";
  if (calendar) row += std::string("<14>") + (shown == 6 ? "page" : "false") + "<15>" + caption(43) + "<16>";
  return row + "<17>";
}

// The names of the probe's blocks that the settings row reads: the aria-current block of each
// link, named after the probe's own page (view_denied) for the link `shown` (the n-th; 6 the
// calendar settings) and after other pages for the others, and the row's last block.
std::vector<std::string> SettingsRowNames(int shown) {
  std::vector<std::string> names(kSettingsNavStart + pelko::Frame::kSettingsNavBlocks);
  for (int link = 0; link <= 6; ++link) {
    const int block = kSettingsNavStart + (link < 6 ? 2 * link + 2 : 15);
    names[static_cast<std::size_t>(block)] = link == shown ? "view_denied" : "other_page_" + std::to_string(link);
  }
  names[kSettingsNavStart + 17] = "settings row end";
  return names;
}

// The settings pages' row of links: the six pages of item 12 for a group with "V" there, the
// calendar settings beside them with "V" on item 13 too; nothing without "V" on item 12. The link
// of the page shown, and only it, is marked as the current page. The page goes on after the row's
// blocks whatever it showed.
TEST_F(FrameView, SettingsRowFollowsTheRightsOfItems12And13AndMarksThePageShown) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, std::string>> rights;
    int shown;
    std::string text;
  } const rows[] = {
      {"items 12 and 13, program settings", {{12, "V"}, {13, "VU"}}, 0, SettingsRow(0, true)},
      {"items 12 and 13, mail server", {{12, "V"}, {13, "VU"}}, 2, SettingsRow(2, true)},
      {"items 12 and 13, queue settings", {{12, "V"}, {13, "VU"}}, 5, SettingsRow(5, true)},
      {"items 12 and 13, calendar settings", {{12, "V"}, {13, "VU"}}, 6, SettingsRow(6, true)},
      {"item 12 alone, page texts", {{12, "VUD"}}, 4, SettingsRow(4, false)},
      {"item 12 alone, calendar settings", {{12, "VUD"}}, 6, SettingsRow(6, false)},
      {"a page the row does not link", {{12, "V"}, {13, "VU"}}, -1, SettingsRow(-1, true)},
      {"item 13 alone", {{13, "VU"}}, 6, ""},
      {"letters without V", {{12, "UD"}, {13, "U"}}, 0, ""},
      {"lower-case v", {{12, "v"}, {13, "v"}}, 0, ""},
      {"no rights", {}, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetMemberRights(row.rights);
    PageRequest request = Member("settings_nav_probe");
    request.block_names = SettingsRowNames(row.shown);
    const PageRun run = Run("settings_nav_probe", request);
    ASSERT_FALSE(run.failed()) << run.error;
    const StepOutput out = Relative(run, "{end=");
    EXPECT_EQ(out.text, row.text);
    EXPECT_EQ(out.tail, "{end=" + std::to_string(out.start + pelko::Frame::kSettingsNavBlocks) + "}");
  }
  // A database made before the row's captions: the links are written without them.
  SetMemberRights({{12, "V"}});
  SetTexts("Menu", {"Title"});
  PageRequest request = Member("settings_nav_probe");
  request.block_names = SettingsRowNames(0);
  const StepOutput out = Relative(Run("settings_nav_probe", request), "{end=");
  EXPECT_EQ(out.text, SettingsRow(0, false, false));
}

TEST_F(FrameView, MenuOfAGroupWithoutRightsRowShowsNoEntry) {
  site_.Execute("UPDATE Users SET UserGroup = 'Nobody' WHERE Login_Id = 'member'");
  const StepOutput out = Menu(Member("menu_probe"));
  std::string expected = "<0>Firebrick<1>Firebrick<2>Maroon<3>FF<4>2<5>S1<6>";
  for (int joint : kJoints) expected += Rel(joint);
  expected += "<133>Maroon<134>FF<135>2<136>S32<137>";
  EXPECT_EQ(out.text, expected);
}

// ---- Welcome line, present users, footer ----

class FrameFoot : public FrameView {
 protected:
  // The welcome text as written (between blocks w+7 and f).
  static std::string Welcome(const StepOutput& out) {
    const std::size_t start = out.text.find(Rel(7));
    const std::size_t end = out.text.find(Rel(8));
    if (start == std::string::npos || end == std::string::npos) return "<missing>";
    return out.text.substr(start + 3, end - start - 3);
  }

  StepOutput Foot(const PageRequest& request) {
    const PageRun run = Run("foot_probe", request);
    EXPECT_FALSE(run.failed()) << run.error;
    return Relative(run, "{label=");
  }

  void SetWelcome(const std::string& text, const std::string& column = "Supporter_Eng") {
    site_.Execute("UPDATE Program_Settings SET " + column + " = ? WHERE Skin_Selected = 1", text);
  }
};

TEST_F(FrameFoot, BlocksAndValuesOfAMember) {
  const StepOutput out = Foot(Member("foot_probe"));
  EXPECT_EQ(out.text, Rel(0, 6) + "Maroon" + Rel(7) + "Hi Jane Doe" + Rel(8) + "Copy" + Rel(9) + Rel(14));
  EXPECT_EQ(out.tail, "{label=}");
}

TEST_F(FrameFoot, PlaceholdersAndCleanUps) {
  struct Row {
    const char* name;
    const char* stored;
    std::vector<std::pair<std::string, vb::Variant>> session;  // besides isLoggedIn and User_ID member
    const char* shown;
  } const rows[] = {
      {"names in reading order",
       "Hi %username (%login_id)",
       {{"UserName", "Doe, Jane Ann"}},
       "Hi Jane Ann Doe (member)"},
      {"no middle name", "%USERNAME!", {{"UserName", "Doe, Jane"}}, "Jane Doe!"},
      {"every occurrence, any case",
       "%Id/%iD %UserName",
       {{"ID", " 42 "}, {"UserName", "Doe, Jane"}},
       "42/42 Jane Doe"},
      {"no ID", "[%id]", {}, "[]"},
      {"markers decoded", "@:@b¬:¬Hi#:#s?:?you@:@/b¬:¬", {}, "<b>Hi's&nbsp;you</b>"},
      {"names are escaped", "Hi %username", {{"UserName", "<b>, A&B"}}, "Hi A&amp;B &lt;b&gt;"},
      {"a dollar in a name stays", "Hi %username", {{"UserName", "Cash, $1 $&"}}, "Hi $1 $&amp; Cash"},
      {"a name holding placeholders stays as typed, filled in once",
       "Hi %username (%login_id) #%id",
       {{"UserName", "%login_id, %id %username %user"}, {"ID", "7"}},
       "Hi %id %username %user %login_id (member) #7"},
      {"accent before the final parenthesis", "Hi (%username)", {{"UserName", "Dupré, Ana"}}, "Hi (Ana Dupr)"},
      {"comma before the final parenthesis", "Hi (x,)", {}, "Hi (x)"},
      {"bienvenida",
       "Te damos la bienvenida, %username! Saludos",
       {{"UserName", "Doe, Ana"}},
       "Te damos la bienvenida! Saludos"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetWelcome(row.stored);
    PageRequest request = PageRequest::SignedIn("foot_probe", "member");
    for (const auto& value : row.session) request.session.push_back(value);
    EXPECT_EQ(Welcome(Foot(request)), row.shown);
  }
}

TEST_F(FrameFoot, LoginIdPlaceholder) {
  struct Row {
    const char* name;
    const char* admin_id;
    const char* user_id;
    const char* shown;
  } const rows[] = {
      {"fixed administrator: no user row, the login id as the name", "Administrator", "", "Hi Administrator "},
      {"member", "", " member ", "Hi  (member)"},
      {"nobody signed in: no greeting with an empty name", "", "", ""},
      {"public calendar account", "", "FreeCalendar", "Hi  "},
      {"login id escaped", "", "a<\"b", "Hi  (a&lt;&quot;b)"},
  };
  SetWelcome("Hi %username (%login_id)");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRequest request;
    request.session = {{"isLoggedIn", vb::Variant(true)},
                       {"UserLanguage", vb::Variant("_Eng")},
                       {"User_ID", vb::Variant(row.user_id)},
                       {"Admin_ID", vb::Variant(row.admin_id)}};
    request.query = {{"rights", "0"}};
    EXPECT_EQ(Welcome(Foot(request)), row.shown);
  }
}

// The fixed administrator has no user row: the seeded welcome text links to none and names the
// administrator by login id.
TEST_F(FrameFoot, FixedAdministratorWithoutUserRow) {
  SetWelcome("Welcome, @:@a href=\"user_edit.asp?ID=%id\"¬:¬%username@:@/a¬:¬ (%login_id)");
  PageRequest request;
  request.session = {{"isLoggedIn", vb::Variant(true)},
                     {"UserLanguage", vb::Variant("_Eng")},
                     {"User_ID", vb::Variant("")},
                     {"Admin_ID", vb::Variant("Administrator")}};
  request.query = {{"rights", "0"}};
  EXPECT_EQ(Welcome(Foot(request)), "Welcome, Administrator ");
}

TEST_F(FrameFoot, SharedAccountsLoseTheirLinkTags) {
  SetWelcome("Hi @:@a href=\"user_edit.asp?ID=%id\"¬:¬%username@:@/a¬:¬ @:@abbr¬:¬x@:@/abbr¬:¬");
  struct Row {
    const char* name;
    const char* user_type;
    bool rights_lookup;
    bool administrator_group;
    const char* shown;
  } const rows[] = {
      {"real user", "realuser", true, false, "Hi <a href='user_edit.asp?ID=7'>Jane Doe</a> <abbr>x</abbr>"},
      {"shared account", "dummyuser", true, false, "Hi Jane Doe x"},
      {"shared account of the administrator group", "dummyuser", true, true,
       "Hi <a href='user_edit.asp?ID=7'>Jane Doe</a> <abbr>x</abbr>"},
      {"shared account, administrator group, no rights lookup", "dummyuser", false, true, "Hi Jane Doe x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Users SET UserGroup = ? WHERE Login_Id = 'member'",
                  std::string(row.administrator_group ? "Administrator" : "Member"));
    PageRequest request = Member("foot_probe");
    request.session.emplace_back("UserType", vb::Variant(row.user_type));
    request.session.emplace_back("ID", vb::Variant("7"));
    if (!row.rights_lookup) request.query = {{"rights", "0"}};
    EXPECT_EQ(Welcome(Foot(request)), row.shown);
  }
}

TEST_F(FrameFoot, NullTextsWriteNothing) {
  site_.Execute("UPDATE Program_Settings SET Supporter_Eng = NULL, Copyright = NULL WHERE Skin_Selected = 1");
  const StepOutput out = Foot(Member("foot_probe"));
  EXPECT_EQ(out.text, Rel(0, 6) + "Maroon" + Rel(7, 9) + Rel(14));
}

TEST_F(FrameFoot, WelcomeTextOfTheSessionLanguage) {
  PageRequest request = Member("foot_probe");
  request.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
  EXPECT_EQ(Welcome(Foot(request)), "Hallo Jane Doe");
}

TEST_F(FrameFoot, TextEditorLinkAndPresentUsers) {
  struct Row {
    const char* name;
    const char* admin_id;
    const char* group;
    const char* language;
    int counter;
    bool link;
    const char* label;
    const char* link_name;  // the fixture's English menu texts end at row 43: the editor's entry names it
  } const rows[] = {
      {"member", "", "Member", "_Eng", 3, false, "", ""},
      {"administrator-group member", "", "Administrator", "_Eng", 3, true, "", "S41"},
      {"fixed administrator, one session", "Administrator", "Member", "_Eng", 1, true, "present user", "S41"},
      {"fixed administrator, German", "Administrator", "Member", "_Ger", 2, true, "aktuelle Benutzer",
       "Texte dieser Seite bearbeiten"},
      {"fixed administrator, Spanish, one", "Administrator", "Member", "_Esp", 1, true, "usuario actual",
       "Editar los textos de esta p\xC3\xA1gina"},
      {"other administrator id", "boss", "Member", "_Ita", 5, true, "utenti correnti",
       "Modifica i testi di questa pagina"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Users SET UserGroup = ? WHERE Login_Id = 'member'", std::string(row.group));
    site_.App().Set("SessionCounter", vb::Variant(row.counter));
    PageRequest request = Member("foot_probe");
    request.session.emplace_back("UserLanguage", vb::Variant(row.language));
    request.session.emplace_back("Admin_ID", vb::Variant(row.admin_id));
    const StepOutput out = Foot(request);
    const std::string link =
        Rel(10) + "view%5Fdenied" + Rel(11) + "%5F" + std::string(row.language).substr(1) + Rel(12) + row.link_name;
    EXPECT_EQ(out.text.find(link) != std::string::npos, row.link) << out.text;
    EXPECT_TRUE(out.text.ends_with(row.link ? link + Rel(13) + Rel(14) : Rel(9) + Rel(14))) << out.text;
    EXPECT_EQ(out.tail, std::string("{label=") + row.label + "}");
  }
}

// ---- Title, style sheet, header ----

TEST_F(FrameView, TitleStyleAndHeader) {
  site_.Execute("UPDATE Program_Settings SET Program_Title = '<i>Club</i>' WHERE Skin_Selected = 1");
  const PageRun run = Run("head_probe", Member("head_probe"));
  ASSERT_FALSE(run.failed()) << run.error;
  const StepOutput out = Relative(run, "{page=");
  // The title is text, escaped once.
  EXPECT_EQ(out.text, "<0>Access denied \u2013 &lt;i&gt;Club&lt;/i&gt;<1>" + StyleElement() +
                          "<2>sky.jpg<3>FF<4>Teal<5>&lt;i&gt;Club&lt;/i&gt;");
  EXPECT_EQ(out.tail, "{page=view_denied}");
}

// The skin's palette closes the style element as custom properties of the site's style sheet:
// each column only when it holds a colour, so that a stored value that is none (or that would end
// the rule) adds nothing, and a skin without any adds no rule at all.
TEST_F(FrameView, SkinPaletteClosesTheStyleElementWithItsCheckedColours) {
  struct Case {
    vb::Variant link, bright, font;
    std::string palette;  // what stands between the input box rule and "</style>"
  };
  const Case cases[] = {
      {vb::Variant("#1F5FAD"), vb::Variant("#F4F7FA"), vb::Variant("Navy"),
       ":root{--accent:#1F5FAD;--box:#F4F7FA;--box-ink:Navy;}"},
      {vb::Variant(" #abc "), vb::Variant("#F4F7FA;}body{display:none"), vb::Variant("FC"), ":root{--accent: #abc ;}"},
      {vb::Variant("red;}body{display:none"), vb::Variant("#fff"), vb::Variant("#000}"), ":root{--box:#fff;}"},
      {vb::Variant("#1F5FA"), vb::Variant("url(x.png)"), vb::Variant("expression(1)"), ""},
      {vb::Variant::Null(), vb::Variant(""), vb::Variant::Null(), ""},
  };
  for (const Case& c : cases) {
    testing_support::Settings()
        .Set("Link_Color", c.link)
        .Set("Bright_Cell_Color", c.bright)
        .Set("Font_Color", c.font)
        .WriteTo(site_);
    const PageRun run = Run("head_probe", Member("head_probe"));
    ASSERT_FALSE(run.failed()) << run.error;
    const std::size_t end = run.output.find("</style>");
    const std::size_t boxes = run.output.rfind("font-size : 10px;}", end);
    ASSERT_NE(end, std::string::npos);
    ASSERT_NE(boxes, std::string::npos);
    const std::size_t after_boxes = boxes + std::string_view("font-size : 10px;}").size();
    EXPECT_EQ(run.output.substr(after_boxes, end - after_boxes), c.palette) << c.link.ToText();
    EXPECT_EQ(run.output.find("display:none", run.output.find("A:hover")), std::string::npos) << c.link.ToText();
  }
}

TEST_F(FrameView, StyleElementOfTheCalendarPage) {
  site_.Execute("UPDATE Calendar_Settings SET Weekday_Font_Color = 'Wheat', Reservation_Font_Color = 'RoyalBlue'");
  site_.Execute("UPDATE Program_Settings SET Link_Color = NULL WHERE Skin_Selected = 1");
  PageRequest request = Member("head_probe");
  request.page = "head_probe";
  request.script_name = "/calendar.asp";
  request.query = {{"rights", "0"}};
  static const pelko::PageEntry kCalendarRows[] = {PELKO_PAGE(head_probe, {.calendar_styles = true})};
  const PageRun run = RunPage(site_, request, pelko::PageRegistry(kCalendarRows));
  ASSERT_FALSE(run.failed()) << run.error;
  const std::string calendar_rules =
      "a.cal:link     {color: Wheat;text-decoration: none}"
      "a.cal:visited  {color: Wheat;text-decoration: none}"
      "a.cal:active   {color: Aqua;text-decoration: none}"
      "a.cal:hover    {color: RoyalBlue;text-decoration: none}"
      "a.caltoday:link     {color: #FFFFFF;text-decoration: none}"
      "a.caltoday:visited  {color: #FFFFFF;text-decoration: none}"
      "a.caltoday:active   {color: Aqua;text-decoration: none}"
      "a.caltoday:hover    {color: RoyalBlue;text-decoration: none}"
      "a.opera:link     {color: RoyalBlue;text-decoration: none}"
      "a.opera:visited  {color: RoyalBlue;text-decoration: none}"
      "a.opera:active   {color: RoyalBlue;text-decoration: none}"
      "a.opera:hover    {color: inherit; background: inherit;}";
  std::string expected = StyleElement();
  // No link colour: its rule writes no colour declaration at all (the site's style sheet gives it).
  expected.replace(expected.find("color: Lime;"), 12, "");
  expected.replace(expected.find("--accent:Lime;"), 14, "");
  expected.insert(expected.find(".inputSubmit"), calendar_rules);
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("{page=calendar}"), std::string::npos);
}

TEST_F(FrameView, StyleSheetWhileAnUpgradeIsPending) {
  // The flag is the page's own; a probe sets it before the step.
  struct Probe : pelko::Page {
    void Execcupgrade_probe() {
      frame_.DbConnect();
      frame_.DbUpgradePending = "true";
      MarkStart(frame_);
      frame_.StyleSheet();
      frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant("{page=" + frame_.PageName + "}")));
      frame_.SkinClose();
      frame_.DbClose();
    }
    Frame frame_;
  };
  static const pelko::PageEntry entries[] = {
      {"Pelko.cupgrade_probe",
       &pelko::NewPage<Probe>,
       "Execcupgrade_probe",
       &pelko::RunExec<Probe, &Probe::Execcupgrade_probe>,
       {}},
  };
  static const pelko::PageRegistry registry(entries);
  PageRequest request = Member("upgrade_probe");
  request.script_name = "/default.asp";
  const PageRun run = RunPage(site_, request, registry);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.output, "{m=0}[0]{page=default}");
}

}  // namespace
}  // namespace frame_test
