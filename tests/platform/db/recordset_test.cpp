// tests/platform/db/recordset_test.cpp: record sets on tables and queries: Find, moves, paging,
// adding and saving rows, the field error without a current row, case-insensitive lookups, and
// the round trips of dates, yes/no values, Null and empty texts.
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/db/db_fixture.h"

namespace {

using db_test::Scalar;
using db_test::TempDatabase;

// Each TEST_F runs on a new fixture object, so edits, added rows and the date order set on the
// connection do not leak from one test into the next.
class RecordsetTest : public ::testing::Test {
 protected:
  // The column order and the row order below are part of the fixture's contract: tests read the
  // text column as Field(1) and name rows by their ID, so reordering either breaks them.
  void SetUp() override {
    connection_ = database_.Open();
    // NOCASE on Skin_Name is what lets criteria such as 'green' match the stored "Green" in SQL.
    // The declared types YESNO and DATETIME decide how values come back, as the round-trip test
    // checks.
    connection_.Execute(
        "CREATE TABLE Program_Settings (ID INTEGER PRIMARY KEY AUTOINCREMENT, Skin_Name TEXT COLLATE NOCASE, "
        "Skin_Selected INTEGER, English_Date_Format YESNO, Update_Date DATETIME, QTimer DOUBLE)");
    connection_.Execute(
        "CREATE TABLE Group_Rights (ID INTEGER PRIMARY KEY AUTOINCREMENT, UserGroup TEXT COLLATE NOCASE, "
        "StandardGroup YESNO)");
    // Gives Blue, Green and Red the IDs 1, 2 and 3, with Green alone marked as selected.
    // English_Date_Format, Update_Date and QTimer stay Null, which later counts depend on.
    for (const char* name : {"Blue", "Green", "Red"})
      connection_.Execute("INSERT INTO Program_Settings (Skin_Name, Skin_Selected) VALUES (?, ?)", name,
                          std::string(name) == "Green" ? 1 : 0);
    // IDs 1 to 4 in this order; Member, with ID 2, is the one standard group. Tests that add
    // groups therefore expect IDs above 4.
    for (const char* group : {"Administrator", "Member", "Guest", "Élève"})
      connection_.Execute("INSERT INTO Group_Rights (UserGroup, StandardGroup) VALUES (?, ?)", group,
                          std::string(group) == "Member");
  }

