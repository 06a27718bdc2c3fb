// src/frame/data_model/schema.cpp: the table definitions and the statements that create them.
//
// Tables are written as lists of columns with a kind; the families are expanded by small helpers
// so that each table below reads like its column list. Layer: frame (Pelko).
#include "frame/data_model/schema.h"

#include <algorithm>
#include <array>

#include "frame/data_model/change_counters.h"
#include "frame/menu_items.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/value/ascii.h"

namespace data_model {
namespace {

// Describes the database as data and turns that into SQL. Column lists pass through TableBuilder
// into one table list, which both SchemaStatements and EnsureColumns read, so a plain new column
// reaches new and existing files from a single edit; the index list serves SchemaStatements and
// EnsureIndexes in the same way. Statements are gathered first and then run together in one
// transaction. On an existing file the columns have to be added before the indexes that name them.
constexpr std::array<std::string_view, 56> kPageColumns = {
    "calendar",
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
    "view_denied",
};

// The collation declared here also governs comparisons with the column and the indexes on it.
// SQLite's NOCASE folds only the ASCII letters: "abc" equals "ABC", but "ä" and "Ä" stay
// different.
constexpr const char* kText = "TEXT COLLATE NOCASE";
constexpr const char* kMemo = "TEXT COLLATE NOCASE";  // long text: the same storage as text
constexpr const char* kNumber = "INTEGER";
// With AUTOINCREMENT SQLite does not give out the number of a deleted row again, so an old
// reference cannot come to mean a newer row.
constexpr const char* kCounter = "INTEGER PRIMARY KEY AUTOINCREMENT";
// Also an alias of the rowid. An insert without a number gets the highest present plus one, so the
// number of a deleted last row can come back.
constexpr const char* kKey = "INTEGER PRIMARY KEY";  // a number key that the pages or init write
// SQLite gives this type name, like YESNO, numeric affinity: a date text does not look like a
// number and stays text, while a text "1" is stored as the integer 1.
constexpr const char* kDate = "DATETIME";
constexpr const char* kYesNo = "YESNO";
constexpr const char* kDouble = "DOUBLE";
constexpr const char* kSortKey = "BLOB";  // a text's key in the reader's order (order_keys.h)
constexpr const char* kNameKey = "TEXT";  // a name's identity, compared byte for byte (order_keys.h)

// Collects one table's columns through chained calls. The order of the calls is the order of the
// columns in CREATE TABLE.
class TableBuilder {
 public:
  explicit TableBuilder(std::string name) { table_.name = std::move(name); }

  // Duplicates are not checked here. A name given twice, even in different letter case, makes
  // SQLite refuse the CREATE TABLE, and with it the whole schema transaction.
  TableBuilder& Add(std::string name, std::string declaration) {
    table_.columns.push_back({std::move(name), std::move(declaration)});
    return *this;
  }
  TableBuilder& Texts(std::initializer_list<const char*> names) {
    for (const char* name : names) Add(name, kText);
    return *this;
  }
  // name_Eng ... name_Esp
  TableBuilder& PerLanguage(const std::string& name, const char* declaration) {
    // A language added to pelko::kLanguages widens every family expanded here; kTextTables is a
    // list of its own and does not grow with it.
    for (std::string_view suffix : kLanguageSuffixes) Add(name + std::string(suffix), declaration);
    return *this;
  }
  // prefix + first ... prefix + last
  TableBuilder& Numbered(const std::string& prefix, int first, int last, const char* declaration) {
    // Both ends are included: "Misc_", 1, 5 gives Misc_1 to Misc_5. A last below first adds
    // nothing.
    for (int n = first; n <= last; ++n) Add(prefix + std::to_string(n), declaration);
    return *this;
  }
  TableBuilder& PageColumnsOf(const char* declaration) {
    // The array's size of 56 has to match its entries: with fewer, the rest would be empty names
    // and yield columns written as [], while more would not compile.
    for (std::string_view page : kPageColumns) Add(std::string(page), declaration);
    return *this;
  }
  // Moves the table out, so this is the last call on a builder and is made once.
  Table Build() { return std::move(table_); }

