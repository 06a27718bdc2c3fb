// tests/frame/data_model/data_model_test.cpp: the schema, the seed rows and `pelko init`.
//
// Runs the built server's init on a temp folder, then reads every table and column of the data
// model from the new database, checks the rows a working database must hold, and checks that a
// second init refuses. Also the seed formats (SQL scripts, text files) over tables of cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/data_model/bookkeeping.h"
#include "frame/data_model/order_keys.h"
#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "platform/collation/reader_order.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/other_program.h"
#include "support/pelko_command.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;

// The order matters to no check, but the spelling does: the suffixes complete both column names
// (Header_Eng) and table names (Texts_Eng), so one wrong entry makes queries fail in many tests at
// once.
const std::vector<std::string> kSuffixes = {"_Eng", "_Ger", "_Fra", "_Ita", "_Esp"};

// "Name_<lang>" -> five columns, "Name<1..16>" -> numbered columns, anything else as it stands.
std::vector<std::string> Expand(const std::vector<std::string>& names) {
  // Keeps the order of the input and puts the expanded names where the pattern stood; DataModel
  // runs it over every table as its last step.
  std::vector<std::string> columns;
  for (const std::string& name : names) {
    // The pattern "_<lang>" is 7 characters long, so "Header_<lang>" is cut to "Header" and
    // becomes Header_Eng, Header_Ger, Header_Fra, Header_Ita and Header_Esp.
    if (name.ends_with("_<lang>")) {
      for (const std::string& suffix : kSuffixes) columns.push_back(name.substr(0, name.size() - 7) + suffix);
    } else if (name == "Menuitem<1..16>") {
      // Matched as a whole name, not as a general range: a pattern with another stem or another
      // upper bound would fall through to the last branch and be taken for a column of that
      // literal name.
      for (int n = 1; n <= 16; ++n) columns.push_back("Menuitem" + std::to_string(n));
    } else if (name == "Misc_<1..5>") {
      for (int n = 1; n <= 5; ++n) columns.push_back("Misc_" + std::to_string(n));
    } else {
      columns.push_back(name);
    }
  }
  return columns;
}

// 56 names, which several checks depend on: the schema code must report 56 page columns, the menu
// items' lists must name these plus five more pages (61), and the text editor's list must hold
// these plus the menu column (57). A new page means changing those numbers too.
const std::vector<std::string> kPageColumns = {"calendar",
                                               "calendar_settings",
                                               "calendar_settings_reply",
                                               "date_selection",
                                               "default",
                                               "delete_denied",
                                               "dropdownboxes_add_or_edit",
                                               "dropdownboxes_add_or_edit_reply",
                                               "event_add",
                                               "event_add_reply",
                                               "event_delete_reply",
                                               "event_edit",
                                               "event_edit_reply",
                                               "event_view",
                                               "group_settings",
                                               "group_settings_reply",
                                               "help",
                                               "home",
                                               "item_add",
                                               "item_add_reply",
                                               "item_delete_reply",
                                               "item_edit",
                                               "item_edit_reply",
                                               "item_view",
                                               "layout_settings",
                                               "layout_settings_reply",
                                               "loggedout",
                                               "logout",
                                               "mail_config",
                                               "mail_config_reply",
                                               "mail_settings",
                                               "mail_settings_reply",
                                               "program_settings",
                                               "program_settings_reply",
                                               "pw_reset",
                                               "record_not_found",
                                               "report_gen",
                                               "report_gen_result",
                                               "reservation_add",
                                               "reservation_add_reply",
                                               "reservation_check_date",
                                               "reservation_delete_reply",
                                               "reservation_edit",
                                               "reservation_edit_reply",
                                               "reservation_queue_settings",
                                               "reservation_queue_settings_reply",
                                               "reservation_view",
                                               "text_edit",
                                               "text_edit_reply",
                                               "user_add",
                                               "user_add_reply",
                                               "user_delete_reply",
                                               "user_edit",
                                               "user_edit_reply",
                                               "user_main",
                                               "view_denied"};

// While DataModel builds its list, `columns` may still hold patterns such as "Misc_<1..5>"; in
// what it returns they are plain column names.
struct TableColumns {
  std::string table;
  std::vector<std::string> columns;
};