  // Declared before the connection so that it is destroyed after it: members are destroyed in
  // reverse order, and the connection is gone before the database it was opened from.
  TempDatabase database_;
  db::Connection connection_;
};

// Opens a new record set per case, so each search starts on the first row. Bare table names and
// SELECT texts are both covered, since their matching differs for letters beyond ASCII.
TEST_F(RecordsetTest, FindPositionsOnFirstMatchFromCurrentRow) {
  struct Case {
    const char* source;
    const char* criterion;
    const char* expected;  // Skin_Name or UserGroup of the row found; nullptr: not found (Eof)
  };
  // With a bare table, 'ÉLèVE' matches because É and è are typed as stored and just L, V and E
  // fold. With a SELECT, 'ÉlÈVE' matches too, although È differs from the stored è. The LIKE
  // wildcard appears both as % and as *, and a doubled quote stands for one quote inside the text,
  // so 'O''Neil' is a valid criterion without a match rather than an error.
  const Case cases[] = {
      {"Program_Settings", "Skin_Selected = 1", "Green"},
      {"Program_Settings", "ID = 3", "Red"},
      {"Program_Settings", "ID=3", "Red"},
      {"Program_Settings", "Skin_Name = 'green'", "Green"},
      {"Program_Settings", "skin_name <> 'Blue'", "Green"},
      {"Program_Settings", "ID >= 2", "Green"},
      {"Program_Settings", "Skin_Name LIKE 'r%'", "Red"},
      {"Program_Settings", "Skin_Name = 'Purple'", nullptr},
      {"Program_Settings", "ID = 99", nullptr},
      {"Group_Rights", "UserGroup = 'member'", "Member"},
      {"Group_Rights", "UserGroup = 'ÉLèVE'", "Élève"},  // SQLite's NOCASE: A to Z fold
      {"Group_Rights", "StandardGroup = True", "Member"},
      {"SELECT * FROM Group_Rights ORDER BY ID", "UserGroup = 'GUEST'", "Guest"},
      {"SELECT * FROM Group_Rights ORDER BY ID", "UserGroup = 'ÉlÈVE'", "Élève"},
      {"SELECT * FROM Program_Settings", "Skin_Selected = 1", "Green"},
      {"SELECT * FROM Program_Settings", "Skin_Name LIKE 'B*'", "Blue"},
      {"SELECT * FROM Program_Settings", "Skin_Name = 'O''Neil'", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.criterion);
    db::Recordset rs;
    rs.Open(c.source, connection_, db::adOpenDynamic, db::adLockPessimistic);
    rs.Find(c.criterion);
    // A search without a match raises nothing itself: it leaves the record set at Eof, and the
    // error comes with the next field read.
    if (c.expected == nullptr) {
      EXPECT_TRUE(rs.Eof());
      EXPECT_THROW(rs.Field(1), vb::RuntimeError);
    } else {
      // ASSERT rather than EXPECT, because reading a field at Eof would throw and hide the real
      // failure.
      ASSERT_FALSE(rs.Eof());
      EXPECT_EQ(rs.Field(1).ToText(), c.expected);
    }
  }
}

// Find tests the current row first and then goes forward, without wrapping round. A loop over all
// matches must therefore call MoveNext between searches, or it stays on the same row.
TEST_F(RecordsetTest, FindSearchesForwardFromTheCurrentRowInclusive) {
  for (const char* source : {"Program_Settings", "SELECT * FROM Program_Settings"}) {
    SCOPED_TRACE(source);
    db::Recordset rs;
    rs.Open(source, connection_, db::adOpenDynamic, db::adLockOptimistic);
    rs.Find("ID >= 2");
    EXPECT_EQ(vb::CLng(rs("ID")), 2);
    rs.Find("ID >= 2");  // the current row matches: it stays
    EXPECT_EQ(vb::CLng(rs("ID")), 2);
    // Moves from Green (ID 2) to Red (ID 3), so the selected row now lies behind the search.
    rs.MoveNext();
    rs.Find("Skin_Selected = 1");  // Green is behind: not found
    EXPECT_TRUE(rs.Eof());
    // The failed search left the position at Eof; going back to the first row is what makes Green
    // reachable again.
    rs.MoveFirst();
    rs.Find("Skin_Selected = 1");
    EXPECT_EQ(rs("Skin_Name").ToText(), "Green");
  }
}

// A criterion is one comparison of a known field with a complete value. Missing parts, the
// operator ==, an unclosed quote and a second condition joined with OR all raise instead of
// counting as "not found".
TEST_F(RecordsetTest, BadCriteriaAndUnknownFieldsRaise) {
  db::Recordset rs;
  rs.Open("Program_Settings", connection_, db::adOpenDynamic, db::adLockPessimistic);
  for (const char* criterion : {"", "ID", "ID = ", "Nope = 1", "ID == 1", "Skin_Name = 'open", "ID = 1 OR 1=1"})
    EXPECT_THROW(rs.Find(criterion), vb::RuntimeError) << criterion;
  // The record set still stands on a row here, so these errors come from the field name and from
  // the index 17, which is beyond the table's six columns, not from a missing current row.
  EXPECT_THROW(rs.Field("Nope"), vb::RuntimeError);
  EXPECT_THROW(rs.Field(17), vb::RuntimeError);
}

// Follows one record set over both ends. The positions before the first row and after the last are
// real places: a move back from Eof lands on the last row, while a further MoveNext there raises.
TEST_F(RecordsetTest, WalksBothWaysWithEofAndBof) {
  for (const char* source : {"Program_Settings", "SELECT * FROM Program_Settings ORDER BY ID"}) {
    SCOPED_TRACE(source);
    db::Recordset rs;
    rs.Open(source, connection_, db::adOpenKeyset, db::adLockOptimistic);
    EXPECT_FALSE(rs.Bof());
    std::string names;
    while (!rs.Eof()) {
      names += rs("skin_name").ToText() + ",";
      rs.MoveNext();
    }
    EXPECT_EQ(names, "Blue,Green,Red,");
    EXPECT_THROW(rs.MoveNext(), vb::RuntimeError);
    rs.MovePrevious();
    EXPECT_EQ(rs("Skin_Name").ToText(), "Red");
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_FALSE(rs.Eof());
    // Before the first row there is no current row, so a field read raises just as it does at Eof.
    EXPECT_THROW(rs("ID"), vb::RuntimeError);
    rs.MoveLast();
    EXPECT_EQ(rs("Skin_Name").ToText(), "Red");
    // Relative to the current row: from row 3, two back is row 1.
    rs.Move(-2);
    EXPECT_EQ(rs("Skin_Name").ToText(), "Blue");
    // Five on from row 1 would be row 6 of 3; the move stops at Eof and does not raise. The count
    // that follows still gives all three rows, whatever the position.
    rs.Move(5);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.FieldCount(), 6);
    EXPECT_EQ(rs.FieldName(1), "Skin_Name");
  }
}

