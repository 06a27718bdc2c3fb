// tests/items/item_list_test.cpp: item_view.asp and item_delete_reply.asp, in-process.
//
// The list shows twenty items a page, searched in one column or all text columns, sorted by one of
// eight keys, limited to the user's own items without "S", with open and delete links as rights
// and ownership allow and links to the neighbouring pages; the deletion checks the delete right or
// ownership, deletes the item and with referential integrity its future reservations, and leads
// back to the same page of the list.
#include <gtest/gtest.h>

#include <regex>

#include "items_fixture.h"

namespace items_test {
namespace {

// Blocks of item_view.asp: the rows start at 232 (34 a row; the open link at +2, the delete link
// at +5, the Sign cell at +13), the page links at 267 (previous) and 273 (next), the empty-list
// messages at 280 and 284.
constexpr int kRow = 234;
constexpr int kPrevious = 269;
constexpr int kNext = 275;

class ItemList : public ItemSite {
 protected:
  void SetUp() override {
    ItemSite::SetUp();
    SetRights("", "VSUD");
    SetTexts("item_view", {"Items", "Change", "Look", "Find:", "In:", "All", "Sign:", "Type:", "Class:", "Duty:",
                           "View", "Edit", "Delete", "Back", "On", "None", "No match", "Sure?"});
  }

  PageRun View(host::NameValueList query, const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn("item_view", user);
    request.query = std::move(query);
    return RunPage(site_, request);
  }

  // The signs of the shown rows, in order.
  static std::vector<std::string> Signs(const std::string& output) {
    std::vector<std::string> signs;
    static const std::regex kSign("\\[250\\]([^\\[]*)\\[251\\]");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), kSign); it != std::sregex_iterator(); ++it) {
      signs.push_back((*it)[1].str());
    }
    return signs;
  }
};

TEST_F(ItemList, PagesOfTwenty) {
  for (int i = 0; i < 45; ++i) AddItem("S" + std::to_string(100 + i), "other");
  struct Row {
    const char* page;
    std::size_t rows;
    const char* first;
    bool previous;
    bool next;
  } const rows[] = {
      {"", 20, "S100", false, true}, {"2", 20, "S120", true, true},  {"3", 5, "S140", true, false},
      {"9", 5, "S140", true, false}, {"0", 20, "S100", false, true}, {"abc", 20, "S100", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    const PageRun run = View({{"page", row.page}});
    ASSERT_FALSE(run.failed()) << run.error;
    const std::vector<std::string> signs = Signs(run.output);
    ASSERT_EQ(signs.size(), row.rows);
    EXPECT_EQ(signs.front(), row.first);
    EXPECT_EQ(run.output.find(Block(kPrevious)) != std::string::npos, row.previous);
    EXPECT_EQ(run.output.find(Block(kNext)) != std::string::npos, row.next);
  }
  // The delete link and the page links carry the shown page; the sort links the page as asked.
  const PageRun run = View({{"page", "9"}, {"SearchFor", "S1"}, {"SearchWhere", "All"}});
  EXPECT_NE(run.output.find("[240]Sign%5FDown[241]3[242]S1[243]All&amp;LinkKey=" + run.link_key + "[244]"),
            std::string::npos);
  EXPECT_NE(run.output.find("[269]Sign%5FDown[270]2[271]S1[272]All[273]"), std::string::npos);
  EXPECT_NE(run.output.find("[196]9[197]S1[198]All[199]"), std::string::npos);  // Sign_Down keeps it
  EXPECT_NE(run.output.find("[189]1[190]S1[191]All[192]"), std::string::npos);  // Sign_Up: page 1
}

TEST_F(ItemList, SortAndSearch) {
  AddItem("B", "other", "Zlin", "SEP", "Yes");
  AddItem("A", "other", "Piper", "TMG", "No");
  AddItem("C", "other", "Cessna", "MEP", "Yes");
  site_.Execute("UPDATE Aircrafts SET Misc_5 = 'hidden', Notes = 'in hangar' WHERE Sign = 'C'");
  struct Row {
    host::NameValueList query;
    std::vector<std::string> signs;
  } const rows[] = {
      {{}, {"A", "B", "C"}},
      {{{"orderby", "Sign_Up"}}, {"C", "B", "A"}},
      {{{"orderby", "sign_up"}}, {"A", "B", "C"}},  // not a key: the default
      {{{"orderby", "Type_Down"}}, {"C", "A", "B"}},
      {{{"orderby", "Class_Up"}}, {"A", "B", "C"}},
      {{{"orderby", "In_Duty_Down"}}, {"A", "B", "C"}},
      {{{"SearchWhere", "Type"}, {"SearchFor", "PIP"}}, {"A"}},
      {{{"SearchWhere", "Class"}, {"SearchFor", "EP"}}, {"B", "C"}},
      {{{"SearchWhere", "All"}, {"SearchFor", "hangar"}}, {"C"}},
      {{{"SearchWhere", "All"}, {"SearchFor", "hidden"}}, {}},  // Misc_5 is not searched
      {{{"SearchWhere", "Type"}, {"SearchFor", ""}}, {"A", "B", "C"}},
      {{{"SearchWhere", "Notes"}, {"SearchFor", "zz"}}, {"A", "B", "C"}},  // no offered column: no search
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query.empty() ? "defaults"
                                   : row.query[0].second + " " + (row.query.size() > 1 ? row.query[1].second : ""));
    const PageRun run = View(row.query);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Signs(run.output), row.signs);
  }
  // The search form marks the chosen column; an empty result names the search.
  const PageRun run = View({{"SearchWhere", "All"}, {"SearchFor", "it's & <b>"}});
  EXPECT_NE(run.output.find("[167]it&#39;s &amp; &lt;b&gt;[168]"), std::string::npos);
  EXPECT_NE(run.output.find("[169][170][171]All"), std::string::npos);
  EXPECT_NE(run.output.find("[286]FF[287]2[288]No match[289]"), std::string::npos);
  site_.Execute("DELETE FROM Aircrafts");
  EXPECT_NE(View({}).output.find("[282]FF[283]2[284]None[285][290]"), std::string::npos);
}