// Every table and column of the data model, written out independently of the schema code.
std::vector<TableColumns> DataModel() {
  // Names with a pattern stay short here and are expanded at the end. The order of columns within
  // a table is free, since the tests select them by name and compare only their number.
  std::vector<TableColumns> model = {
      {"Program_Settings",
       {"ID",
        "Skin_Name",
        "Skin_Selected",
        "Version",
        "Program_Title",
        "Title_Color",
        "Login_Image",
        "Background_Image",
        "URL_Prefix",
        "URL_Postfix",
        "Menuframe_Color",
        "Menu_Color",
        "Bright_Cell_Color",
        "Dark_Cell_Color",
        "Font",
        "Font_Size",
        "Font_Color",
        "Link_Color",
        "Visited_Link_Color",
        "Active_Link_Color",
        "Hover_Link_Color",
        "Insert_Date",
        "Update_Date",
        "LanguageSupport",
        "Delete_Reservations",
        "Notifications_<lang>",
        "Supporter_<lang>",
        "OfflineText",
        "SetOffline",
        "English_Date_Format",
        "Referential_Integrity",
        "Restrict_Reservation",
        "Single_Login",
        "MailComponent",
        "Copyright"}},
      {"Calendar_Settings",
       {"ID",
        "Page_Title",
        "Background_Color",
        "Font_Color",
        "Weekday_Font",
        "Weekday_Font_Size",
        "Weekday_Font_Color",
        "Weekday_Background_Color",
        "Date_Font",
        "Date_Font_Size",
        "Date_Font_Color",
        "Date_Background_Color",
        "Reservation_Font",
        "Reservation_Font_Size",
        "Reservation_Font_Color",
        "Cell_Background_Color",
        "Cell_Width",
        "Cell_Height",
        "Border_Size",
        "Border_Color",
        "Header_<lang>",
        "Footer_<lang>",
        "Abbreviate_Days",
        "Abbreviate_Months",
        "Reservation_Display",
        "First_Day"}},
      {"Reservation_Queue_Settings",
       {"ID", "AddTo", "CCTo", "BccTo", "ReplyTo", "Subject", "Body", "Email", "Sms", "POP3Host", "POP3Username",
        "POP3Password", "Confir_Waiting_Time", "Notes", "Update_Date"}},
      {"Mail_Settings", {"Menuitem<1..16>", "MailSettingsNotes"}},
      {"Mail_Configuration",
       {"ID",
        "MenuItemNumber",
        "SMTPHostNumber",
        "SMTPHost",
        "SMTPPort",
        "SMTPUsername",
        "SMTPPassword",
        "SMTPLoginDomain",
        "SMTPAuthMethod",
        "FromName",
        "FromAdress",
        "ReplyTo",
        "AddTo",
        "CCTo",
        "BccTo",
        "Subject",
        "Body",
        "NoMailToActor",
        "ApplyIfPrimaryHostDown",
        "Notes",
        "Update_Date"}},
      {"Mailqueue",
       {"SMTPHost", "SMTPUsername", "SMTPPassword", "SMTPLoginDomain", "SMTPAuthMethod", "FromName", "FromAdress",
        "ReplyTo", "Subject", "Body", "AddTo", "CCTo", "BccTo", "ApplyIfPrimaryHostDown"}},
      {"Users",
       {"ID",
        "Login_Id",
        "Password",
        "Secret_Question",
        "Secret_Answer",
        "Lastname",
        "Firstname",
        "Middlename",
        "Title",
        "Status",
        "Company",
        "Occupation",
        "Address_1",
        "Address_2",
        "Zip_Code",
        "City",
        "Canton",
        "Country",
        "Phone_Private",
        "Phone_Business",
        "Fax",
        "Mobile",
        "Email_1",
        "Email_2",
        "URL_1",
        "URL_2",
        "Misc_<1..5>",
        "Notes",
        "UserGroup",
        "UserType",
        "UserLanguage",
        "InformMeAbout",
        "InformOthersAbout",
        "ReminderDate",
        "ReminderMessage",
        "remindersent",
        "Update_Date"}},
      {"Group_Rights", {"UserGroup", "Menuitem<1..16>", "StandardGroup", "UserGroupNotes", "Update_Date"}},
      {"Menuitems",
       {"MenuitemNumber", "MenuitemUpper_<lang>", "MenuitemLower_<lang>", "RightType", "MailType",
        "ReplyProgramPages"}},
      {"DropDownValues",
       {"ID",
        "SIGN",
        "TYPE",
        "SEATS",
        "CLASS",
        "OXYGEN",
        "GPS",
        "ENGINE",
        "Insurance",
        "IN_DUTY",
        "Immatriculation",
        "Misc_<1..5>",
        "TITLE",
        "STATUS",
        "UserGroup",
        "SMTPAuthMethod",
        "COLOR",
        "MailComponent",
        "DropDownBoxId",
        "DropDownBoxName_<lang>",
        "DropDownBoxColumn",
        "DropDownBoxNotes",
        "DropDownBoxTable",
        "Update_Date"}},
      {"Aircrafts",
       {"ID", "Sign", "Immatriculation", "Type", "Seats", "Class", "Oxygen", "GPS", "Engine", "Insurance", "In_Duty",
        "Disabled", "Misc_<1..5>", "Notes", "Login_Id", "Update_Date"}},
      {"Events", {"ID", "Event", "Color", "Disabled", "Login_Id", "Update_Date"}},
      {"Reservations",
       {"ID", "Reservation_Name", "Notes", "Event", "Date_Start", "Date_End", "Sign", "Login_Id", "QueueNr",
        "QueueRefId", "QTimer", "rfo1", "RecurrRefId", "Insert_Date", "Update_Date", "Confirm_Until"}},
      {"Comments", {"ID", "Notes", "Date_Start", "Date_End", "Login_Id", "rfo1", "RecurrRefId", "Update_Date"}},
      {"Reports", {"ID", "ReportName_<lang>", "SQL", "ReportNotes_<lang>"}},
  };
  // The five text tables share one list of columns: four of their own, then one for each page.
  // They are built in code so that a page added to kPageColumns reaches every language's table and
  // the Pages table together.
  std::vector<std::string> text_columns = {"Id", "PROGRAMPAGE", "Menu", "Calendar"};
  text_columns.insert(text_columns.end(), kPageColumns.begin(), kPageColumns.end());
  for (const std::string& suffix : kSuffixes) model.push_back({"Texts" + suffix, text_columns});
  std::vector<std::string> pages_columns = {"Id", "Mark"};
  pages_columns.insert(pages_columns.end(), kPageColumns.begin(), kPageColumns.end());
  model.push_back({"Pages", pages_columns});
  // Runs over the text and Pages tables as well; their names contain no pattern and come back
  // unchanged.
  for (TableColumns& table : model) table.columns = Expand(table.columns);
  return model;
}

using testing_support::CommandResult;
using testing_support::RunPelko;