// With no rows, Eof and Bof are both true at once, which is how callers can tell an empty set from
// one that was walked to its end. Find on it is allowed and stays at Eof.
TEST_F(RecordsetTest, EmptyRecordSetIsAtBothEnds) {
  connection_.Execute("CREATE TABLE Comments (ID INTEGER PRIMARY KEY AUTOINCREMENT, Note TEXT)");
  for (const char* source : {"Comments", "SELECT * FROM Comments"}) {
    db::Recordset rs;
    rs.Open(source, connection_, db::adOpenDynamic, db::adLockPessimistic);
    EXPECT_TRUE(rs.Eof()) << source;
    EXPECT_TRUE(rs.Bof()) << source;
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.PageCount(), 0);
    EXPECT_THROW(rs("Note"), vb::RuntimeError);
    rs.Find("ID = 1");
    EXPECT_TRUE(rs.Eof());
  }
  db::Recordset executed = connection_.Execute("SELECT ID FROM Comments WHERE ID = ?", 5);
  EXPECT_TRUE(executed.Eof() && executed.Bof());
}

// Pages count from 1 and the last may be short: 45 rows at 20 a page make 20 + 20 + 5, hence three
// pages.
TEST_F(RecordsetTest, PagesThroughRows) {
  connection_.Execute("CREATE TABLE Aircrafts (ID INTEGER PRIMARY KEY AUTOINCREMENT, Sign TEXT COLLATE NOCASE)");
  {
    // Without a surrounding transaction SQLite commits each INSERT by itself, which makes 45 of
    // them much slower. Nothing is kept until Commit.
    db::Transaction transaction = connection_.BeginTransaction();
    for (int i = 1; i <= 45; ++i)
      connection_.Execute("INSERT INTO Aircrafts (Sign) VALUES (?)", "D-" + std::to_string(i));
    transaction.Commit();
  }
  for (const char* source : {"Aircrafts", "SELECT * FROM Aircrafts ORDER BY ID"}) {
    SCOPED_TRACE(source);
    db::Recordset rs;
    rs.SetCursorLocation(db::adUseClient);
    rs.Open(source, connection_, db::adOpenKeyset, db::adLockOptimistic);
    rs.SetPageSize(20);
    rs.SetCacheSize(rs.PageSize());
    EXPECT_EQ(rs.CacheSize(), 20);
    EXPECT_EQ(rs.RecordCount(), 45);
    EXPECT_EQ(rs.PageCount(), 3);
    EXPECT_EQ(rs.AbsolutePage(), 1);
    struct Case {
      long long page;
      long long first_id;
      int rows_on_page;
    };
    // Page p starts at row (p - 1) * 20 + 1, so page 3 starts at ID 41 and holds rows 41 to 45.
    // Going to page 1 last proves that a jump backwards works after the end was reached.
    for (const Case& c : {Case{2, 21, 20}, Case{3, 41, 5}, Case{1, 1, 20}}) {
      rs.SetAbsolutePage(c.page);
      EXPECT_EQ(rs.AbsolutePage(), c.page);
      EXPECT_EQ(vb::CLng(rs("ID")), c.first_id);
      int rows = 0;
      // Two ways out are needed: a full page ends when the next row belongs to another page, the
      // last page ends at Eof.
      while (!rs.Eof() && rs.AbsolutePage() == c.page) {
        ++rows;
        rs.MoveNext();
      }
      EXPECT_EQ(rows, c.rows_on_page);
    }
    EXPECT_EQ(rs.AbsolutePage(), 2);  // the loop stopped on the first row of page 2
    rs.MoveLast();
    rs.MoveNext();
    // At Eof the page is ADO's position constant adPosEOF, -3, not a page number; code that
    // compares pages must expect it.
    EXPECT_EQ(rs.AbsolutePage(), -3);
    // Valid pages here are 1 to 3; a page outside that range raises instead of moving to the
    // nearest one.
    EXPECT_THROW(rs.SetAbsolutePage(4), vb::RuntimeError);
    EXPECT_THROW(rs.SetAbsolutePage(0), vb::RuntimeError);
  }
}