TEST_F(ItemList, LinksFollowRightsAndOwnership) {
  AddItem("A-OTHER", "other");
  AddItem("B-OWN", "member");
  AddItem("C-CASE", "Member");  // differs in letter case: listed without "S", but not own
  struct Row {
    const char* rights;
    std::vector<std::string> rows;  // per row: sign, open caption, delete link
  } const rows[] = {
      {"VSUD", {"A-OTHER Edit delete", "B-OWN Edit delete", "C-CASE Edit delete"}},
      {"VSU", {"A-OTHER Edit -", "B-OWN Edit delete", "C-CASE Edit -"}},
      {"VSD", {"A-OTHER View delete", "B-OWN Edit delete", "C-CASE View delete"}},
      {"VS", {"A-OTHER View -", "B-OWN Edit delete", "C-CASE View -"}},
      {"V", {"B-OWN Edit delete", "C-CASE - -"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rights);
    SetRights("", row.rights);
    const PageRun run = View({});
    ASSERT_FALSE(run.failed()) << run.error;
    std::vector<std::string> shown;
    for (std::size_t at = run.output.find(Block(kRow)); at != std::string::npos;
         at = run.output.find(Block(kRow), at + 1)) {
      const std::string line = run.output.substr(at, run.output.find(Block(kRow + 33), at) - at);
      const std::size_t caption = line.find("[237]");
      const std::string sign = line.substr(line.find("[250]") + 5, line.find("[251]") - line.find("[250]") - 5);
      shown.push_back(sign + " " +
                      (caption == std::string::npos ? "-"
                                                    : line.substr(caption + 5, line.find("[238]") - caption - 5)) +
                      (line.find("[239]") == std::string::npos ? " -" : " delete"));
    }
    EXPECT_EQ(shown, row.rows);
    EXPECT_NE(run.output.find(std::string("[159]") + (row.rights == std::string("VSU") ||
                                                              row.rights == std::string("VSD") ||
                                                              row.rights == std::string("VSUD")
                                                          ? "Change"
                                                          : "Look")),
              std::string::npos);
  }
}

TEST_F(ItemList, CellsShowStoredTextWithItsColour) {
  AddItem("@:@i¬:¬#:#x ", "other", "C172");
  site_.Execute("INSERT INTO DropDownValues (TYPE) VALUES ('@:@font color=#12AB34¬:¬C172@:@/font¬:¬')");
  SetTexts("item_view", {"Items", "", "", "", "", "", "Sign:", "Type:", "", "", "View", "Edit", "Delete"});
  const PageRun run = View({});
  ASSERT_FALSE(run.failed()) << run.error;
  // The sign as stored, markers typed and all (trimmed), escaped once.
  EXPECT_NE(run.output.find("[247]FF[248]2[249]#000000[250]@:@i\xC2\xAC:\xC2\xAC#:#x"
                            "[251][252]FF[253]2[254]#12AB34[255]C172[256][267]"),
            std::string::npos)
      << run.output;
}

// Plain values holding markup come out escaped on the list, in the edit form and in the search field.
TEST_F(ItemList, PlainValuesAreEscaped) {
  const std::string raw = "<script>\"";
  const std::string escaped = "&lt;script&gt;&quot;";
  const long long id = AddItem(raw, "member", raw);
  site_.Execute("UPDATE Aircrafts SET Notes = ? WHERE ID = ?", raw, id);
  const auto expect_escaped = [&](const PageRun& run, std::size_t times) {
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output.find(raw), std::string::npos);
    std::size_t found = 0;
    for (std::size_t at = run.output.find(escaped); at != std::string::npos; at = run.output.find(escaped, at + 1))
      ++found;
    EXPECT_EQ(found, times) << run.output;
  };
  expect_escaped(View({{"SearchWhere", "All"}, {"SearchFor", raw}}), 3);  // the search field, sign, type
  PageRequest edit = Member("item_edit");
  edit.query = {{"ID", std::to_string(id)}};
  expect_escaped(RunPage(site_, edit), 3);  // sign, type, notes
}