// Keeps a path with spaces together as one argument of the command line. Nothing is escaped, so
// the path must hold no single quote itself.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// One initialised site for all tests of this file (init costs a few hundred rows).
class InitialisedSite : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The site folder has to exist before init is
  // called, because init refuses a folder that is missing (see InitCommand below).
  static void SetUpTestSuite() {
    temp_ = std::make_unique<testing_support::TempDir>("data_model");
    fs::create_directories(Site());
    // The result is kept and not checked here: InitSucceedsAndWritesTheSettingsFile reports a
    // failed init together with its output. The settings file lies beside the site folder, not in
    // it.
    init_ = std::make_unique<CommandResult>(RunPelko("init --site " + Quote(Site()) + " --config " + Quote(Config())));
  }
  // The statics would otherwise live until the program exits, long after the suite's last test.
  static void TearDownTestSuite() {
    init_.reset();
    temp_.reset();
  }
  // The three paths are derived from temp_, so they may be used only between SetUpTestSuite and
  // TearDownTestSuite; outside that span temp_ is null.
  static fs::path Site() { return temp_->Path() / "site"; }
  static fs::path Config() { return temp_->Path() / "pelko.conf"; }
  static fs::path Database() { return Site() / "database" / "Reservation.mdb"; }

  // Opens the shared database and adds nothing to the handle. A test that needs its writes to
  // reach the search index calls EnsureHandleTriggers on the connection itself.
  db::Connection Connect() {
    db::Connection connection;
    connection.OpenFile(Database());
    return connection;
  }
  // Returns the first field of the first row. A query without rows is reported as a failure with
  // its SQL and yields Null, so the test goes on instead of reading a field that is not there.
  // EXPECT is used because ASSERT cannot leave a function that returns a value.
  vb::Variant Scalar(const std::string& sql) {
    db::Connection connection = Connect();
    db::Recordset rs = connection.Execute(sql);
    EXPECT_FALSE(rs.Eof()) << sql;
    return rs.Eof() ? vb::Variant::Null() : rs.Field(0);
  }
  // For queries whose answer is a whole number. std::stoll throws on a text that does not start
  // with one, which ends the test as failed.
  long long Count(const std::string& sql) { return std::stoll(Scalar(sql).ToText()); }

  // Shared by all tests of the suite, as is the database below it: rows one test leaves behind are
  // seen by the tests after it. Tests therefore work on a copy, clean up, or count only rows they
  // can tell apart by name or sign.
  static inline std::unique_ptr<testing_support::TempDir> temp_;
  static inline std::unique_ptr<CommandResult> init_;
};

// The other tests of the suite rest on this one. If init failed, look here first, for the output
// of the command is shown with the failure.
TEST_F(InitialisedSite, InitSucceedsAndWritesTheSettingsFile) {
  EXPECT_EQ(init_->exit_code, 0) << init_->output;
  EXPECT_TRUE(fs::exists(Database()));
  std::ifstream config(Config());
  std::stringstream text;
  text << config.rdbuf();
  // Two searches tell three cases apart: no key line at all fails the first, a key line that ends
  // right after "= " fails the second, and a line with a value passes both.
  EXPECT_NE(text.str().find("secret_key = "), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("secret_key = \n"), std::string::npos) << "the secret key is empty";
}

// Reads the database that init really wrote, so a column missing from the file is found even if
// the schema code lists it.
TEST_F(InitialisedSite, EveryTableAndColumnOfTheDataModelIsReadable) {
  db::Connection connection = Connect();
  for (const TableColumns& entry : DataModel()) {
    std::string sql = "SELECT ";
    // Brackets are needed for names that are SQL keywords, such as "default". They also keep the
    // check strict: SQLite may take an unknown name in double quotes for a string, but an unknown
    // name in brackets is an error.
    for (std::size_t i = 0; i < entry.columns.size(); ++i) sql += (i ? ", [" : "[") + entry.columns[i] + "]";
    sql += " FROM " + entry.table;
    // Caught for each table, so one missing column names its table and the remaining tables are
    // still checked.
    try {
      db::Recordset rs = connection.Execute(sql);
      EXPECT_EQ(rs.FieldCount(), static_cast<int>(entry.columns.size())) << entry.table;
    } catch (const std::exception& error) {
      ADD_FAILURE() << entry.table << ": " << error.what();
    }
  }
}

// The opposite direction of the test before: that one finds a listed table the database lacks,
// this one a table of the schema code that the list above lacks. Only table names are compared
// here, not their columns.
TEST_F(InitialisedSite, SchemaCodeAndDataModelAgree) {
  std::set<std::string> tables;
  for (const TableColumns& entry : DataModel()) tables.insert(entry.table);
  for (const data_model::Table& table : data_model::Tables()) {
    EXPECT_TRUE(tables.count(table.name)) << "table not in the data model: " << table.name;
  }
  EXPECT_EQ(data_model::PageColumns().size(), 56u);
}

TEST_F(InitialisedSite, ColumnKindsReadBackAsTheirKinds) {
  db::Connection connection = Connect();
  // Insert_Date and rfo1 are left out on purpose: the first must be filled by the database itself,
  // the second must come back as Null. The three bound values check that dates and fractions keep
  // their kind on the way in and out.
  connection.Execute("INSERT INTO Reservations (Reservation_Name, Date_Start, Date_End, QTimer) VALUES (?, ?, ?, ?)",
                     "Doe, Jane", vb::DateTime{45356.375}, vb::DateTime{45356.5}, 1.5);
  db::Recordset rs = connection.Execute("SELECT ID, Insert_Date, Date_Start, QTimer, rfo1 FROM Reservations");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Field("Insert_Date").Type(), vb::VarType::Date) << "Insert_Date gets the time of insertion";
  EXPECT_EQ(rs.Field("Date_Start").Type(), vb::VarType::Date);
  EXPECT_EQ(rs.Field("QTimer").Type(), vb::VarType::Double);
  EXPECT_TRUE(rs.Field("rfo1").IsNull());
  // The read is ended before the same connection deletes the row. The delete keeps the row from
  // the tests that follow, which share this database.
  rs.Close();
  connection.Execute("DELETE FROM Reservations");

  db::Recordset settings = connection.Execute("SELECT SetOffline, Skin_Selected FROM Program_Settings");
  // Both columns look like flags, yet only SetOffline may read back as Boolean. Skin_Selected is a
  // number, and other tests pick the settings row by Skin_Selected = 1.
  EXPECT_EQ(settings.Field("SetOffline").Type(), vb::VarType::Boolean);
  EXPECT_NE(settings.Field("Skin_Selected").Type(), vb::VarType::Boolean);
  // Texts compare without regard to letter case.
  EXPECT_EQ(Count("SELECT count(*) FROM Group_Rights WHERE UserGroup = 'ADMINISTRATOR'"), 1);
}

TEST_F(InitialisedSite, IndexesForTheFrequentLookUps) {
  // Each pair is a table and a column, spelled as the schema declares them: the query below
  // compares these names with regard to letter case.
  const char* const indexed[][2] = {{"Reservations", "Sign"},
                                    {"Reservations", "QTimer"},
                                    {"Reservations", "QueueRefId"},
                                    {"Reservations", "RecurrRefId"},
                                    {"Reservations", "Login_Id"},
                                    {"Reservations", "rfo1"},
                                    {"Users", "Login_Id"},
                                    {"Aircrafts", "Sign"},
                                    {"Events", "Event"},
                                    {"Users", "ReminderDate"},
                                    {"Reservations", "Confirm_Until"}};
  for (const auto& [table, column] : indexed) {
    // An index that leads with the column serves look-ups by it.
    EXPECT_GE(Count(std::string("SELECT count(*) FROM sqlite_master m, pragma_index_info(m.name) i WHERE m.type = "
                                "'index' AND m.tbl_name = '") +
                    table + "' AND i.name = '" + column + "' AND i.seqno = 0"),
              1)
        << table << "." << column;
  }
}