 private:
  Table table_;
};

// No declaration refers to another table, so the tables can be created in any order. The position
// of a column is not fixed across files: EnsureColumns appends at the end what a new file has in
// the place listed here, so statements do better to name their columns than to count on their
// order.
std::vector<Table> BuildTables() {
  std::vector<Table> tables;

  // Settings and configuration
  tables.push_back(TableBuilder("Program_Settings")
                       .Add("ID", kKey)
                       .Texts({"Skin_Name"})
                       .Add("Skin_Selected", kNumber)
                       .Texts({"Version", "Program_Title", "Title_Color", "Login_Image", "Background_Image",
                               "URL_Prefix", "URL_Postfix", "Menuframe_Color", "Menu_Color", "Bright_Cell_Color",
                               "Dark_Cell_Color", "Font", "Font_Size", "Font_Color", "Link_Color", "Visited_Link_Color",
                               "Active_Link_Color", "Hover_Link_Color"})
                       .Add("Insert_Date", kDate)
                       .Add("Update_Date", kDate)
                       .Texts({"LanguageSupport", "Delete_Reservations"})
                       .PerLanguage("Notifications", kMemo)
                       .PerLanguage("Supporter", kText)
                       .Add("OfflineText", kMemo)
                       .Add("SetOffline", kYesNo)
                       .Add("English_Date_Format", kYesNo)
                       .Add("Referential_Integrity", kYesNo)
                       .Add("Restrict_Reservation", kYesNo)
                       .Add("Single_Login", kYesNo)
                       .Texts({"MailComponent", "Copyright"})
                       .Build());

  tables.push_back(TableBuilder("Calendar_Settings")
                       .Add("ID", kKey)
                       .Texts({"Page_Title", "Background_Color", "Font_Color", "Weekday_Font", "Weekday_Font_Size",
                               "Weekday_Font_Color", "Weekday_Background_Color", "Date_Font", "Date_Font_Size",
                               "Date_Font_Color", "Date_Background_Color", "Reservation_Font", "Reservation_Font_Size",
                               "Reservation_Font_Color", "Cell_Background_Color", "Cell_Width", "Cell_Height",
                               "Border_Size", "Border_Color"})
                       .PerLanguage("Header", kMemo)
                       .PerLanguage("Footer", kMemo)
                       .Add("Abbreviate_Days", kYesNo)
                       .Add("Abbreviate_Months", kYesNo)
                       .Add("Reservation_Display", kYesNo)
                       .Add("First_Day", kNumber)
                       .Build());

  tables.push_back(TableBuilder("Reservation_Queue_Settings")
                       .Add("ID", kKey)
                       .Texts({"AddTo", "CCTo", "BccTo", "ReplyTo", "Subject"})
                       .Add("Body", kMemo)
                       .Add("Email", kYesNo)
                       .Add("Sms", kYesNo)
                       .Texts({"POP3Host", "POP3Username", "POP3Password"})
                       .Add("Confir_Waiting_Time", kNumber)
                       .Add("Notes", kMemo)
                       .Add("Update_Date", kDate)
                       .Build());

  // The number of Menuitem columns, here and in Group_Rights, follows pelko::menu_items::kCount:
  // 16 gives Menuitem1 to Menuitem16. Raising it lets EnsureColumns add the further columns to an
  // existing file; lowering it drops none there.
  tables.push_back(TableBuilder("Mail_Settings")
                       .Numbered("Menuitem", 1, pelko::menu_items::kCount, kText)
                       .Add("MailSettingsNotes", kMemo)
                       .Build());

  tables.push_back(TableBuilder("Mail_Configuration")
                       .Add("ID", kKey)
                       .Add("MenuItemNumber", kNumber)
                       .Add("SMTPHostNumber", kNumber)
                       .Texts({"SMTPHost", "SMTPPort", "SMTPUsername", "SMTPPassword", "SMTPLoginDomain",
                               "SMTPAuthMethod", "FromName", "FromAdress", "ReplyTo", "AddTo", "CCTo", "BccTo",
                               "Subject"})
                       .Add("Body", kMemo)
                       .Add("NoMailToActor", kYesNo)
                       .Add("ApplyIfPrimaryHostDown", kYesNo)
                       .Add("Notes", kMemo)
                       .Add("Update_Date", kDate)
                       .Build());

  // Without a declared key, only SQLite's implicit rowid tells two equal rows apart, and VACUUM
  // may renumber it, so it is no lasting reference.
  tables.push_back(TableBuilder("Mailqueue")
                       .Texts({"SMTPHost", "SMTPUsername", "SMTPPassword", "SMTPLoginDomain", "SMTPAuthMethod",
                               "FromName", "FromAdress", "ReplyTo", "Subject"})
                       .Add("Body", kMemo)
                       .Texts({"AddTo", "CCTo", "BccTo"})
                       .Add("ApplyIfPrimaryHostDown", kYesNo)
                       .Build());

  // Users, rights, menus and texts
  tables.push_back(TableBuilder("Users")
                       .Add("ID", kCounter)
                       .Texts({"Login_Id",   "Password",   "Secret_Question", "Secret_Answer",  "Lastname",
                               "Firstname",  "Middlename", "Title",           "Status",         "Company",
                               "Occupation", "Address_1",  "Address_2",       "Zip_Code",       "City",
                               "Canton",     "Country",    "Phone_Private",   "Phone_Business", "Fax",
                               "Mobile",     "Email_1",    "Email_2",         "URL_1",          "URL_2"})
                       .Numbered("Misc_", 1, 5, kText)
                       .Add("Notes", kMemo)
                       .Texts({"UserGroup", "UserType", "UserLanguage", "InformMeAbout", "InformOthersAbout"})
                       .Add("ReminderDate", kDate)
                       .Add("ReminderMessage", kMemo)
                       .Add("remindersent", kNumber)
                       .Add("Update_Date", kDate)
                       .Add("Login_Key", kNameKey)   // NameKey(Login_Id), for the sign-in (order_keys.h)
                       .Add("Name_Order", kSortKey)  // the members' order by name (order_keys.h)
                       .Build());

  // UserGroup is declared as plain text, neither key nor unique, so this declaration alone does
  // not stop a second row for the same group.
  tables.push_back(TableBuilder("Group_Rights")
                       .Add("UserGroup", kText)
                       .Numbered("Menuitem", 1, pelko::menu_items::kCount, kText)
                       .Add("StandardGroup", kYesNo)
                       .Add("UserGroupNotes", kMemo)
                       .Add("Update_Date", kDate)
                       .Build());

  tables.push_back(TableBuilder("Menuitems")
                       .Add("MenuitemNumber", kKey)
                       .PerLanguage("MenuitemUpper", kText)
                       .PerLanguage("MenuitemLower", kText)
                       .Texts({"RightType", "MailType", "ReplyProgramPages"})
                       .Build());

  // Each of these tables gets 59 columns: Id, PROGRAMPAGE, the 56 page columns and Menu. One more
  // entry in kPageColumns means six new columns in an existing file, one in each of the five text
  // tables and one in Pages.
  for (std::string_view table : kTextTables) {
    tables.push_back(TableBuilder(std::string(table))
                         .Add("Id", kKey)
                         .Add("PROGRAMPAGE", kText)
                         .PageColumnsOf(kMemo)  // "calendar" also holds the weekday and month names
                         .Add("Menu", kMemo)
                         .Build());
  }

  // Pages carries the text columns of the text tables, Menu included, so the text editor finds
  // an explanation column for every column it offers.
  tables.push_back(
      TableBuilder("Pages").Add("Id", kKey).Add("Mark", kText).PageColumnsOf(kText).Add("Menu", kText).Build());

  // The range 1 to 5 of Misc_ is written out separately here, in Users and in Aircrafts; changing
  // one leaves the other two as they are.
  tables.push_back(TableBuilder("DropDownValues")
                       .Add("ID", kCounter)
                       .Texts({"SIGN", "TYPE", "SEATS", "CLASS", "OXYGEN", "GPS", "ENGINE", "Insurance", "IN_DUTY",
                               "Immatriculation"})
                       .Numbered("Misc_", 1, 5, kText)
                       .Texts({"TITLE", "STATUS", "UserGroup", "SMTPAuthMethod", "COLOR", "MailComponent"})
                       .Add("DropDownBoxId", kNumber)
                       .PerLanguage("DropDownBoxName", kText)
                       .Add("DropDownBoxColumn", kText)
                       .Add("DropDownBoxNotes", kMemo)
                       .Add("DropDownBoxTable", kText)
                       .Add("Update_Date", kDate)
                       .Build());

  // Items, events, bookings and reports
  tables.push_back(TableBuilder("Aircrafts")
                       .Add("ID", kCounter)
                       .Texts({"Sign", "Immatriculation", "Type", "Seats", "Class", "Oxygen", "GPS", "Engine",
                               "Insurance", "In_Duty", "Disabled"})
                       .Numbered("Misc_", 1, 5, kText)
                       .Add("Notes", kMemo)
                       .Add("Login_Id", kText)
                       .Add("Update_Date", kDate)
                       .Build());

  tables.push_back(TableBuilder("Events")
                       .Add("ID", kCounter)
                       .Texts({"Event", "Color", "Disabled", "Login_Id"})
                       .Add("Update_Date", kDate)
                       .Build());

  // Insert_Date is the only column with a default, computed in local time in the form the other
  // dates use; SQLite requires the parentheses around such an expression. The three sort keys have
  // no default, so a row written without them holds Null there, which is what FillOrderKeys looks
  // for.
  tables.push_back(TableBuilder("Reservations")
                       .Add("ID", kCounter)
                       .Add("Reservation_Name", kText)
                       .Add("Notes", kMemo)
                       .Add("Event", kText)
                       .Add("Date_Start", kDate)
                       .Add("Date_End", kDate)
                       .Texts({"Sign", "Login_Id"})
                       .Add("QueueNr", kNumber)
                       .Add("QueueRefId", kNumber)
                       .Add("QTimer", kDouble)
                       .Add("rfo1", kText)
                       .Add("RecurrRefId", kNumber)
                       .Add("Insert_Date", std::string(kDate) + " DEFAULT (datetime('now','localtime'))")
                       .Add("Update_Date", kDate)
                       .Add("Confirm_Until", kDate)
                       // The list's sort keys of the name, item and event (order_keys.h).
                       .Add("Name_Order", kSortKey)
                       .Add("Sign_Order", kSortKey)
                       .Add("Event_Order", kSortKey)
                       .Build());

  tables.push_back(TableBuilder("Comments")
                       .Add("ID", kCounter)
                       .Add("Notes", kMemo)
                       .Add("Date_Start", kDate)
                       .Add("Date_End", kDate)
                       .Add("Login_Id", kText)
                       .Add("rfo1", kText)
                       .Add("RecurrRefId", kNumber)
                       .Add("Update_Date", kDate)
                       .Build());

  tables.push_back(TableBuilder("Reports")
                       .Add("ID", kCounter)
                       .PerLanguage("ReportName", kText)
                       .Add("SQL", kMemo)
                       .PerLanguage("ReportNotes", kMemo)
                       .Build());

  return tables;
}

// Indexes for the frequent look-ups: name, table, column, and for a partial index the rows it
// holds.
struct IndexDefinition {
  const char* name;
  const char* table;
  // Pasted as it stands between the parentheses of CREATE INDEX, so it may list several columns
  // separated by commas. It is not bracketed: a column named like an SQL keyword would need its
  // own brackets here.
  const char* column;
  // The condition without the word WHERE; empty means that the index holds every row. SQLite uses
  // a partial index only for a query whose own condition implies this one, so a query meant for it
  // has to repeat the expression. For Reservations_Multi_Day the first ten characters are the day:
  // a booking from 22:00 to 06:00 of the next day is held, one from 08:00 to 17:00 of the same day
  // is not.
  const char* rows = "";
};

// In an existing file an index is recognised by its name alone. Changing the columns or the
// condition under an old name therefore has no effect there, and renaming an entry leaves the old
// index beside the new one; either change needs a DROP INDEX as well.
constexpr IndexDefinition kIndexes[] = {
    // The booking queue: an item's waiting rows and heads (Sign, QueueNr; also every lookup by
    // Sign), and everything the recomputation of an item's queue reads, so that it reads the
    // index alone.
    {"Reservations_Sign_QueueNr", "Reservations", "Sign, QueueNr"},
    {"Reservations_Queue_Places", "Reservations", "Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId"},
    {"Reservations_QTimer", "Reservations", "QTimer"},
    {"Reservations_QueueRefId", "Reservations", "QueueRefId"},
    {"Reservations_RecurrRefId", "Reservations", "RecurrRefId"},
    {"Reservations_Login_Id", "Reservations", "Login_Id"},
    {"Reservations_rfo1", "Reservations", "rfo1"},
    {"Users_Login_Id", "Users", "Login_Id"},
    {"Users_Login_Key", "Users", "Login_Key"},
    {"Users_Name_Order", "Users",
     "Name_Order"},  // the members' one order (frame/member_order.h)        // the sign-in's look-up of an id (order_keys.h)
    {"Users_ReminderDate", "Users", "ReminderDate"},  // the home page's reminder run
    // The group editor's member lists: a group's users in name order, read from the index alone.
    {"Users_UserGroup_Name", "Users", "UserGroup, Lastname, Firstname, Middlename"},
    {"Reservations_Confirm_Until", "Reservations", "Confirm_Until"},  // its confirmation hand-over
    {"Aircrafts_Sign", "Aircrafts", "Sign"},
    {"Aircrafts_Type", "Aircrafts", "Type"},  // the item list's sort orders
    {"Aircrafts_Class", "Aircrafts", "Class"},
    {"Aircrafts_In_Duty", "Aircrafts", "In_Duty"},
    {"Events_Event", "Events", "Event"},
    // The calendar's period and month-mark reads: reservations by start and by end, and the
    // few that run over more than one day (the only ones that can enclose a whole shown day).
    {"Reservations_Date_Start", "Reservations", "Date_Start"},
    {"Reservations_Date_End", "Reservations", "Date_End"},
    {"Reservations_Multi_Day", "Reservations", "Date_End", "substr(Date_Start, 1, 10) < substr(Date_End, 1, 10)"},
};

}  // namespace

// The name must not contain a closing bracket, since SQLite has no way to escape one inside
// brackets.
std::string QuotedName(std::string_view name) { return "[" + std::string(name) + "]"; }

// The span views a constant that lasts as long as the program, so callers may keep it. Menu is not
// part of it.
std::span<const std::string_view> PageColumns() { return kPageColumns; }

// Menu is tested apart because BuildTables adds it beside the page columns and kPageColumns lacks
// it. "Calendar" passes through the entry "calendar"; the key Id and PROGRAMPAGE do not pass.
bool IsTextColumn(std::string_view name) {
  if (platform::SameIgnoringCase(name, "Menu")) return true;
  return std::any_of(kPageColumns.begin(), kPageColumns.end(),
                     [name](std::string_view page) { return platform::SameIgnoringCase(page, name); });
}

// Built at the first call, once even when several threads call together, and never changed
// afterwards, so references into it stay valid until the program ends.
const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = BuildTables();
  return tables;
}