// AUTOINCREMENT makes SQLite remember the highest ID ever given; a plain INTEGER PRIMARY KEY could
// hand out the ID of a deleted last row again. The second source selects no rows (WHERE 0), yet
// still supplies the columns that AddNew needs.
TEST_F(RecordsetTest, AddNewGivesNewCountersThatAreNeverReused) {
  for (const char* source : {"Group_Rights", "SELECT * FROM Group_Rights WHERE 0"}) {
    SCOPED_TRACE(source);
    db::Recordset rs;
    rs.Open(source, connection_, db::adOpenDynamic, db::adLockOptimistic);
    rs.AddNew();
    // The counter is given when the row is saved, so the key is Null between AddNew and Update.
    // Code that needs the new ID must read it after Update.
    EXPECT_TRUE(rs("ID").IsNull());
    rs["UserGroup"] = "Pilots";
    rs.SetField("StandardGroup", false);
    // Values assigned to a pending row can be read back before they are saved.
    EXPECT_EQ(rs("UserGroup").ToText(), "Pilots");
    rs.Update();
    const int first = vb::CLng(rs("ID"));
    EXPECT_GT(first, 4);
    EXPECT_EQ(rs("UserGroup").ToText(), "Pilots");
    // Deletes the newest row behind the record set's back. In the first pass ID 5 is removed and
    // the next row gets 6; in the second, 7 is removed and the next gets 8.
    connection_.Execute("DELETE FROM Group_Rights WHERE ID = ?", first);
    rs.AddNew();
    rs["UserGroup"] = "Students";
    rs.Update();
    EXPECT_EQ(vb::CLng(rs("ID")), first + 1);
  }
  // Each pass leaves one "Students" row, and the lower-case text finds both through NOCASE.
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup = 'students'")), 2);
}