// A database made before the reservation list's indexes and search index gets them when serve
// opens it, the search index filled from the rows already there; running the step again changes
// nothing.
TEST_F(InitialisedSite, OlderDatabaseGetsTheListIndexesAndSearchIndex) {
  // Works on a copy, since the test drops a table and indexes that the other tests of the suite
  // need.
  const fs::path older = temp_->Path() / "older.mdb";
  fs::copy_file(Database(), older, fs::copy_options::overwrite_existing);
  const fs::path log = Database().string() + "-wal";  // the latest pages may still be in the log
  // SQLite looks for the log under the database's own name with "-wal" added, so the copy of the
  // log has to be renamed along with the copy of the database.
  if (fs::exists(log)) fs::copy_file(log, older.string() + "-wal", fs::copy_options::overwrite_existing);
  db::Connection connection;
  connection.OpenFile(older);
  // Brings the copy back to the state before the step: the search index goes, and three of the
  // twelve list indexes. The other nine stay, so the step must also cope with a file that has part
  // of them.
  for (const char* drop : {"DROP TABLE Reservations_Search", "DROP INDEX Reservations_List_Name_Up",
                           "DROP INDEX Reservations_List_Event_Down", "DROP INDEX Reservations_List_Default"}) {
    connection.Execute(drop);
  }
  // Written while there is no search index, so this row can be found below only if the step fills
  // the new index from the rows of the table.
  connection.Execute("INSERT INTO Reservations (Reservation_Name, Sign, Event) VALUES ('Older, Olga', 'HB-OLD', 'X')");
  // Called twice in a row: the counts below must be the same as after one call.
  data_model::EnsureSchemaScripts(connection);
  data_model::EnsureSchemaScripts(connection);
  // Asks the copy through this connection. The fixture's Count would open the shared database,
  // where nothing was dropped.
  const auto count = [&](const std::string& sql) { return connection.Execute(sql).Field(0).LongValue(); };
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Reservations_List_%' AND type = 'index'"), 12);
  EXPECT_EQ(count("SELECT count(*) FROM Reservations_Search WHERE Reservations_Search MATCH '\"olga\"'"), 1);
  // The server's handles keep it by triggers of their own; the file holds none.
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Reservations_Search_%' AND type = 'trigger'"),
            0);
  // Has to come before the update. The triggers belong to this handle and not to the file, so
  // without this call the search index would keep "olga" and never learn "nina".
  data_model::EnsureHandleTriggers(connection);
  // A rename is two changes to the search index: the old words must go and the new ones come. The
  // two counts below check one each.
  connection.Execute("UPDATE Reservations SET Reservation_Name = 'Newer, Nina' WHERE Sign = 'HB-OLD'");
  EXPECT_EQ(count("SELECT count(*) FROM Reservations_Search WHERE Reservations_Search MATCH '\"olga\"'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM Reservations_Search WHERE Reservations_Search MATCH '\"nina\"'"), 1);
  connection.Close();
}

// A file an earlier build wrote (which replaced NOCASE by an order of its own and kept the table
// Text_Order) holds its indexes of texts in an order no other SQLite program knows: the stock
// sqlite3 tool finds it corrupt and misses rows through them. EnsureStandardOrder rebuilds them in
// SQLite's own order once, marks the file and drops Text_Order; the next start rebuilds nothing.
TEST_F(InitialisedSite, IndexesAnEarlierBuildOrderedItsOwnWayAreRebuiltOnce) {
  // Its own copy again, under another name than the test above uses, so neither test meets the
  // other's file.
  const fs::path older = temp_->Path() / "other_order.mdb";
  {
    db::Connection connection;
    connection.OpenFile(Database());
    // Moves everything from the log into the database file and empties the log, so that copying
    // the one file is enough here.
    connection.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    connection.Close();
  }
  fs::copy_file(Database(), older, fs::copy_options::overwrite_existing);
  {
    testing_support::OtherProgram earlier(older);  // the earlier build's NOCASE: the reader's order
    // Must come before the REINDEX below, which sorts every NOCASE index by whatever order the
    // name stands for at that moment.
    earlier.ReplaceNoCase(&platform::OrderAsReader);
    // Dropping Standard_Order takes the mark away and Text_Order makes the file look like the
    // earlier build's. The users come after the REINDEX and are placed by the replaced order too.
    // It puts ä beside a, giving ärger, Bauer, öztürk, Young, Zander, while SQLite's NOCASE goes
    // by bytes and wants Bauer, Young, Zander, ärger, öztürk.
    earlier.Run(
        "DROP TABLE IF EXISTS Standard_Order; CREATE TABLE Text_Order (Version TEXT); REINDEX; "
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup) VALUES "
        "('Zander', 'Zander', 'Zoe', '', 'Member'), ('ärger', 'Ärger', 'Ulrich', '', 'Member'), "
        "('Bauer', 'Bauer', 'Bob', '', 'Member'), ('öztürk', 'Öztürk', 'Deniz', '', 'Member'), "
        "('Young', 'Young', 'Yves', '', 'Member')");
  }
  // Proves that the file is wrong to begin with; otherwise the checks after the rebuild would pass
  // without a rebuild.
  ASSERT_NE(testing_support::SqliteTool(older, "PRAGMA integrity_check"), "ok");
  // A search by bytes that meets öztürk takes its first byte to be above "y", turns to the entries
  // before it and so can miss Young, although the row is in the table.
  ASSERT_EQ(testing_support::SqliteTool(older, "SELECT count(*) FROM Users WHERE Login_Id = 'Young'"), "0");
  db::Connection connection;
  connection.OpenFile(older);
  // Must run on a handle with SQLite's own NOCASE, as this one is; with the replaced order a
  // rebuild would only repeat the wrong sorting.
  data_model::EnsureStandardOrder(connection);
  EXPECT_FALSE(connection.HasTable("Text_Order"));
  EXPECT_TRUE(connection.HasTable("Standard_Order"));
  // Counts the statements that the second call starts on this file. At most two leaves room for
  // looking at the mark, but not for building the indexes again.
  const long long before = db::StatementsStarted(older);
  data_model::EnsureStandardOrder(connection);
  EXPECT_LE(db::StatementsStarted(older) - before, 2) << "a marked file is rebuilt no more";
  connection.Close();
  // Closing a connection gives its handle back to a pool. The pooled handles are closed as well,
  // so that the sqlite3 tool reads the file with none of this process's handles open on it.
  db::CloseIdleHandles(older);
  EXPECT_EQ(testing_support::SqliteTool(older, "PRAGMA integrity_check"), "ok");
  // Names with and without umlauts, because the two orders disagree on where they stand to each
  // other. Each must be found exactly once through the rebuilt index.
  for (const char* id : {"Zander", "ärger", "Bauer", "öztürk", "Young"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(testing_support::SqliteTool(older,
                                          "SELECT count(*) FROM Users WHERE Login_Id = '" + std::string(id) + "'"),
              "1");
  }
}

