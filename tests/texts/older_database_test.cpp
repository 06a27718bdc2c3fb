// tests/texts/older_database_test.cpp: the store of the menu texts on a database made before
// Pages had its column Menu: serve adds the column at start (data_model::EnsureColumns), after
// which the menu's explanation is stored and its captions carried.
#include <gtest/gtest.h>

#include "frame/data_model/schema.h"
#include "texts_fixture.h"

namespace texts_test {
namespace {

class OlderDatabase : public TextSite {
 protected:
  void SetUp() override {
    TextSite::SetUp();
    site_.Execute("ALTER TABLE Pages DROP COLUMN Menu");
  }
  PageRun PostMenu() {
    return RunPage(
        site_, Post({{"ProgramPage", "menu"}, {"ExplainPage", "The menu"}, {"Col_Nr", "2"}, {"PageText2", "Book"}}));
  }
};

TEST_F(OlderDatabase, MenuColumnIsAddedAndTheMenuStored) {
  const PageRun before = PostMenu();
  EXPECT_TRUE(before.failed());  // without the column the store cannot run
  EXPECT_NE(Text("Texts_Eng", "Menu", 2), "Book");

  db::Connection connection = site_.Connect();
  data_model::EnsureColumns(connection);
  data_model::EnsureColumns(connection);  // a second run finds nothing to add
  connection.Close();

  const PageRun after = PostMenu();
  ASSERT_FALSE(after.failed()) << after.error;
  EXPECT_EQ(PagesValue("Menu", "_Eng"), "The menu");
  EXPECT_EQ(Text("Texts_Eng", "Menu", 2), "Book");
  EXPECT_EQ(Stored("SELECT MenuitemUpper_Eng FROM Menuitems WHERE MenuitemNumber = ?", vb::Variant(1)), "Book");
}

}  // namespace
}  // namespace texts_test