// The edited row is checked twice, through the record set and by a separate SQL query, so a value
// that changed in memory alone would fail. The second source shows that a SELECT with part of the
// columns can be saved as long as it includes the key.
TEST_F(RecordsetTest, UpdateSavesTheCurrentRowByItsKey) {
  for (const char* source : {"Program_Settings", "SELECT ID, Skin_Name FROM Program_Settings"}) {
    SCOPED_TRACE(source);
    db::Recordset rs;
    rs.Open(source, connection_, db::adOpenDynamic, db::adLockPessimistic);
    rs.Find("ID = 3");
    rs["Skin_Name"] = std::string("Crimson ") + source;
    rs.Update();
    EXPECT_EQ(rs("Skin_Name").ToText(), std::string("Crimson ") + source);
    EXPECT_EQ(Scalar(connection_, "SELECT Skin_Name FROM Program_Settings WHERE ID = 3").ToText(),
              std::string("Crimson ") + source);
  }
  // Moving on saves a pending edit, as the page code expects of Update-less walks.
  db::Recordset rs;
  rs.Open("Program_Settings", connection_, db::adOpenDynamic, db::adLockPessimistic);
  // MoveNext on the last row saves as well, although it leads to Eof. Three rows of 1.5 sum to
  // 4.5, which binary floating point holds exactly, so the plain equality is sound.
  while (!rs.Eof()) {
    rs["QTimer"] = 1.5;
    rs.MoveNext();
  }
  EXPECT_EQ(vb::CDbl(Scalar(connection_, "SELECT sum(QTimer) FROM Program_Settings")), 4.5);
}

// Refusal comes at two different moments. A record set returned by Execute raises on the first
// edit; one opened with a writable lock takes the assignment and raises at Update if the row
// cannot be traced to one table and its key.
TEST_F(RecordsetTest, ReadOnlyAndUnsaveableRecordSetsRefuseEdits) {
  db::Recordset executed = connection_.Execute("SELECT * FROM Program_Settings");
  EXPECT_THROW(executed.SetField("Skin_Name", "x"), vb::RuntimeError);
  EXPECT_THROW(executed.AddNew(), vb::RuntimeError);
  db::Recordset joined;
  // Rows drawn from two tables, so there is no single table to write to.
  joined.Open("SELECT p.Skin_Name, g.UserGroup FROM Program_Settings p, Group_Rights g", connection_, db::adOpenKeyset,
              db::adLockOptimistic);
  joined["Skin_Name"] = "x";
  EXPECT_THROW(joined.Update(), vb::RuntimeError);
  db::Recordset keyless;
  // One table, but the key column ID is not selected, so the row to change cannot be identified.
  keyless.Open("SELECT Skin_Name FROM Program_Settings", connection_, db::adOpenKeyset, db::adLockOptimistic);
  keyless["Skin_Name"] = "x";
  EXPECT_THROW(keyless.Update(), vb::RuntimeError);
}

// After Delete the position stays on the removed row: reading a field raises until a move, and
// MoveNext goes to the row that followed it.
TEST_F(RecordsetTest, DeleteRemovesTheCurrentRow) {
  // The row added back after the first pass comes first in the second.
  for (const char* source : {"Group_Rights", "SELECT * FROM Group_Rights ORDER BY ID DESC"}) {
    db::Recordset rs;
    rs.Open(source, connection_, db::adOpenDynamic, db::adLockPessimistic);
    rs.Find("UserGroup = 'guest'");
    rs.Delete();
    EXPECT_THROW(rs("UserGroup"), vb::RuntimeError);
    rs.MoveNext();
    EXPECT_EQ(rs("UserGroup").ToText(), "Élève");
    // Restores a Guest for the second pass, now with ID 5. In descending order the rows are then
    // Guest (5), Élève (4) and so on, so Élève again follows the deleted row.
    connection_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES ('Guest')");
  }
}

// A record set on a bare table shows rows added later by other statements. After Update the new
// row is the current one, and as the last in the table it has Eof right behind it.
TEST_F(RecordsetTest, TableRecordSetAddsWithoutReadingAndSeesNewRows) {
  db::Recordset rs;
  rs.Open("Group_Rights", connection_, db::adOpenDynamic, db::adLockPessimistic);
  rs.AddNew();
  rs["UserGroup"] = "Night";
  rs.Update();
  EXPECT_EQ(rs("UserGroup").ToText(), "Night");
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  connection_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES ('Later')");
  rs.MovePrevious();  // from the end, the last row now is the one added meanwhile
  EXPECT_EQ(rs("UserGroup").ToText(), "Later");
  rs.MovePrevious();
  EXPECT_EQ(rs("UserGroup").ToText(), "Night");
}