TEST_F(ItemList, ViewNotificationOncePerSession) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
  PageRun run = View({});
  EXPECT_EQ(run.session.Get("item_view_s").ToText(), "");
  site_.Execute("UPDATE Mail_Settings SET Menuitem9 = 'S'");
  run = View({});
  EXPECT_EQ(run.session.Get("item_view_s").ToText(), "mailsent");
}

class ItemDelete : public ItemSite {
 protected:
  PageRun Delete(const std::string& id, const std::string& rights, host::NameValueList extra = {}) {
    SetRights("", rights);
    PageRequest request = PageRequest::SignedIn("item_delete_reply", "member");
    request.query = {{"ID", id}};
    request.query.insert(request.query.end(), extra.begin(), extra.end());
    return RunPage(site_, request);
  }
};

TEST_F(ItemDelete, RightOrOwnership) {
  struct Row {
    const char* rights;
    bool own;
    bool deleted;
  } const rows[] = {
      {"VD", false, true}, {"D", true, true}, {"D", false, false}, {"V", true, true},
      {"V", false, false}, {"", true, true},  {"", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.rights) + (row.own ? " own" : " other's"));
    const long long id = AddItem("HB-X", row.own ? "member" : "other");
    const PageRun run = Delete(std::to_string(id), row.rights);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.deleted ? "" : "view_denied.asp");
    EXPECT_EQ(Count("SELECT count(*) FROM Aircrafts WHERE ID = " + std::to_string(id)), row.deleted ? 0 : 1);
  }
  for (const char* id : {"abc", "", "999"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Delete(id, "VD").redirect, "record_not_found.asp?what=aircraft");
  }
}

TEST_F(ItemDelete, FutureReservationsWithReferentialIntegrity) {
  for (int integrity : {0, 1}) {
    SCOPED_TRACE(integrity);
    site_.Execute("DELETE FROM Reservations");
    site_.Execute("UPDATE Program_Settings SET Referential_Integrity = ? WHERE Skin_Selected = 1", integrity);
    const long long id = AddItem("HB-DEL", "member");
    site_.Execute(
        "INSERT INTO Reservations (Sign, Date_Start) VALUES ('HB-DEL', datetime('now', 'localtime', '+1 day')), "
        "('hb-del', datetime('now', 'localtime', '+2 days')), ('HB-DEL', datetime('now', 'localtime', '-1 day')), "
        "('HB-KEEP', datetime('now', 'localtime', '+1 day'))");
    const PageRun run = Delete(" " + std::to_string(id) + " ", "VD");
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Count("SELECT count(*) FROM Reservations"), integrity ? 2 : 4);
  }
}

TEST_F(ItemDelete, WayBackToTheSameListPage) {
  SetTexts("item_delete_reply", {"Deleted", "Gone", "Back"});
  const long long id = AddItem("HB-X", "member");
  const PageRun run =
      Delete(std::to_string(id), "VD",
             {{"orderby", "Type_Up"}, {"intPage", "3"}, {"SearchFor", "a&b #1"}, {"SearchWhere", "All"}});
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stretch(run.output, 182, 194),
            "[182]Maroon[183]Deleted[184]FF[185]2[186]Gone[187]Type%5FUp[188]3[189]a%26b+%231[190]All[191]FF[192]2[193]"
            "Back");
}

}  // namespace
}  // namespace items_test