// Tables come first because CREATE INDEX fails without its table; the change counters follow when
// both are there. The tables and indexes are created without IF NOT EXISTS, so running the list on
// a file that already has one of them raises instead of passing over it.
std::vector<std::string> SchemaStatements() {
  std::vector<std::string> statements;
  for (const Table& table : Tables()) {
    // Unlike the columns, the table name is written without brackets, so a new table must not be
    // named like an SQL keyword.
    std::string sql = "CREATE TABLE " + table.name + " (\n";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      sql += "  " + QuotedName(table.columns[i].name) + " " + table.columns[i].declaration;
      // SQL allows no comma after the last column: of three columns, those at 0 and 1 get one and
      // the one at 2 only the line break.
      sql += i + 1 < table.columns.size() ? ",\n" : "\n";
    }
    sql += ")";
    statements.push_back(std::move(sql));
  }
  for (const IndexDefinition& index : kIndexes) {
    std::string sql = std::string("CREATE INDEX ") + index.name + " ON " + index.table + " (" + index.column + ")";
    // Tests the first character, so rows must point to a string, if an empty one, and never be
    // null.
    if (*index.rows != '\0') sql += std::string(" WHERE ") + index.rows;
    statements.push_back(std::move(sql));
  }
  for (std::string& statement : ChangeCounterStatements()) statements.push_back(std::move(statement));
  return statements;
}