// A date is stored as text and a yes/no value as a number; the column's declared type turns them
// back into Date and Boolean on reading.
TEST_F(RecordsetTest, DatesAndYesNoRoundTrip) {
  const vb::DateTime when = vb::FromFields({2024, 3, 5, 9, 5, 0});
  db::Recordset rs;
  rs.Open("Program_Settings", connection_, db::adOpenDynamic, db::adLockOptimistic);
  rs.AddNew();
  rs["Update_Date"] = when;
  rs["English_Date_Format"] = true;
  rs.Update();
  const int id = vb::CLng(rs("ID"));
  EXPECT_EQ(Scalar(connection_, "SELECT Update_Date FROM Program_Settings WHERE ID = ?", id).Type(), vb::VarType::Date);
  EXPECT_EQ(Scalar(connection_, "SELECT Update_Date FROM Program_Settings WHERE ID = ?", id).DateValue(), when);
  // The expression has no declared column type, so this reads what is really stored: ISO text with
  // a four-digit year and padded fields. That form sorts in date order, which SQL comparisons of
  // dates rely on.
  EXPECT_EQ(Scalar(connection_, "SELECT typeof(Update_Date) || ' ' || Update_Date FROM Program_Settings WHERE ID = ?",
                   id)
                .ToText(),
            "text 2024-03-05 09:05:00");
  // The type is asserted first, so the test stops here if the column comes back as a plain number.
  const vb::Variant yes = Scalar(connection_, "SELECT English_Date_Format FROM Program_Settings WHERE ID = ?", id);
  ASSERT_EQ(yes.Type(), vb::VarType::Boolean);
  EXPECT_TRUE(yes.BoolValue());
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Program_Settings WHERE English_Date_Format = true")), 1);
  // The three fixture rows hold Null in this column, and Null <> 0 is not true in SQL, so the
  // added row alone is counted.
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Program_Settings WHERE English_Date_Format <> 0")), 1);
  // Bound parameters: a date as its ISO text, Boolean as 1/0.
  connection_.Execute("UPDATE Program_Settings SET Update_Date = ?, English_Date_Format = ? WHERE ID = 1",
                      vb::DateTime{when.serial + 1}, false);
  // A whole step in the serial is one day, so row 1 now holds the same time on 6 March.
  EXPECT_EQ(Scalar(connection_, "SELECT Update_Date FROM Program_Settings WHERE ID = 1").DateValue().serial,
            when.serial + 1);
  EXPECT_EQ(Scalar(connection_, "SELECT English_Date_Format FROM Program_Settings WHERE ID = 1").BoolValue(), false);
  // Row 1, one day later, is counted; the added row equals the bound date and is not greater, and
  // the rows with Null do not match.
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Program_Settings WHERE Update_Date > ?", when)), 1);
}