// Sort keys made by another collator (a newer ICU) are emptied once and made anew, so that no
// list mixes two orders; keys of the same collator stay.
TEST_F(InitialisedSite, SortKeysOfAnotherCollatorAreMadeAnew) {
  // Uses the shared database and leaves its two rows there, so later tests cannot count on empty
  // Reservations or Users tables.
  db::Connection connection;
  connection.OpenFile(Database());
  // \xC3\x84 is Ä in UTF-8, given as bytes. The second escape ends at the "r", which is not a
  // hexadecimal digit; a letter from a to f in that place would be read as part of it.
  connection.Execute("INSERT INTO Reservations (Reservation_Name, Sign) VALUES ('\xC3\x84rger, Ulf', 'HB-A')");
  connection.Execute("INSERT INTO Users (Login_Id, Lastname, Firstname) VALUES ('ulf', '\xC3\x84rger', 'Ulf')");
  // The version is settled before the keys are made. In the other order, keys just filled could be
  // emptied again because the recorded version differs.
  data_model::EnsureOrderKeyVersion(connection);
  EXPECT_TRUE(data_model::FillOrderKeys(connection));
  // A Null in Name_Order marks a row whose key is still to be made. Both tables are added up, so 0
  // means that neither has a gap.
  const auto missing = [&] {
    return connection
        .Execute(
            "SELECT (SELECT count(*) FROM Reservations WHERE Name_Order IS NULL) + "
            "(SELECT count(*) FROM Users WHERE Name_Order IS NULL)")
        .Field(0)
        .LongValue();
  };
  EXPECT_EQ(missing(), 0);
  data_model::EnsureOrderKeyVersion(connection);
  EXPECT_EQ(missing(), 0) << "the same collator keeps its keys";
  // Stands in for a change of collator: the keys stay as they are, and only the recorded version
  // no longer agrees with the running one.
  connection.Execute("UPDATE Sort_Key_Order SET Version = 'an older collator'");
  data_model::EnsureOrderKeyVersion(connection);
  // More than 0 and not a fixed number, because the shared tables may hold rows of other tests
  // whose keys are emptied too.
  EXPECT_GT(missing(), 0);
  EXPECT_TRUE(data_model::FillOrderKeys(connection));
  EXPECT_EQ(missing(), 0);
  // The new version must be written down along with the emptying; if the old one stayed, each
  // start would throw the keys away again.
  EXPECT_EQ(connection.Execute("SELECT Version FROM Sort_Key_Order").Field(0).ToText(), platform::ReaderOrderVersion());
  connection.Close();
}

// Each write to reservations adds a segment to the list's search index; serve merges them into
// one when it opens the database, the rows found as before, and a merged index stays as it is.
TEST_F(InitialisedSite, ListSearchIndexMergedIntoOneSegment) {
  db::Connection connection;
  connection.OpenFile(Database());
  // Comes before the inserts: the file itself has no triggers for the search index, so without
  // this call the three rows would not reach it.
  data_model::EnsureHandleTriggers(connection);  // the server's writes
  for (const char* name : {"Older, Olga", "Newer, Nina", "Middle, Mia"}) {
    // Three separate statements, not one with three rows, so that each is a write of its own and
    // leaves its own segment behind.
    connection.Execute("INSERT INTO Reservations (Reservation_Name, Sign, Event) VALUES (?, 'HB-SEG', 'X')", name);
  }
  const auto count = [&](const std::string& sql) { return connection.Execute(sql).Field(0).LongValue(); };
  // Reservations_Search_idx is a table FTS5 keeps for its own use, with several entries for a
  // segment; DISTINCT makes the query count segments and not entries.
  const std::string segments = "SELECT count(DISTINCT segid) FROM Reservations_Search_idx";
  EXPECT_GE(count(segments), 3);
  // The first run has to merge at least three segments into one; the second meets an index already
  // merged and must leave both the single segment and the rows found as they are.
  for (int run = 0; run < 2; ++run) {
    data_model::EnsureSchemaScripts(connection);
    EXPECT_EQ(count(segments), 1) << "run " << run;
    // The three names are found once each, while all three rows carry the sign HB-SEG, hence 3 for
    // it. The quotes around the piece matter for "hb-seg", since a bare hyphen is not allowed in
    // an FTS5 query.
    for (const char* piece : {"olga", "nina", "mia", "hb-seg"}) {
      EXPECT_EQ(count(std::string("SELECT count(*) FROM Reservations_Search WHERE Reservations_Search MATCH '\"") +
                      piece + "\"'"),
                std::string(piece) == "hb-seg" ? 3 : 1)
          << piece;
    }
  }
  connection.Close();
}