// A statement that raises leaves the function before Commit, and the transaction is rolled back as
// it goes out of scope. SQLite undoes CREATE and ALTER like any other write, so no half of the
// list remains. The statements run in the order given.
void ExecuteInOneTransaction(db::Connection& connection, const std::vector<std::string>& statements) {
  db::Transaction transaction = connection.BeginTransaction();
  for (const std::string& statement : statements) connection.ExecuteOnce(statement);
  transaction.Commit();
}

void CreateSchema(db::Connection& connection) {
  ExecuteInOneTransaction(connection, SchemaStatements());
  // Opens a transaction of its own, so it comes after the first has committed. On a new file the
  // marker is absent and the indexes are empty, so the rebuild costs little and the file gets its
  // mark. Should this step fail, the tables remain and a later call can still mark the file.
  EnsureStandardOrder(connection);
}

// Compares the wanted columns with those present, table by table, and gathers the ALTER statements
// of all tables before running any. Only names are compared: a present column with another
// declaration stays as it is, and so does a column not listed here.
void EnsureColumns(db::Connection& connection) {
  std::vector<std::string> statements;
  for (const Table& table : Tables()) {
    // ALTER TABLE on an absent table would fail and undo the additions to all the others; creating
    // tables is left to CreateSchema.
    if (!connection.HasTable(table.name)) continue;
    std::vector<std::string> present;
    db::Recordset columns = connection.Execute("SELECT name FROM pragma_table_info(?)", table.name);
    for (; !columns.Eof(); columns.MoveNext()) present.push_back(columns.Field(0).ToText());
    for (const Column& column : table.columns) {
      // SQLite cannot add a key column to an existing table, nor one with a computed default such
      // as that of Insert_Date. The test looks for the words in capitals anywhere in the
      // declaration, so a constant default is passed over too, and a declaration in small letters
      // would slip through.
      const bool added_later = column.declaration.find("PRIMARY KEY") == std::string::npos &&
                               column.declaration.find("DEFAULT") == std::string::npos;
      // SQLite compares column names without regard to case. If the file has "Calendar" and the
      // list "calendar", an exact comparison would call it missing, and the ALTER would fail on a
      // duplicate column.
      const bool missing = std::none_of(present.begin(), present.end(), [&](const std::string& name) {
        return platform::SameIgnoringCase(name, column.name);
      });
      if (added_later && missing) {
        // Rows already there read Null in the new column. For a key column such as Name_Order that
        // is the state in which it waits to be filled.
        statements.push_back("ALTER TABLE " + table.name + " ADD COLUMN " + QuotedName(column.name) + " " +
                             column.declaration);
      }
    }
  }
  // A file that lacks nothing is left without opening a transaction.
  if (!statements.empty()) ExecuteInOneTransaction(connection, statements);
}

