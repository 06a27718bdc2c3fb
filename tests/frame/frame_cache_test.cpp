// tests/frame/frame_cache_test.cpp: the settings row, rights rows and page texts the frame keeps
// between requests: a write to the database file by another program is seen by the next request,
// a database made before the change counters gets them, and a signed-in message page whose rows
// were kept runs no statement while nothing was committed.

#include <span>

#include "frame/data_model/schema.h"
#include "frame/frame.h"
#include "frame/frame_fixture.h"
#include "frame/page_rows.h"
#include "platform/db/connection.h"
#include "support/other_program.h"

namespace frame_test {

// The standard opening with the guard of its row (menu item 5), then page text 1 and the skin's menu
// colour, then the closing.
class cframe_cache_probe : public pelko::Page {
 public:
  void Execcframe_cache_probe() {
    frame_.Opening();
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text",
                                              vb::Variant("|" + frame_.TextValue(1) + "|" +
                                                          frame_.Setting("Menu_Color").ToText() + "|")));
    frame_.Closing();
  }

 private:
  pelko::Frame frame_;
};

namespace {

// The same, with a write of page text 1 through the frame's own connection after the settings
// row was read: the texts read after it must be the written ones.
class cframe_cache_write_probe : public pelko::Page {
 public:
  void Execcframe_cache_write_probe() {
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    frame_.UrlPrefix();
    frame_.Connection().Execute("UPDATE Texts_Eng SET view_denied = 'Written' WHERE Id = 1");
    frame_.RightsLookup();
    frame_.LanguagePick();
    frame_.TextLoad();
    frame_.AccessGuard();
    frame_.HeadAndMenu();
    frame_.Out.Markup(pelko::ReadStoredMarkup(frame_, "test text", vb::Variant("|" + frame_.TextValue(1) + "|")));
    frame_.Closing();
  }

 private:
  pelko::Frame frame_;
};

const pelko::PageEntry kProbePages[] = {PELKO_PAGE(frame_cache_probe, {.guard_item = 5}),
                                        PELKO_PAGE(frame_cache_write_probe, {.guard_item = 5})};
const pelko::PageRegistry kProbeRegistry{std::span<const pelko::PageEntry>(kProbePages)};

using testing_support::OtherProgram;

class KeptRows : public FrameSite {
 protected:
  void SetUp() override {
    FrameSite::SetUp();
    SetTexts("view_denied", {"Denied", "two", "three"});
    site_.Execute("UPDATE Group_Rights SET Menuitem5 = 'V' WHERE UserGroup = 'Member'");
  }
  PageRun Probe() {
    PageRequest request = Member("frame_cache_probe");
    request.script_name = "/view_denied.asp";
    return RunPage(site_, request, kProbeRegistry);
  }
};

TEST_F(KeptRows, WritesOfAnotherProgramAreSeenByTheNextRequest) {
  PageRun run = Probe();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("|Denied|Maroon|"), std::string::npos) << run.output;

  OtherProgram other(site_.DatabaseFile());
  other.Run("UPDATE Texts_Eng SET view_denied = 'Refused' WHERE Id = 1");
  run = Probe();
  EXPECT_NE(run.output.find("|Refused|Maroon|"), std::string::npos) << run.output;

  other.Run("UPDATE Program_Settings SET Menu_Color = 'Navy' WHERE Skin_Selected = 1");
  run = Probe();
  EXPECT_NE(run.output.find("|Refused|Navy|"), std::string::npos) << run.output;

  other.Run("UPDATE Group_Rights SET Menuitem5 = '' WHERE UserGroup = 'Member'");
  run = Probe();
  EXPECT_EQ(run.redirect, "view_denied.asp");

  // A row added or removed counts as much as a row changed.
  other.Run("DELETE FROM Group_Rights WHERE UserGroup = 'Member'");
  other.Run("INSERT INTO Group_Rights (UserGroup, Menuitem5) VALUES ('Member', 'V')");
  run = Probe();
  EXPECT_EQ(run.redirect, "");
  EXPECT_NE(run.output.find("|Refused|Navy|"), std::string::npos) << run.output;
}

TEST_F(KeptRows, WritesThroughThisProcessAreSeenToo) {
  ASSERT_NE(Probe().output.find("|Denied|Maroon|"), std::string::npos);
  site_.Execute("UPDATE Texts_Eng SET view_denied = 'Refused' WHERE Id = 1");
  site_.Execute("UPDATE Program_Settings SET Menu_Color = 'Navy' WHERE Skin_Selected = 1");
  EXPECT_NE(Probe().output.find("|Refused|Navy|"), std::string::npos);
}