// Where a row is picked by a condition and then read by Scalar, the count before it shows that
// there is exactly one such row and so only one possible answer.
TEST_F(InitialisedSite, SettingsRowsAreThere) {
  EXPECT_EQ(Count("SELECT count(*) FROM Program_Settings WHERE Skin_Selected = 1"), 1);
  EXPECT_EQ(Scalar("SELECT Version FROM Program_Settings WHERE Skin_Selected = 1").ToText(), "3.2");
  EXPECT_EQ(Scalar("SELECT LanguageSupport FROM Program_Settings").ToText(), "12345");
  EXPECT_EQ(Scalar("SELECT MailComponent FROM Program_Settings").ToText(), "");
  EXPECT_EQ(Count("SELECT count(*) FROM Calendar_Settings WHERE ID = 1"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Reservation_Queue_Settings WHERE ID = 1"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Mail_Settings"), 1);
  // Two host rows for each of the 16 menu items.
  EXPECT_EQ(Count("SELECT count(*) FROM Mail_Configuration"), 32);
  // Packs the pair into one number, for example item 16 with host 2 gives 162. Hosts are 1 or 2,
  // so no two pairs share a number. With 32 rows in all and 32 different pairs, each item has each
  // host exactly once.
  EXPECT_EQ(Count("SELECT count(DISTINCT MenuItemNumber * 10 + SMTPHostNumber) FROM Mail_Configuration "
                  "WHERE MenuItemNumber BETWEEN 1 AND 16 AND SMTPHostNumber IN (1, 2)"),
            32);
}

TEST_F(InitialisedSite, MenuItemsAndRights) {
  EXPECT_EQ(Count("SELECT count(*) FROM Menuitems"), 16);
  // Checks both ends with one query: 1 * 100 + 16 = 116.
  EXPECT_EQ(Count("SELECT min(MenuitemNumber) * 100 + max(MenuitemNumber) FROM Menuitems"), 116);
  for (int n = 1; n <= 16; ++n) {
    const std::string column = "Menuitem" + std::to_string(n);
    // The whole text is compared, so a right that is missing, added or in another place fails the
    // test for that menu item.
    EXPECT_EQ(Scalar("SELECT " + column + " FROM Group_Rights WHERE UserGroup = 'Administrator'").ToText(), "VSIUD");
  }
  // Exactly one group may be the standard one; the count is checked first because Scalar on the
  // next line would read just the first of several.
  EXPECT_EQ(Count("SELECT count(*) FROM Group_Rights WHERE StandardGroup <> 0"), 1);
  EXPECT_EQ(Scalar("SELECT UserGroup FROM Group_Rights WHERE StandardGroup <> 0").ToText(), "Member");
  // Captions come from the menu texts: item 1 from Menu rows 2 and 3, item 16 from row 33.
  EXPECT_EQ(Scalar("SELECT MenuitemUpper_Eng FROM Menuitems WHERE MenuitemNumber = 1").ToText(), "New");
  EXPECT_EQ(Scalar("SELECT MenuitemUpper_Ger FROM Menuitems WHERE MenuitemNumber = 16").ToText(), "Kalender");
  // Every page of the system belongs to exactly one menu item's list.
  std::vector<std::string> pages = kPageColumns;
  // Five pages that have no text column of their own but must still belong to a menu item: 56 + 5
  // = 61.
  for (const char* page :
       {"language_selection", "loggedin", "login", "mail_settings_select", "reservation_delete_old"}) {
    pages.push_back(page);
  }
  ASSERT_EQ(pages.size(), 61u);
  db::Connection connection = Connect();
  // A multiset and not a set, so that a page listed under two menu items counts as 2 and is
  // noticed.
  std::multiset<std::string> listed;
  db::Recordset rs = connection.Execute("SELECT ReplyProgramPages FROM Menuitems ORDER BY MenuitemNumber");
  for (; !rs.Eof(); rs.MoveNext()) {
    std::string list = rs.Field(0).ToText();
    // Splits at ", ". With "home, help" the first piece ends at 4 and the next starts at 6; no
    // further separator is found, so the end is the size, 10, and start becomes 12, which ends the
    // loop. An empty list is skipped.
    for (std::size_t start = 0; start < list.size();) {
      const std::size_t end = std::min(list.find(", ", start), list.size());
      listed.insert(list.substr(start, end - start));
      start = end + 2;
    }
  }
  // The two checks complete each other: each known page is listed once, and the equal totals leave
  // no room for a name that is not a known page.
  for (const std::string& page : pages) EXPECT_EQ(listed.count(page), 1u) << page;
  EXPECT_EQ(listed.size(), pages.size());
}

TEST_F(InitialisedSite, DropDownBoxesAndValues) {
  // Rows with a DropDownBoxId describe the boxes, while the values offered in them are rows of the
  // same table. 20 such rows here and 20 different ids from 1 to 20 on the next line mean that
  // each id occurs once.
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE DropDownBoxId IS NOT NULL"), 20);
  EXPECT_EQ(Count("SELECT count(DISTINCT DropDownBoxId) FROM DropDownValues WHERE DropDownBoxId BETWEEN 1 AND 20"), 20);
  EXPECT_EQ(
      Count("SELECT count(*) FROM DropDownValues WHERE MailComponent IN ('MS CDONTS', 'Chilkat', 'ChilkatSmtpQ')"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE UserGroup IN ('Administrator', 'Member')"), 2);
  EXPECT_GT(Count("SELECT count(*) FROM DropDownValues WHERE SMTPAuthMethod <> ''"), 0);
  EXPECT_GT(Count("SELECT count(*) FROM DropDownValues WHERE TITLE <> ''"), 0);
  EXPECT_GT(Count("SELECT count(*) FROM DropDownValues WHERE STATUS <> ''"), 0);
  // Every colour is option markup with a style colour, its value and a shown text.
  EXPECT_GE(Count("SELECT count(*) FROM DropDownValues WHERE COLOR <> ''"), 8);
  // GLOB regards letter case, so a colour must have six digits in capitals, such as #1F5FAD. In
  // "?*" the question mark demands at least one character of shown text. @:@ and ¬:¬ are part of
  // the stored text and stand where HTML has its angle brackets. Rows with a Null colour are left
  // out by the first condition.
  EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE COLOR <> '' AND COLOR NOT GLOB "
                  "'@:@option STYLE=Color:#[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F] "
                  "value=*¬:¬?*@:@/option¬:¬'"),
            0);
  // Box names are "<group>¬<box>" in every language; the box columns name real columns.
  for (const std::string& suffix : kSuffixes) {
    // The suffix already begins with an underscore, so "DropDownBoxName" and "_Eng" make
    // DropDownBoxName_Eng.
    EXPECT_EQ(Count("SELECT count(*) FROM DropDownValues WHERE DropDownBoxId IS NOT NULL AND DropDownBoxName" + suffix +
                    " NOT LIKE '%¬%'"),
              0)
        << suffix;
  }
  db::Connection connection = Connect();
  db::Recordset boxes =
      connection.Execute("SELECT DropDownBoxColumn FROM DropDownValues WHERE DropDownBoxId IS NOT NULL");
  for (; !boxes.Eof(); boxes.MoveNext()) {
    // The name goes into the statement without quotes, so one that is no column of DropDownValues,
    // or an empty one, makes the statement throw.
    EXPECT_NO_THROW(connection.Execute("SELECT " + boxes.Field(0).ToText() + " FROM DropDownValues"));
  }
}