// Tables are not checked first as in EnsureColumns: one entry whose table or column is absent
// raises and undoes the whole list. Users_Login_Key, for example, needs the column Login_Key,
// which an older file gets from EnsureColumns.
void EnsureIndexes(db::Connection& connection) {
  std::vector<std::string> statements;
  for (const IndexDefinition& index : kIndexes) {
    std::string sql =
        std::string("CREATE INDEX IF NOT EXISTS ") + index.name + " ON " + index.table + " (" + index.column + ")";
    if (*index.rows != '\0') sql += std::string(" WHERE ") + index.rows;
    statements.push_back(std::move(sql));
  }
  ExecuteInOneTransaction(connection, statements);
}

void EnsureStandardOrder(db::Connection& connection) {
  // The marker alone is not enough. A file with both tables was opened by the build with its own
  // order after it had been marked, so it is rebuilt again.
  if (connection.HasTable("Standard_Order") && !connection.HasTable("Text_Order")) return;
  // The rebuild and the marker are committed together: if a step fails, the file stays unmarked
  // and the next call starts over.
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute("REINDEX");  // every index, those on expressions too, in SQLite's own NOCASE
  connection.Execute("DROP TABLE IF EXISTS Text_Order");
  connection.Execute("CREATE TABLE IF NOT EXISTS Standard_Order (Rebuilt DATETIME)");
  // Adds one row for each rebuild, so a file rebuilt twice holds two. The time is UTC, unlike the
  // local time of the Insert_Date default.
  connection.Execute("INSERT INTO Standard_Order (Rebuilt) VALUES (datetime('now'))");
  transaction.Commit();
}

}  // namespace data_model
