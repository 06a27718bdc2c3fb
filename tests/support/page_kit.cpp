// tests/support/page_kit.cpp: the page-test kit's writers of texts, users, rights and settings.
#include "support/page_kit.h"

#include <algorithm>
#include <stdexcept>

#include "frame/data_model/schema.h"
#include "platform/db/recordset.h"
#include "platform/value/ascii.h"
#include "session/credentials.h"

namespace testing_support {

namespace {

// Writes the rows that page tests read back through a fixture site's database. Functions given a
// FixtureSite open a connection, write and close it; the overloads given a connection leave it
// open, so one connection can carry many rows. Table and column names from callers are checked
// against the data model before they are spliced into SQL, because a name cannot be bound as a
// parameter, while callers' values are bound. Settings gathers its values in memory and touches
// the database only in WriteTo.
constexpr std::string_view kEndMark = "\xC2\xAC";  // "¬": the row after a page's last text

// "Texts<language>" when the language is one of the five; raises otherwise.
std::string TextTable(std::string_view language) {
  // The language brings its own underscore, so "_Eng" gives "Texts_Eng". The comparison is exact,
  // letter case included.
  const std::string table = "Texts" + std::string(language);
  const auto& tables = data_model::kTextTables;
  if (std::find(std::begin(tables), std::end(tables), table) == std::end(tables)) {
    throw std::invalid_argument("no text table for the language \"" + std::string(language) + "\"");
  }
  return table;
}

// The page column in brackets; raises when it is no page column.
std::string PageColumn(std::string_view page) {
  // The check comes before the quoting, so a name that reaches the SQL is one the schema lists as
  // a text column.
  if (!data_model::IsTextColumn(page)) throw std::invalid_argument("no page column \"" + std::string(page) + "\"");
  return data_model::QuotedName(page);
}

// The column `name` of `table` as the schema spells it; raises when the table has none.
std::string SchemaColumn(std::string_view table, std::string_view name) {
  // The table must match exactly, the column in any letter case. Returning the schema's spelling
  // lets Settings::Set see two spellings as one column. An unknown table ends at the same raise as
  // an unknown column.
  for (const data_model::Table& t : data_model::Tables()) {
    if (t.name != table) continue;
    for (const data_model::Column& column : t.columns) {
      if (platform::SameIgnoringCase(column.name, name)) return column.name;
    }
  }
  throw std::invalid_argument("no column \"" + std::string(name) + "\" in " + std::string(table));
}

// Writes `text` at row `n` of a page column, adding the row when the table has none yet.
void WriteTextRow(db::Connection& connection, const std::string& table, const std::string& column, int n,
                  std::string_view text) {
  // A row that already has this Id is left as it is, so the texts other pages keep in the same row
  // survive; the UPDATE then sets just the one column.
  connection.Execute("INSERT OR IGNORE INTO " + table + " (Id) VALUES (?)", n);
  connection.Execute("UPDATE " + table + " SET " + column + " = ? WHERE Id = ?", std::string(text), n);
}

}  // namespace

void WritePageTexts(const FixtureSite& site, std::string_view page, const std::vector<std::string>& texts,
                    std::string_view language) {
  // Both names are resolved before the connection opens, so a wrong language or page raises with
  // nothing written.
  const std::string table = TextTable(language);
  const std::string column = PageColumn(page);
  db::Connection connection = site.Connect();
  int n = 1;
  // Rows count from 1, and n is left one past the last text: two texts fill rows 1 and 2 and the
  // end mark goes to row 3. An empty list puts the mark in row 1. Rows after the mark are not
  // cleared.
  for (const std::string& text : texts) WriteTextRow(connection, table, column, n++, text);
  WriteTextRow(connection, table, column, n, kEndMark);
  connection.Close();
}

void WritePageText(const FixtureSite& site, std::string_view page, int n, std::string_view text,
                   std::string_view language) {
  db::Connection connection = site.Connect();
  // Only row n changes. An end mark written earlier stays where it is, unless n is its row, in
  // which case the text replaces it.
  WriteTextRow(connection, TextTable(language), PageColumn(page), n, text);
  connection.Close();
}

std::vector<std::string> MarkerTexts(std::string_view prefix, int count) {
  std::vector<std::string> texts;
  // Numbering starts at 1 to match the row Ids that WritePageTexts assigns, so "T3" is the text of
  // row 3. A count of zero or less gives an empty list.
  for (int n = 1; n <= count; ++n) texts.push_back(std::string(prefix) + std::to_string(n));
  return texts;
}

NewUser Person(std::string login_id, std::string last, std::string first, std::string group) {
  NewUser user{.login_id = std::move(login_id)};
  user.lastname = std::move(last);
  user.firstname = std::move(first);
  // An empty string is not the same as unset here: AddUser writes the column for "" and leaves it
  // out for an unset optional.
  user.middlename = "";
  user.group = std::move(group);
  return user;
}

NewUser BookingMember(std::string login_id, std::string last, std::string first, std::string password,
                      std::string group) {
  // The login is copied, not moved, because the mail address below is still built from it.
  NewUser user = Person(login_id, std::move(last), std::move(first), std::move(group));
  user.user_type = "realuser";
  user.password = std::move(password);
  user.email_1 = login_id + "@club.test";
  return user;
}

std::vector<std::pair<std::string, std::string>> BookingFormFields(const std::string& person, int day, int month,
                                                                   int year, const std::string& item,
                                                                   const std::string& notes) {
  // Numbers are posted without leading zeros, so day 5 goes out as "5". The end date fields carry
  // words in place of numbers, so only the start names a date; the end gives just a time.
  return {{"Reservation_Name", person},
          {"Date_Day_Start", std::to_string(day)},
          {"Date_Month_Start", std::to_string(month)},
          {"Date_Year_Start", std::to_string(year)},
          {"Time_Hour_Start", "10"},
          {"Time_Minute_Start", "00"},
          {"Date_Day_End", "Tag"},
          {"Date_Month_End", "Monat"},
          {"Date_Year_End", "Jahr"},
          {"Time_Hour_End", "12"},
          {"Time_Minute_End", "00"},
          {"Event", "Flight"},
          {"Sign", item},
          {"Notes", notes}};
}

void AddQueueMembers(const FixtureSite& site) {
  // There is no WHERE clause, so every row of the queue settings gets these values.
  site.Execute("UPDATE Reservation_Queue_Settings SET Email = 1, Sms = 0, Confir_Waiting_Time = 24");
  AddUser(site, BookingMember("jane", "Doe", "Jane", "Cub Pilot"));
  AddUser(site, BookingMember("rick", "Roe", "Rick", "Cub Pilot"));
}

void AddBookingClub(const FixtureSite& site, int members, const std::string& password) {
  db::Connection connection = site.Connect();
  AddBookingClub(connection, members, password);
  connection.Close();
}

void AddBookingClub(db::Connection& connection, int members, const std::string& password) {
  // The loop makes members + 2 users. With members = 3, n = 0 to 2 gives m0 to m2, n = 3 gives rep
  // and n = 4 gives watcher, whose last names are Member3 and Member4. With members = 0 only rep
  // and watcher are added.
  for (int n = 0; n <= members + 1; ++n) {
    const std::string login = n == members ? "rep" : n == members + 1 ? "watcher" : "m" + std::to_string(n);
    AddUser(connection, BookingMember(login, "Member" + std::to_string(n), "First", password));
  }
  connection.Execute("INSERT INTO Aircrafts (Sign, Type) VALUES ('D-EABC', 'C172')");
  connection.Execute("INSERT INTO Events (Event, Color) VALUES ('Flight', '#00FF00')");
}

long long AddUser(const FixtureSite& site, const NewUser& user) {
  db::Connection connection = site.Connect();
  const long long id = AddUser(connection, user);
  connection.Close();
  return id;
}

// Builds one INSERT from the fields that are set, keeping the column list and the value list in
// step. A NewUser with only a login yields Login_Id, Lastname, Firstname, UserGroup and
// UserLanguage, since the struct presets the last four, and so five placeholders.
long long AddUser(db::Connection& connection, const NewUser& user) {
  // The pairs refer to the fields of user instead of copying them, so the table must not outlive
  // this call.
  const std::pair<const char*, const std::optional<std::string>&> optional_columns[] = {
      {"Lastname", user.lastname},
      {"Firstname", user.firstname},
      {"Middlename", user.middlename},
      {"UserGroup", user.group},
      {"UserLanguage", user.language},
      {"UserType", user.user_type},
      {"Email_1", user.email_1},
      {"Email_2", user.email_2},
      {"Phone_Private", user.phone_private},
      {"InformMeAbout", user.inform_me_about},
      {"InformOthersAbout", user.inform_others_about},
      {"Secret_Question", user.secret_question},
  };
  std::string columns = "Login_Id";
  std::vector<vb::Variant> values = {vb::Variant(user.login_id)};
  for (const auto& [column, value] : optional_columns) {
    if (!value) continue;
    columns += std::string(", ") + column;
    values.emplace_back(*value);
  }
  // Password and secret answer stay out of the table above because each is converted to its stored
  // form first.
  if (user.password) {
    columns += ", Password";
    values.emplace_back(pelko::PasswordStoredForm(*user.password));
  }
  if (user.secret_answer) {
    columns += ", Secret_Answer";
    values.emplace_back(pelko::AnswerStoredForm(*user.secret_answer));
  }
  // The first mark stands for Login_Id, which is always present; the loop therefore starts at 1
  // and adds one mark for each further value.
  std::string placeholders = "?";
  for (std::size_t n = 1; n < values.size(); ++n) placeholders += ", ?";
  connection.ExecuteWith("INSERT INTO Users (" + columns + ") VALUES (" + placeholders + ")", values);
  // Takes the highest ID as the new row's. This relies on IDs rising with each insert and on no
  // other user being added between the two statements.
  return connection.Execute("SELECT max(ID) FROM Users").Field(0).LongValue();
}

std::string RightsAndGroups(db::Connection& connection) {
  // Naming the columns keeps any others in the table out of the text, so a change to them does not
  // upset a comparison.
  std::string columns = "UserGroup, StandardGroup, UserGroupNotes";
  for (int item = 1; item <= 16; ++item) columns += ", Menuitem" + std::to_string(item);
  std::string text;
  // The fixed order makes two texts of the same data equal. Each field ends in a semicolon and
  // each group in a line break; users follow as login:group lines.
  for (db::Recordset rows = connection.Execute("SELECT " + columns + " FROM Group_Rights ORDER BY UserGroup");
       !rows.Eof(); rows.MoveNext()) {
    for (int i = 0; i < rows.FieldCount(); ++i) text += rows.Field(i).ToText() + ";";
    text += "\n";
  }
  for (db::Recordset rows = connection.Execute("SELECT Login_Id, UserGroup FROM Users ORDER BY ID"); !rows.Eof();
       rows.MoveNext()) {
    text += rows.Field(0).ToText() + ":" + rows.Field(1).ToText() + "\n";
  }
  return text;
}

void SetGroupRights(const FixtureSite& site, std::string_view group, const MenuRights& rights) {
  db::Connection connection = site.Connect();
  const std::string name(group);
  // The row must exist before the loop, since an UPDATE that matches no row would change nothing
  // and report no error.
  if (connection.Execute("SELECT count(*) FROM Group_Rights WHERE UserGroup = ?", name).Field(0).LongValue() == 0) {
    connection.Execute("INSERT INTO Group_Rights (UserGroup) VALUES (?)", name);
  }
  for (const auto& [item, letters] : rights) {
    // The number becomes part of a column name, so its range is checked first. The map runs in
    // ascending order: given items 3 and 17, the update for 3 has already been executed when 17
    // raises.
    if (item < 1 || item > 16) throw std::invalid_argument("no menu item " + std::to_string(item));
    connection.Execute("UPDATE Group_Rights SET Menuitem" + std::to_string(item) + " = ? WHERE UserGroup = ?", letters,
                       name);
  }
  connection.Close();
}

Settings& Settings::Set(std::string_view column, vb::Variant value) {
  const std::string name = SchemaColumn("Program_Settings", column);
  // Entries are compared by the schema's spelling, so "font" and "FONT" share one entry. A
  // repeated column keeps its first position and takes the newer value, and WriteTo never assigns
  // a column twice.
  const auto same =
      std::find_if(values_.begin(), values_.end(), [&](const auto& entry) { return entry.first == name; });
  if (same != values_.end()) {
    same->second = std::move(value);
  } else {
    values_.emplace_back(name, std::move(value));
  }
  return *this;
}

void Settings::WriteTo(const FixtureSite& site) const {
  // Without assignments the UPDATE would not be valid SQL, so an empty Settings writes nothing.
  if (values_.empty()) return;
  std::string assignments;
  std::vector<vb::Variant> values;
  // Assignments and values are filled in the same pass because the marks are bound by position:
  // Font and Font_Size give "Font = ?, Font_Size = ?".
  for (const auto& [column, value] : values_) {
    assignments += (assignments.empty() ? "" : ", ") + column + " = ?";
    values.push_back(value);
  }
  db::Connection connection = site.Connect();
  connection.ExecuteWith("UPDATE Program_Settings SET " + assignments + " WHERE Skin_Selected = 1", values);
  connection.Close();
}

Settings PlainSkin() {
  Settings skin;
  skin.Set("Program_Title", "Club")
      .Set("Font", "FF")
      .Set("Font_Size", "2")
      .Set("Menu_Color", "Maroon")
      .Set("URL_Prefix", "")
      .Set("URL_Postfix", "")
      .Set("Single_Login", 0);
  return skin;
}

Settings PlainSkinWithLinks() {
  // Starts from a copy of the plain values; a fixture can override any of them with a further Set
  // on the result.
  Settings skin = PlainSkin();
  skin.Set("Link_Color", "Lime")
      .Set("Visited_Link_Color", "Violet")
      .Set("Active_Link_Color", "Aqua")
      .Set("Hover_Link_Color", "HotPink")
      .Set("Title_Color", "Teal")
      .Set("Background_Image", "sky.jpg")
      .Set("Copyright", "Copy");
  return skin;
}

}  // namespace testing_support