// The connection's date order decides how an ambiguous text is read, both on assignment to a date
// field and in DateFromText, so the two must agree.
TEST_F(RecordsetTest, DateTextsAssignedToDateFieldsFollowTheDateOrder) {
  struct Case {
    vb::DateOrder order;
    const char* text;
    vb::DateFields expected;
  };
  // The first two texts differ but mean the same 5 March: "5/3" with the day first, "3/5" with the
  // month first. Single-digit parts and the trailing space are accepted.
  const Case cases[] = {
      {vb::DateOrder::kDayMonthYear, "5/3/2024 9:5:00 ", {2024, 3, 5, 9, 5, 0}},
      {vb::DateOrder::kMonthDayYear, "3/5/2024 9:5:00 ", {2024, 3, 5, 9, 5, 0}},
      {vb::DateOrder::kDayMonthYear, "31/12/2024 23:59:00 ", {2024, 12, 31, 23, 59, 0}},
      {vb::DateOrder::kMonthDayYear, "12/31/2024 0:0:00 ", {2024, 12, 31, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    connection_.SetDateOrder(c.order);
    db::Recordset rs;
    rs.Open("Program_Settings", connection_, db::adOpenDynamic, db::adLockOptimistic);
    rs.AddNew();
    rs["Update_Date"] = c.text;
    rs.Update();
    EXPECT_EQ(rs("Update_Date").DateValue(), vb::FromFields(c.expected));
    EXPECT_EQ(connection_.DateFromText(c.text), vb::FromFields(c.expected));
  }
  connection_.SetDateOrder(vb::DateOrder::kDayMonthYear);
  db::Recordset rs;
  rs.Open("Program_Settings", connection_, db::adOpenDynamic, db::adLockOptimistic);
  rs.AddNew();
  // With the day first, "12/31/2024" would need a month 31; it raises and the parts are not
  // swapped to make it fit. 31 February raises too, and an empty text is an error here, not Null.
  for (const char* bad : {"12/31/2024 0:0:00 ", "tomorrow", "31/2/2024", ""})
    EXPECT_THROW(rs["Update_Date"] = bad, vb::RuntimeError) << bad;
  // Conversion happens at the assignment, so the error appears on this statement and not later at
  // Update.
  for (const char* bad : {"many", "1.5.3"}) EXPECT_THROW(rs["Skin_Selected"] = bad, vb::RuntimeError) << bad;
  EXPECT_THROW(rs["English_Date_Format"] = "perhaps", vb::RuntimeError);
  // The error names the field, never the value.
  try {
    rs["Skin_Selected"] = "secret-value";
    // Reached when the assignment does not throw; without it the test would pass with no error
    // raised at all.
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("Skin_Selected"), std::string::npos) << message;
    EXPECT_EQ(message.find("secret-value"), std::string::npos) << message;
  }
  EXPECT_THROW(connection_.DateFromText("31/31/2024"), vb::RuntimeError);
  // The failed assignments leave the pending row usable. The text "7" is converted to the field's
  // type at once, so it reads back as a Long before any save.
  rs["Skin_Selected"] = "7";
  EXPECT_EQ(rs("Skin_Selected").Type(), vb::VarType::Long);
  // Drops the pending row, so nothing from this block is written.
  rs.CancelUpdate();
}

// Adds three rows with IDs 5 to 7: an empty text, Null and an empty Variant. The last is stored as
// Null too, hence one match for '' and two for IS NULL.
TEST_F(RecordsetTest, NullAndEmptyTextStayApart) {
  connection_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES (?)", "");
  connection_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES (?)", vb::Variant::Null());
  connection_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES (?)", vb::Variant());
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup = ''")), 1);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup IS NULL")), 2);
  db::Recordset rs;
  // ID > 4 skips the fixture's groups, leaving the empty text first and the two Nulls after it.
  rs.Open("SELECT UserGroup FROM Group_Rights WHERE ID > 4 ORDER BY ID", connection_);
  EXPECT_EQ(rs("UserGroup").Type(), vb::VarType::String);
  rs.MoveNext();
  EXPECT_TRUE(rs("UserGroup").IsNull());
  rs.MoveFirst();
  // In a criterion, "= Null" does match Null, unlike SQL, where such a comparison is never true.
  // The empty text on the first row is passed over.
  rs.Find("UserGroup = Null");
  // Shows that a row was found, since a miss would leave the record set at Eof with page -3.
  EXPECT_EQ(rs.AbsolutePage(), 1);
  EXPECT_TRUE(rs("UserGroup").IsNull());
  // Null propagates through || as through Jet's "+"; ifnull gives "&".
  EXPECT_TRUE(Scalar(connection_, "SELECT 'a' || ? || 'b'", vb::Variant::Null()).IsNull());
  EXPECT_EQ(Scalar(connection_, "SELECT 'a' || ifnull(?, '') || 'b'", vb::Variant::Null()).ToText(), "ab");
}

