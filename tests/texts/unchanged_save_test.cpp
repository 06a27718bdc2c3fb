// tests/texts/unchanged_save_test.cpp: what the served editor's form changes, cell by cell.
//
// On a new database served over HTTP, the built-in administrator opens the editor on every page
// that its chooser offers, in each of the five languages, and sends the form back as the browser
// would (every field as the served page shows it). After each save every cell of the tables the
// store and its rules write (the five text tables, Pages, the box labels and the menu item
// captions) must be as it was: the initial texts are in the stored form, and those that repeat
// another page's texts are what the rules make of them. A form opened for one language and sent
// after another window of the session switched the editor to another language changes no cell.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::ServedForm;

constexpr const char* kWrittenTables[] = {"Texts_Eng", "Texts_Ger", "Texts_Fra",      "Texts_Ita",
                                          "Texts_Esp", "Pages",     "DropDownValues", "Menuitems"};
constexpr const char* kLanguages[] = {"_Eng", "_Ger", "_Fra", "_Ita", "_Esp"};

// A copy of the written tables kept in temporary tables of the test's own connection; cells
// compare by their bytes (not as the text columns' NOCASE does), Null apart from the empty text.
// A cell as the messages show it: Null as NULL, a text in quotes.
std::string Literal(const vb::Variant& value) { return value.IsNull() ? "NULL" : "'" + value.ToText() + "'"; }

class TableCopies {
 public:
  explicit TableCopies(db::Connection& connection) : connection_(connection) {
    for (const std::string table : kWrittenTables) {
      db::Recordset head = connection_.Execute("SELECT * FROM " + table + " LIMIT 1");
      std::string cells = "rowid AS row_number";
      for (int column = 0; column < head.FieldCount(); ++column) {
        const std::string name = "\"" + head.FieldName(column) + "\"";
        cells += ", " + name + " COLLATE BINARY AS " + name;
      }
      head.Close();
      cells_[table] = cells;
    }
    Take();
  }

  // Copies the tables as they are now.
  void Take() {
    for (const auto& [table, cells] : cells_) {
      connection_.Execute("DROP TABLE IF EXISTS temp.copy_" + table);
      connection_.Execute("CREATE TEMP TABLE copy_" + table + " AS SELECT " + cells + " FROM main." + table);
    }
  }

  // "table row column: was -> now" for every cell that differs from the copy (a row that is
  // missing on one side as "none").
  std::vector<std::string> Changes() {
    std::vector<std::string> changes;
    for (const auto& [table, cells] : cells_) {
      const std::string now = "SELECT " + cells + " FROM main." + table;
      const std::string copy = "SELECT * FROM temp.copy_" + table;
      db::Recordset rows = connection_.Execute("SELECT row_number FROM (" + now + " EXCEPT " + copy +
                                               ") UNION SELECT row_number FROM (" + copy + " EXCEPT " + now + ")");
      for (; !rows.Eof(); rows.MoveNext()) {
        const vb::Variant row = rows.Field(0);
        db::Recordset before = connection_.Execute(copy + " WHERE row_number = ?", row);
        db::Recordset after = connection_.Execute(now + " WHERE rowid = ?", row);
        for (int column = 1; column < after.FieldCount(); ++column) {
          const std::string was = before.Eof() ? "none" : Literal(before.Field(column));
          const std::string is = after.Eof() ? "none" : Literal(after.Field(column));
          if (was != is) {
            changes.push_back(table + " " + row.ToText() + " " + after.FieldName(column) + ": " + was + " -> " + is);
          }
        }
      }
    }
    return changes;
  }

 private:
  db::Connection& connection_;
  std::map<std::string, std::string> cells_;  // table: its select list
};

class UnchangedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string administrator = "admin_password_hash = " + platform::HashPassword("Tail-Wind 7") + "\n";
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "texts-unchanged",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "text_edit.asp", "text_edit_reply.asp"},
        administrator);
    browser_ = std::make_unique<Browser>(served_->Port());
    ASSERT_EQ(testing_support::SignIn(*browser_, "Administrator", "Tail-Wind 7").status, 302);
  }
  void TearDown() override { served_.reset(); }

  // The editor's form at `query` as the browser would send it.
  ServedForm OpenEditor(const std::string& query) {
    const HttpReply editor = browser_->Get("/text_edit.asp?" + query);
    EXPECT_EQ(editor.status, 200) << query;
    ServedForm form = testing_support::ReadForm(editor.body, "action=\"text_edit_reply.asp\"");
    EXPECT_FALSE(form.fields.empty()) << query;
    return form;
  }
  HttpReply Send(const ServedForm& form, const std::string& query) {
    return browser_->Post("/text_edit_reply.asp", form.Body(),
                          {{"Referer", browser_->Address("/text_edit.asp?" + query)}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<Browser> browser_;
};

TEST_F(UnchangedSave, EveryPageInEveryLanguageLeavesEveryCellAsItWas) {
  db::Connection connection = served_->Connect();
  TableCopies copies(connection);
  std::size_t saves = 0;
  for (const std::string language : kLanguages) {
    const HttpReply chooser = browser_->Get("/text_edit.asp?ProgramPage=item_add&language=" + language);
    ASSERT_EQ(chooser.status, 200);
    const std::vector<std::string> pages = testing_support::OptionValues(chooser.body, "ProgramPage");
    ASSERT_GT(pages.size(), 50u) << language;
    for (const std::string& page : pages) {
      const std::string query = "ProgramPage=" + page;
      const HttpReply stored = Send(OpenEditor(query), query);
      ASSERT_EQ(stored.status, 200) << language << " " << page;
      ASSERT_NE(stored.body.find("<strong>" + page + "</strong>"), std::string::npos) << language << " " << page;
      ++saves;
      const std::vector<std::string> changes = copies.Changes();
      for (const std::string& change : changes) ADD_FAILURE() << language << " " << page << ": " << change;
      if (!changes.empty()) copies.Take();
    }
  }
  EXPECT_GT(saves, 5 * 50u);
}

// Two windows of one session: the first opens the German texts, the second switches the editor to
// French. The first window's form, sent with a changed text, stores nothing in either language and
// says why; the second window's form stores into French.
TEST_F(UnchangedSave, FormOfALanguageTheEditorLeftSinceStoresNothing) {
  db::Connection connection = served_->Connect();
  const std::string query = "ProgramPage=event_add";
  ServedForm german = OpenEditor(query + "&language=_Ger");
  ServedForm french = OpenEditor(query + "&language=_Fra");
  german.Set("PageText2", "Name:");
  french.Set("PageText2", "Nom :");

  const std::string before = testing_support::DatabaseSnapshot(connection);
  const HttpReply refused = Send(german, query);
  ASSERT_EQ(refused.status, 200);
  EXPECT_NE(refused.body.find("Nothing was saved: since this form was opened, the editor was switched to another "
                              "language."),
            std::string::npos);
  EXPECT_EQ(refused.body.find("<strong>event_add</strong>"), std::string::npos);
  EXPECT_EQ(testing_support::DatabaseSnapshot(connection), before);

  ASSERT_EQ(Send(french, query).status, 200);
  EXPECT_EQ(connection.Execute("SELECT event_add FROM Texts_Fra WHERE Id = 2").Field(0).ToText(), "Nom :");
  EXPECT_EQ(connection.Execute("SELECT event_add FROM Texts_Ger WHERE Id = 2").Field(0).ToText(),
            "Name des Ereignisses:");
}

}  // namespace