TEST_F(InitialisedSite, PagesRows) {
  EXPECT_EQ(Count("SELECT count(*) FROM Pages WHERE Mark IN ('_Eng', '_Ger', '_Fra', '_Ita', '_Esp')"), 5);
  // An empty text is required and not Null: Null = '' is not true in SQL, so a row with Null would
  // be missing from the count.
  EXPECT_EQ(Count("SELECT count(*) FROM Pages WHERE Mark IN ('MaxTime', 'MinTime', 'MaxNrRes') AND item_add = ''"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM Pages WHERE Mark = '200'"), 1);
  // Mark is compared as text, since the column holds words such as "MaxTime" beside numbers. This
  // line and the next read different columns, item_add and item_edit.
  EXPECT_EQ(Scalar("SELECT item_add FROM Pages WHERE Mark = '3'").ToText(), "T");
  EXPECT_EQ(Scalar("SELECT item_edit FROM Pages WHERE Mark = '5'").ToText(), "D");
  EXPECT_GT(Scalar("SELECT calendar FROM Pages WHERE Mark = '_Eng'").ToText().size(), 1u);
}

// Covers 56 page columns plus Menu and Calendar in five tables, 290 columns in all.
TEST_F(InitialisedSite, EveryTextColumnEndsWithTheEndMark) {
  db::Connection connection = Connect();
  std::vector<std::string> columns = kPageColumns;
  columns.push_back("Menu");
  columns.push_back("Calendar");
  for (const std::string& suffix : kSuffixes) {
    const std::string table = "Texts" + suffix;
    // Ids run 1, 2, 3, ... without gaps.
    EXPECT_EQ(Count("SELECT max(Id) - count(*) FROM " + table), 0);
    for (const std::string& name : columns) {
      const std::string column = "[" + name + "]";
      const long long ends = Count("SELECT count(*) FROM " + table + " WHERE " + column + " = '¬'");
      // At least one end mark must be there, or the next check would have no first mark to start
      // from and would pass for any column. A column of text, text, ¬, ¬ passes both; text, ¬,
      // text fails the next one. Null is asked for by name there because Null <> '¬' is not true
      // in SQL.
      EXPECT_GT(ends, 0) << table << "." << column;
      // After the first end mark only end marks follow.
      EXPECT_EQ(Count("SELECT count(*) FROM " + table + " WHERE Id > (SELECT min(Id) FROM " + table + " WHERE " +
                      column + " = '¬') AND (" + column + " IS NULL OR " + column + " <> '¬')"),
                0)
          << table << "." << column;
    }
  }
}

TEST_F(InitialisedSite, MenuAndCalendarTextsInFiveLanguages) {
  for (const std::string& suffix : kSuffixes) {
    const std::string table = "Texts" + suffix;
    // No end mark may stand in the first 35 rows, so every menu text up to there can be reached.
    // Empty texts are allowed among them, except in rows 1 and 32, which are checked next.
    EXPECT_EQ(Count("SELECT count(*) FROM " + table + " WHERE Id <= 35 AND Menu = '¬'"), 0) << table;
    EXPECT_NE(Scalar("SELECT Menu FROM " + table + " WHERE Id = 1").ToText(), "") << table;
    EXPECT_NE(Scalar("SELECT Menu FROM " + table + " WHERE Id = 32").ToText(), "") << table;
    // Weekday d: Id 2d short, 2d+1 full; month m: Id 42+2m full, 43+2m short.
    EXPECT_EQ(Count("SELECT count(*) FROM " + table +
                    " WHERE Id BETWEEN 2 AND 15 AND Calendar <> '' AND Calendar <> '¬'"),
              14)
        << table;
    // Twelve months with two forms each: the full name of month 1 has Id 42 + 2 = 44, the short
    // name of month 12 has Id 43 + 24 = 67, which makes 24 rows.
    EXPECT_EQ(Count("SELECT count(*) FROM " + table +
                    " WHERE Id BETWEEN 44 AND 67 AND Calendar <> '' AND Calendar <> '¬'"),
              24)
        << table;
  }
  // Samples that pin the numbering above: weekday 1 is Sunday, with its full name in row 2 * 1 + 1
  // = 3, and weekday 2 has its short name in row 4. For the months, row 44 is January in full and
  // row 67 is December in short.
  EXPECT_EQ(Scalar("SELECT Calendar FROM Texts_Eng WHERE Id = 3").ToText(), "Sunday");
  EXPECT_EQ(Scalar("SELECT Calendar FROM Texts_Eng WHERE Id = 4").ToText(), "Mon");
  EXPECT_EQ(Scalar("SELECT Calendar FROM Texts_Ger WHERE Id = 44").ToText(), "Januar");
  EXPECT_EQ(Scalar("SELECT Calendar FROM Texts_Fra WHERE Id = 67").ToText(), "déc.");
  // The text editor's list names every page column once, and the menu column.
  EXPECT_EQ(Count("SELECT count(*) FROM Texts_Eng WHERE PROGRAMPAGE <> ''"), 57);
  EXPECT_EQ(Count("SELECT count(*) FROM Texts_Eng WHERE PROGRAMPAGE = 'item_add'"), 1);
}

// Stands last in the suite on purpose: after the forced init the shared path holds a new file
// while pooled handles still belong to the old one, so a test placed after it could read the wrong
// data.
TEST_F(InitialisedSite, SecondInitRefusesAndForceReplaces) {
  // Ends the test at once if the first init failed, since then there would be no database for the
  // second one to refuse.
  ASSERT_EQ(init_->exit_code, 0) << init_->output;
  {
    db::Connection connection = Connect();
    // The seed leaves Events empty, so this one row tells the outcomes apart: 1 means the data was
    // left alone, 0 means it was replaced. The block ends the connection's life before the command
    // runs.
    connection.Execute("INSERT INTO Events (Event, Color) VALUES ('Training', '#1F5FAD')");
  }
  const std::string arguments = "init --site " + Quote(Site()) + " --config " + Quote(Config());
  const CommandResult again = RunPelko(arguments);
  EXPECT_NE(again.exit_code, 0);
  EXPECT_NE(again.output.find("already exists"), std::string::npos) << again.output;
  EXPECT_EQ(Count("SELECT count(*) FROM Events"), 1) << "the refused init left the data alone";

  // The same arguments as the refused call, with --force as the one difference, so the changed
  // outcome comes from that option alone.
  const CommandResult forced = RunPelko(arguments + " --force");
  EXPECT_EQ(forced.exit_code, 0) << forced.output;
  // This process still pools a handle on the replaced file, so read the new one from a copy.
  const fs::path copy = temp_->Path() / "copy" / "Reservation.mdb";
  // The copy gets a folder of its own, so that its path is new to this process and no pooled
  // handle can be on it.
  fs::create_directories(copy.parent_path());
  fs::copy_file(Database(), copy);
  // The new database may have its latest pages in its log; without them the copy could lack seed
  // rows.
  if (fs::exists(Database().string() + "-wal")) fs::copy_file(Database().string() + "-wal", copy.string() + "-wal");
  db::Connection connection;
  connection.OpenFile(copy);
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Events").Field(0).ToText(), "0");
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Menuitems").Field(0).ToText(), "16");
}

// Needs no fixture: the folder "nowhere" is never created, and init must say so instead of
// creating it.
TEST(InitCommand, MissingSiteFolderIsAClearError) {
  testing_support::TempDir temp("init_missing");
  const CommandResult result =
      RunPelko("init --site " + Quote(temp.Path() / "nowhere") + " --config " + Quote(temp.Path() / "pelko.conf"));
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.output.find("does not exist"), std::string::npos) << result.output;
}

TEST(SeedFormats, SplitSqlScript) {
  struct Case {
    std::string script;
    std::vector<std::string> statements;
  };
  // Most cases hold something that looks like the end of a statement and is not: a semicolon in
  // quotes or in a comment, a doubled quote, 'end;' as a text inside a trigger, "end" as part of
  // weekend. The reverse is there too, a quoted 'CREATE TRIGGER' that starts no trigger. Empty
  // statements vanish, the last one needs no semicolon, and the pieces come back without semicolon
  // or surrounding blanks.
  const std::vector<Case> cases = {
      {"", {}},
      {"SELECT 1", {"SELECT 1"}},
      {"SELECT 1;\nSELECT 2;", {"SELECT 1", "SELECT 2"}},
      {"INSERT INTO t VALUES ('a;b');", {"INSERT INTO t VALUES ('a;b')"}},
      {"INSERT INTO t VALUES ('it''s; fine');", {"INSERT INTO t VALUES ('it''s; fine')"}},
      {"-- a comment; with a semicolon\nSELECT 1;", {"SELECT 1"}},
      {"SELECT '--not a comment';", {"SELECT '--not a comment'"}},
      {";;  ;\n", {}},
      {"SELECT \"a;b\" FROM t", {"SELECT \"a;b\" FROM t"}},
      // A trigger's body keeps its semicolons; the statement ends after its END.
      {"CREATE TRIGGER x AFTER INSERT ON t BEGIN INSERT INTO u VALUES (1); DELETE FROM v; END;\nSELECT 1;",
       {"CREATE TRIGGER x AFTER INSERT ON t BEGIN INSERT INTO u VALUES (1); DELETE FROM v; END", "SELECT 1"}},
      {"create temp trigger y after delete on t begin select 'end;'; end ;",
       {"create temp trigger y after delete on t begin select 'end;'; end"}},
      {"CREATE TRIGGER z AFTER INSERT ON t BEGIN UPDATE u SET weekend = 1; END;",
       {"CREATE TRIGGER z AFTER INSERT ON t BEGIN UPDATE u SET weekend = 1; END"}},
      {"CREATE TABLE t (a); SELECT 'CREATE TRIGGER';", {"CREATE TABLE t (a)", "SELECT 'CREATE TRIGGER'"}},
      {"CREATE TRIGGER IF NOT EXISTS x AFTER INSERT ON t BEGIN\n  DELETE FROM u;\n  DELETE FROM v;\nEND;\nSELECT 1;",
       {"CREATE TRIGGER IF NOT EXISTS x AFTER INSERT ON t BEGIN\n  DELETE FROM u;\n  DELETE FROM v;\nEND", "SELECT 1"}},
  };
  // Compares the whole list, so the number and the order of the statements count as well as their
  // text.
  for (const Case& c : cases) EXPECT_EQ(data_model::SplitSqlScript(c.script), c.statements) << c.script;
}

TEST(SeedFormats, ParseTextLines) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // Mind the two levels of escapes: "\n" is a real line break and separates lines, while "\\n" is
  // a backslash and an n in the file and becomes a CR LF within one line. Two backslashes in the
  // file give one. A break at the end adds no empty line, but empty lines at the start are kept.
  const std::vector<Case> cases = {
      {"", {}},
      {"one", {"one"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"\n\nthree\n", {"", "", "three"}},
      {"a\\nb", {"a\r\nb"}},
      {"back\\\\slash", {"back\\slash"}},
      {"<b>bold</b> it's", {"<b>bold</b> it's"}},
  };
  for (const Case& c : cases) EXPECT_EQ(data_model::ParseTextLines(c.content), c.lines) << c.content;
}

}  // namespace