// With the fixture's rows there are three spellings of Member and two of Élève. They separate the
// narrow fold of =, GROUP BY and joins from the wider one of LIKE.
TEST_F(RecordsetTest, TextComparesWithoutRegardToCase) {
  for (const char* group : {"member", "MEMBER", "élève"})
    connection_.Execute("INSERT INTO Group_Rights (UserGroup) VALUES (?)", group);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup = ?", "Member")), 3);
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup LIKE ?", "MEM%")), 3);
  // È has to match è here, which SQLite's built-in LIKE does not do by default as it folds just
  // ASCII. The underscore stands for the final e.
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup LIKE ?", "%LÈV_")), 2);
  // `=` is SQLite's NOCASE, the file's declaration: A to Z fold, letters beyond ASCII count as typed
  // (LIKE folds them too).
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Group_Rights WHERE UserGroup = 'ÉLèVE'")), 1);
  // Grouping and order use the column's NOCASE, so the Member spellings form one group of 3, while
  // Élève and élève stay apart and sort after the ASCII names, É before é.
  db::Recordset grouped =
      connection_.Execute("SELECT UserGroup, count(*) AS N FROM Group_Rights GROUP BY UserGroup ORDER BY UserGroup");
  std::string seen;
  EXPECT_EQ(grouped("usergroup").ToText(), "Administrator");
  for (; !grouped.Eof(); grouped.MoveNext()) seen += grouped("n").ToText() + ",";
  EXPECT_EQ(seen, "1,1,3,1,1,");  // Administrator, Guest, Member, Élève, élève
  // Row 2 is Member; it joins with itself, "member" and "MEMBER", which gives 3.
  db::Recordset joined = connection_.Execute(
      "SELECT count(*) FROM Group_Rights a JOIN Group_Rights b ON a.UserGroup = b.UserGroup WHERE a.ID = 2");
  EXPECT_EQ(vb::CLng(joined(0)), 3);
  db::Recordset ordered = connection_.Execute("SELECT Skin_Name FROM Program_Settings ORDER BY Skin_Name DESC");
  EXPECT_EQ(ordered(0).ToText(), "Red");
}

// A field is found by its name in any letter case, the first of two names that differ only in
// case, on every row alike; a name asked for again, after more names than the record set keeps
// answers for, gets the same answer, and an unknown one raises every time.
TEST_F(RecordsetTest, FieldNamesFoldLetterCaseOnEveryAsking) {
  struct Case {
    const char* name;
    int value;  // the field's value on the first row (the second row's is ten more); 0: raises
  };
  // Matching is on the whole name: a trailing space or a shortened name fails, and ß is kept as it
  // is, so "GROESSE" is unknown. "name" gives 1, not 2, because the first of the two columns wins.
  const Case cases[] = {
      {"Name", 1}, {"name", 1}, {"NAME", 1},  {"nAmE", 1}, {"Größe", 3},   {"GRÖßE", 3}, {"élan", 4},
      {"ÉLAN", 4}, {"Nope", 0}, {"Name ", 0}, {"Nam", 0},  {"GROESSE", 0}, {"", 0},
  };
  // ORDER BY 1 fixes which row comes first, which UNION ALL alone does not promise.
  db::Recordset rs = connection_.Execute(
      "SELECT 1 AS Name, 2 AS name, 3 AS Größe, 4 AS Élan UNION ALL SELECT 11, 12, 13, 14 ORDER BY 1");
  // Takes the row's index from 0: "Größe" gives 3 on the first row and 3 + 10 * 1 = 13 on the
  // second.
  const auto check = [&](int row) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on row " + std::to_string(row));
      if (c.value == 0) {
        EXPECT_THROW(rs.Field(c.name), vb::RuntimeError);
      } else {
        EXPECT_EQ(vb::CLng(rs.Field(c.name)), c.value + 10 * row);
      }
    }
  };
  check(0);
  // Forty different unknown names come between the two checks, to push out answers kept from the
  // first one; the second check must then agree with it.
  for (int i = 0; i < 40; ++i) EXPECT_THROW(rs.Field("Unknown" + std::to_string(i)), vb::RuntimeError);
  check(0);
  rs.MoveNext();
  // Repeats the names on another row, so an answer that kept the first row's value instead of the
  // field's position would fail.
  check(1);
}

}  // namespace
