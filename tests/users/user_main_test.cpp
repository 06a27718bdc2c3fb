// tests/users/user_main_test.cpp: user_main.asp: heading, filters, the three layouts and their row tests.
#include <gtest/gtest.h>

#include "users/users_fixture.h"

namespace users_test {
namespace {

constexpr int kBlocks = 935;

std::vector<std::string> DirectoryTexts() {
  std::vector<std::string> texts(63);
  for (int n = 1; n <= 63; ++n) texts[static_cast<std::size_t>(n - 1)] = "t" + std::to_string(n);
  return texts;
}

class Directory : public UserSite {
 protected:
  void SetUp() override {
    UserSite::SetUp();
    SetTexts("user_main", DirectoryTexts());
    SetRight(6, "VS");
  }

  PageRun View(const host::NameValueList& query, const std::string& login_id = "member", bool admin = false) {
    PageRequest request = Member("user_main");
    if (login_id != "member") request = PageRequest::SignedIn("user_main", login_id);
    request.blocks = kBlocks;
    request.query = query;
    if (admin) request.session.emplace_back("Admin_ID", vb::Variant(login_id));
    PageRun run = RunPage(site_, request);
    EXPECT_FALSE(run.failed()) << run.error;
    return run;
  }

  static bool Has(const PageRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }
};

// Text 2 follows text 1 when the group may change or delete users, else text 3.
TEST_F(Directory, HeadingNamesWhatTheGroupMayDo) {
  const std::pair<const char*, const char*> cases[] = {{"V", "t3"}, {"VU", "t2"}, {"VD", "t2"}, {"VSIUD", "t2"}};
  for (const auto& [rights, action] : cases) {
    SCOPED_TRACE(rights);
    SetRight(6, rights);
    const PageRun run = View({});
    EXPECT_TRUE(Has(run, std::string("t1") + Block(158) + action + Block(159))) << run.output.substr(0, 3000);
  }
  SetRight(6, "SUD");
  EXPECT_EQ(View({}).redirect, "view_denied.asp");
}

// The list: the letter test, the row test (S, own name, administrator login, dummy users) and
// the search condition; a SearchWhere outside the searched columns lists nobody.
TEST_F(Directory, ListShowsTheRowsTheFiltersAndRightsAllow) {
  AddPerson("ghost", "Ash", "Al", "Member", "dummyuser");
  AddPerson("nulltype", "Ace", "Ann", "Member");
  site_.Execute("UPDATE Users SET UserType = NULL WHERE Login_Id = 'nulltype'");
  site_.Execute("UPDATE Users SET City = 'Bern' WHERE Login_Id = 'other'");
  struct Case {
    const char* rights;
    host::NameValueList query;
    bool admin;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {"VS", {{"format", "list"}}, false, {"Doe", "Doe", "Roe"}},
      {"VS", {{"format", "list"}}, true, {"Ace", "Ash", "Doe", "Doe", "Roe"}},
      {"VS", {{"format", "list"}, {"view", "r"}}, false, {"Roe"}},
      {"VS", {{"format", "list"}, {"view", "alle"}}, false, {}},
      {"VS", {{"format", "list"}, {"orderby", "Name_Up"}}, false, {"Roe", "Doe", "Doe"}},
      {"V", {{"format", "list"}}, false, {"Doe", "Doe"}},
      {"VS", {{"format", "list"}, {"SearchWhere", "city"}, {"SearchFor", "ER"}}, false, {"Roe"}},
      {"VS", {{"format", "list"}, {"SearchWhere", "All"}, {"SearchFor", "bern"}}, false, {"Roe"}},
      {"VS", {{"format", "list"}, {"SearchWhere", "Password"}, {"SearchFor", "x"}}, false, {}},
      {"VS", {{"format", "list"}, {"SearchWhere", "City) OR (1=1"}, {"SearchFor", "x"}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.query) + " rights " + c.rights + (c.admin ? " admin" : ""));
    SetRight(6, c.rights);
    const PageRun run = View(c.query, c.admin ? "boss" : "member", c.admin);
    std::vector<std::string> shown;
    const std::string name_cell = Block(512);  // the last name follows the name cell's font size
    for (std::size_t at = run.output.find(Block(512)); at != std::string::npos; at = run.output.find(Block(512), at + 1)) {
      const std::size_t from = at + Block(512).size();
      shown.push_back(run.output.substr(from, run.output.find('[', from) - from));
    }
    EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end())) << name_cell;
  }
}

}  // namespace
}  // namespace users_test