TEST_F(KeptRows, AWriteOfThePageItselfIsSeenByTheFramesLaterReads) {
  ASSERT_NE(Probe().output.find("|Denied|Maroon|"), std::string::npos);
  PageRequest request = Member("frame_cache_write_probe");
  request.script_name = "/view_denied.asp";
  const PageRun run = RunPage(site_, request, kProbeRegistry);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("|Written|"), std::string::npos) << run.output;
}

// A table made anew by another program, without its triggers and with other rows, leaves its
// counter where it was; the schema change makes every kept row be read anew, even when the first
// request after it does not read that row.
TEST_F(KeptRows, ATableMadeAnewIsReadAnewAfterTheSchemaChanged) {
  ASSERT_EQ(Probe().redirect, "");
  OtherProgram other(site_.DatabaseFile());
  other.Run("ALTER TABLE Group_Rights RENAME TO Old_Rights");
  other.Run("CREATE TABLE Group_Rights AS SELECT * FROM Old_Rights");
  other.Run("UPDATE Group_Rights SET Menuitem5 = '' WHERE UserGroup = 'Member'");
  const PageRun without_rights = RunPage(site_, Member("view_denied"));
  ASSERT_FALSE(without_rights.failed()) << without_rights.error;
  EXPECT_EQ(Probe().redirect, "view_denied.asp");
}

TEST_F(KeptRows, ADatabaseMadeBeforeTheCountersGetsThem) {
  OtherProgram other(site_.DatabaseFile());
  other.Run("DROP VIEW Change_Counters");
  std::vector<std::string> tables = {"Program_Settings", "Group_Rights"};
  for (const std::string_view texts : data_model::kTextTables) tables.emplace_back(texts);
  for (const std::string& table : tables)
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) other.Run("DROP TRIGGER Count_" + table + "_" + event);
  db::CloseIdleHandles(site_.DatabaseFile());

  PageRun run = Probe();
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("|Denied|Maroon|"), std::string::npos) << run.output;
  other.Run("UPDATE Texts_Eng SET view_denied = 'Refused' WHERE Id = 1");
  EXPECT_NE(Probe().output.find("|Refused|Maroon|"), std::string::npos);

  // A trigger lost later (a table made anew by another program) is made again by the next request.
  other.Run("DROP TRIGGER Count_Texts_Eng_UPDATE");
  EXPECT_NE(Probe().output.find("|Refused|Maroon|"), std::string::npos);
  other.Run("UPDATE Texts_Eng SET view_denied = 'Gone' WHERE Id = 1");
  EXPECT_NE(Probe().output.find("|Gone|Maroon|"), std::string::npos);
}

// A session without a language takes the users' most common one, counted anew after any write.
TEST_F(KeptRows, TheUsersLanguagesChangedByAnotherProgramAreSeen) {
  SetTexts("view_denied", {"Verweigert"}, "_Ger");
  const auto without_language = [&] {
    PageRequest request = Member("frame_cache_probe");
    request.script_name = "/view_denied.asp";
    request.session.emplace_back("UserLanguage", vb::Variant(""));
    const PageRun run = RunPage(site_, request, kProbeRegistry);
    EXPECT_FALSE(run.failed()) << run.error;
    return run.output;
  };
  EXPECT_NE(without_language().find("|Denied|"), std::string::npos);
  OtherProgram other(site_.DatabaseFile());
  other.Run(
      "INSERT INTO Users (Login_Id, UserGroup, UserLanguage) VALUES ('g1', 'Member', '_Ger'), "
      "('g2', 'Member', '_Ger'), ('g3', 'Member', '_Ger')");
  EXPECT_NE(without_language().find("|Verweigert|"), std::string::npos);
  other.Run("UPDATE Users SET UserLanguage = '_Eng' WHERE Login_Id = 'g1'");
  EXPECT_NE(without_language().find("|Denied|"), std::string::npos);
}

TEST_F(KeptRows, ASignedInMessagePageWhoseRowsWereKeptRunsNoStatement) {
  const auto statements = [&] {
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    const PageRun run = RunPage(site_, Member("view_denied"));
    EXPECT_FALSE(run.failed()) << run.error;
    EXPECT_NE(run.output.find("Denied"), std::string::npos);
    return db::StatementsStarted(site_.DatabaseFile()) - before;
  };
  // Cold: the counters (with the file's schema version and the handle's log triggers, once), then
  // the settings row and the texts. Warm: none, the file's commit mark unchanged; after a commit
  // that moves no counter, the counters alone.
  EXPECT_LE(statements(), 9);
  EXPECT_EQ(statements(), 0);
  site_.Execute("UPDATE Reservation_Changes SET Counter = Counter + 1");
  EXPECT_EQ(statements(), 1);
  EXPECT_EQ(statements(), 0);
}

}  // namespace
}  // namespace frame_test
