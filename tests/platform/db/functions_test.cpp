// tests/platform/db/functions_test.cpp: the run-time functions inside statements agree with the
// run-time library, with a fixed clock; SQLite's own date() keeps working; the handle's replace,
// trim with a set and glob give what SQLite's own give.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "platform/db/db_fixture.h"
#include "platform/value/no_copy.h"

namespace {

using db_test::Scalar;
using db_test::TempDatabase;

// Each test runs SQL through one connection to a new temporary database and compares what comes
// back with a direct call of the vb library, with a literal, or with a second handle that has only
// SQLite's built-in functions. The table-driven tests hand their cases to ExpectEach, which picks
// the comparison by the type of the expected value. The clock is replaced before the database is
// opened and stays fixed for the whole test, so a time read while a table is built equals the one
// read inside the statement. The LIKE, collation and search tests use literals or compare two
// routes to the same answer.
class FunctionsTest : public ::testing::Test {
 protected:
  // The clock stands at 5 March 2024, 09:05:30, a Tuesday, and the counts expected in the date
  // tests follow from that moment. The override is given clock_ itself, so clock_ has to be built
  // first.
  FunctionsTest() : clock_(vb::FromFields({2024, 3, 5, 9, 5, 30})), clock_override_(clock_) {}
  void SetUp() override { connection_ = database_.Open(); }

  // A statement of a table of cases, its parameters and what its first column gives.
  struct Case {
    const char* sql;
    // Bound in order to the question marks of sql; an empty list goes with a statement that has
    // none.
    std::vector<vb::Variant> params;
    // Its type also chooses how the result is compared, so a case that expects a date must hold a
    // Date value and not its text.
    vb::Variant expected;
  };
  // Runs each case and compares its result with the expected value: Null as Null, a date as a date
  // (an ISO result reads back as one) to the second, a number as a number, else as text.
  void ExpectEach(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sql);
      db::Recordset rs = connection_.ExecuteWith(c.sql, c.params);
      const vb::Variant got = rs(0);
      // Null is tested before the other kinds because it has no date, number or text of its own to
      // compare; a result of 0 or an empty text in its place fails here.
      if (c.expected.IsNull()) {
        EXPECT_TRUE(got.IsNull());
      } else if (c.expected.Type() == vb::VarType::Date) {
        // A failed ASSERT returns from this helper only: the remaining cases of the table are
        // skipped, while the calling test goes on with its next statement.
        ASSERT_EQ(got.Type(), vb::VarType::Date);
        // A serial counts days, so 0.5 / 86400 is half a second. A time such as 09:05:30 is 32730
        // / 86400 of a day, which a double cannot hold exactly, so plain equality could fail on
        // rounding alone.
        EXPECT_NEAR(got.DateValue().serial, c.expected.DateValue().serial, 0.5 / 86400);
      } else if (c.expected.IsNumber()) {
        // Both sides go through CDbl, so an integer from SQLite equals the same number held as
        // another numeric type.
        EXPECT_EQ(vb::CDbl(got), vb::CDbl(c.expected));
      } else {
        EXPECT_EQ(got.ToText(), c.expected.ToText());
      }
    }
  }

  // The order of these four members matters, since they are destroyed from the last to the first:
  // the connection goes before the folder that holds its file is removed, and the override ends
  // before the clock it was given.
  vb::FixedClock clock_;
  vb::ScopedClockOverride clock_override_;
  TempDatabase database_;
  db::Connection connection_;
};

TEST_F(FunctionsTest, StringFunctionsAgreeWithTheRunTime) {
  // The text has 15 characters in 17 bytes, because É and è take two bytes each. A function that
  // counted bytes would cut or count differently from one that counts characters, and the two
  // blanks at each end give the trims something to remove.
  const std::string text = "  Élève Pilot  ";
  // Most expected values are computed by the vb function itself, so the table proves agreement and
  // not a particular result. InStr without a compare argument is held to the text comparison,
  // which ignores case, and with a fourth argument of 0 to the binary one. IIf takes a Null
  // condition as false.
  const Case cases[] = {
      {"SELECT Len(?)", {text}, vb::Len(text)},
      {"SELECT len(?)", {"Zürich"}, vb::Len("Zürich")},
      {"SELECT Mid(?, ?, ?)", {text, 3, 5}, vb::Mid(text, 3, 5)},
      {"SELECT Mid(?, ?)", {text, 9}, vb::Mid(text, 9)},
      {"SELECT Left(?, ?)", {text, 4}, vb::Left(text, 4)},
      {"SELECT LEFT (?, ?)", {"abc", 9}, vb::Left("abc", 9)},
      {"SELECT Right(?, ?)", {text, 4}, vb::Right(text, 4)},
      {"SELECT Trim(?)", {text}, vb::Trim(text)},
      {"SELECT LTrim(?)", {text}, vb::LTrim(text)},
      {"SELECT RTrim(?)", {text}, vb::RTrim(text)},
      {"SELECT UCase(?)", {text}, vb::UCase(text)},
      {"SELECT LCase(?)", {text}, vb::LCase(text)},
      {"SELECT InStr(?, ?)", {text, "PILOT"}, vb::InStr(text, "PILOT", vb::CompareMode::kText)},
      {"SELECT InStr(?, ?, ?)", {9, text, "l"}, vb::InStr(9, text, "l", vb::CompareMode::kText)},
      {"SELECT InStr(?, ?, ?, 0)", {1, text, "PILOT"}, vb::InStr(1, text, "PILOT", vb::CompareMode::kBinary)},
      {"SELECT Val(?)", {" 12.5kg"}, vb::Val(" 12.5kg")},
      {"SELECT Val(?)", {"abc"}, vb::Val("abc")},
      {"SELECT Val(?)", {"  4 2"}, vb::Val("  4 2")},
      {"SELECT IIf(? > 3, 'big', 'small')", {5}, "big"},
      {"SELECT IIf(?, 'yes', 'no')", {vb::Variant::Null()}, "no"},
      {"SELECT Len(?)", {vb::Variant::Null()}, vb::Variant::Null()},
      {"SELECT UCase(?)", {vb::Variant::Null()}, vb::Variant::Null()},
  };
  ExpectEach(cases);
  // Positions count from 1, so a start of 0 has to surface as a RuntimeError and not as an empty
  // or shifted text.
  EXPECT_THROW(connection_.Execute("SELECT Mid('abc', 0)"), vb::RuntimeError);
}

TEST_F(FunctionsTest, DateFunctionsAgreeWithTheRunTime) {
  // The last day of January makes the month step meaningful, as February has no 31st, and 22:30
  // makes three more hours cross midnight to 01:30 on 1 February. The later date, 3 March 2024, is
  // a Sunday, which exercises the week and weekday parts.
  const vb::DateTime when = vb::FromFields({2024, 1, 31, 22, 30, 0});
  const vb::DateTime later = vb::FromFields({2024, 3, 3, 8, 0, 0});

  // Dates arrive in three forms here: a bound Date, an ISO text in the statement, and a text with
  // the day first and a trailing blank. In "31/1/2024" the 31 can only be a day, and "3/3/2024"
  // reads the same in either order, so neither depends on the connection's date order.
  const Case cases[] = {
      {"SELECT Now()", {}, vb::Now()},
      {"SELECT Date()", {}, vb::Date()},
      {"SELECT DateAdd('m', 1, ?)", {when}, vb::DateAdd("m", 1, when)},
      {"SELECT DateAdd('d', -40, ?)", {when}, vb::DateAdd("d", -40, when)},
      {"SELECT DateAdd('n', 45, ?)", {when}, vb::DateAdd("n", 45, when)},
      {"SELECT DateAdd('yyyy', 1, ?)", {when}, vb::DateAdd("yyyy", 1, when)},
      {"SELECT DateAdd('h', 3, '2024-01-31 22:30:00')", {}, vb::DateAdd("h", 3, when)},
      {"SELECT DateAdd('d', 1, ?)", {"31/1/2024 22:30:00 "}, vb::DateAdd("d", 1, when)},
      {"SELECT DateDiff('d', ?, ?)", {when, later}, vb::DateDiff("d", when, later)},
      {"SELECT DateDiff('ww', ?, ?)", {when, later}, vb::DateDiff("ww", when, later)},
      {"SELECT DateDiff('n', ?, ?)", {later, when}, vb::DateDiff("n", later, when)},
      {"SELECT DateDiff('m', ?, Now())", {when}, vb::DateDiff("m", when, vb::Now())},
      {"SELECT DatePart('w', ?)", {when}, vb::DatePart("w", when)},
      {"SELECT DatePart('ww', ?)", {later}, vb::DatePart("ww", later)},
      {"SELECT DatePart('yyyy', ?)", {later}, vb::DatePart("yyyy", later)},
      {"SELECT DatePart('h', ?)", {when}, vb::DatePart("h", when)},
      {"SELECT CDate(?)", {"3/3/2024 8:0:00 "}, later},
      {"SELECT CDate(?)", {later}, later},
      {"SELECT DateAdd('d', 1, ?)", {vb::Variant::Null()}, vb::Variant::Null()},
  };
  ExpectEach(cases);
  // An unknown interval name must be an error; a Null result would be indistinguishable from the
  // answer for a Null date.
  EXPECT_THROW(connection_.Execute("SELECT DateAdd('fortnight', 1, Now())"), vb::RuntimeError);
}

TEST_F(FunctionsTest, DateTextsInStatementsFollowTheConnectionsOrder) {
  // "3/5/2024" is 5 March with the month first and 3 May with the day first... the same statement
  // and the same text are run twice on one open connection, so the setting has to take effect at
  // each run and not only when the statement is first prepared.
  connection_.SetDateOrder(vb::DateOrder::kMonthDayYear);
  EXPECT_EQ(vb::Month(Scalar(connection_, "SELECT CDate(?)", "3/5/2024").DateValue()), 3);
  connection_.SetDateOrder(vb::DateOrder::kDayMonthYear);
  EXPECT_EQ(vb::Month(Scalar(connection_, "SELECT CDate(?)", "3/5/2024").DateValue()), 5);
}

TEST_F(FunctionsTest, StoredDatesCompareWithTheFunctions) {
  connection_.Execute("CREATE TABLE Reservations (ID INTEGER PRIMARY KEY AUTOINCREMENT, Date_Start DATETIME)");
  // The rows fall on 2, 4, 5 and 7 March, each at 09:05:30.
  for (int days : {-3, -1, 0, 2})
    connection_.Execute("INSERT INTO Reservations (Date_Start) VALUES (?)", vb::DateAdd("d", days, vb::Now()));
  // Date() is midnight of 5 March, so the row of 09:05:30 that day counts together with the one of
  // 7 March. The comparison works only if stored dates and function results share one form that
  // sorts by time.
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Reservations WHERE Date_Start >= Date()")), 2);
  EXPECT_EQ(vb::CLng(Scalar(connection_,
                            "SELECT count(*) FROM Reservations WHERE Date_Start < DateAdd('d', -2, Now())")),
            1);
  // The four differences are 3, 1, 0 and -2 days; a date still to come gives a negative number,
  // which is the minimum.
  EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT min(DateDiff('d', Date_Start, Now())) FROM Reservations")), -2);
  // SQLite reports no declared type for an aggregate's result, unlike for a plain column, yet the
  // value still has to come back as a Date.
  const vb::Variant latest = Scalar(connection_, "SELECT max(Date_Start) FROM Reservations");
  ASSERT_EQ(latest.Type(), vb::VarType::Date);
  EXPECT_EQ(vb::Day(latest.DateValue()), 7);
}

TEST_F(FunctionsTest, SqlitesOwnDateFunctionsStillWork) {
  // With arguments, date() is SQLite's own function, while the call without arguments elsewhere in
  // these tests is the run-time library's Date. Both share one name on the same handle.
  EXPECT_EQ(Scalar(connection_, "SELECT date('2024-01-31', '+1 day')").ToText(), "2024-02-01");
  EXPECT_EQ(Scalar(connection_, "SELECT datetime('2024-01-31 10:00:00')").DateValue(),
            vb::FromFields({2024, 1, 31, 10, 0, 0}));
  EXPECT_EQ(Scalar(connection_, "SELECT upper('abc') || lower('DEF') || length('xyz')").ToText(), "ABCdef3");
  // ESCAPE calls the form of LIKE with three arguments, which is a separate function to SQLite.
  // After the escape character, "%" stands for itself: "50!%" matches "50%" and not "500".
  EXPECT_EQ(Scalar(connection_, "SELECT 'x' LIKE 'X' ESCAPE '!'").LongValue(), 1);
  EXPECT_EQ(Scalar(connection_, "SELECT '50%' LIKE '50!%' ESCAPE '!'").LongValue(), 1);
  EXPECT_EQ(Scalar(connection_, "SELECT '500' LIKE '50!%' ESCAPE '!'").LongValue(), 0);
  // LEFT is a join keyword here although Left is also a function in these statements, so the join
  // must still parse.
  EXPECT_EQ(Scalar(connection_, "SELECT 'a' FROM (SELECT 1) LEFT JOIN (SELECT 2) ON 1").ToText(), "a");
}

TEST_F(FunctionsTest, LikeFoldsCaseAndAccentsOnEveryPath) {
  // ASCII patterns match byte by byte unless "_" meets a text with other characters; the rest
  // goes code point by code point: both must give the same answers.
  struct Case {
    const char* text;
    const char* pattern;
    int expected;
  };
  // Case folds beyond ASCII but accents do not: "%él%" finds "KÉLLER", while "%kel%" does not find
  // "Kéller". "_" stands for one character and not one byte, so "k_ller" matches "Kéller" and
  // "k__ller" fails even though é has two bytes.
  const Case cases[] = {
      {"Keller", "%KEL%", 1},
      {"keller", "K_LLER", 1},
      {"Kéller", "k_ller", 1},
      {"Kéller", "k__ller", 0},
      {"Kéller", "k%LLER", 1},
      {"Kéller", "%kel%", 0},
      {"KÉLLER", "%él%", 1},
      {"Ÿves", "ÿ%", 1},
      {"Zürich", "z_rich", 1},
      {"aXbXc", "%x%x%", 1},
      {"aXbYc", "%x%x%", 0},
      {"", "", 1},
      {"", "%", 1},
      {"", "_", 0},
      {"a", "", 0},
      {"Brunner", "%brunner", 1},
      {"Brunner", "brunne", 0},
      {"Meier 12", "%1_", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
    EXPECT_EQ(Scalar(connection_, "SELECT ? LIKE ?", c.text, c.pattern).LongValue(), c.expected);
  }
  // A number is matched by its text, so 1234 begins with 12. Null on either side gives Null, even
  // against "%", which matches every text.
  EXPECT_EQ(Scalar(connection_, "SELECT ? LIKE ?", 1234, "12%").LongValue(), 1);
  EXPECT_TRUE(Scalar(connection_, "SELECT ? LIKE ?", vb::Variant::Null(), "%").IsNull());
  EXPECT_TRUE(Scalar(connection_, "SELECT ? LIKE ?", "a", vb::Variant::Null()).IsNull());
}

// A declared NOCASE keeps SQLite's own meaning (A to Z alone fold), so that an index on it is in
// the order every SQLite program checks; the reader's order is asked for by READER, which no
// declaration uses, through a statement without an index, and holds equal only the same bytes.
TEST_F(FunctionsTest, NoCaseKeepsSqlitesMeaningAndReaderOrdersAsAReader) {
  const std::vector<std::string> order = {"adams", "Ärger",  "Baker",  "Ecuyer", "Éluard", "Müller", "Muñoz", "Núñez",
                                          "Øberg", "Œuvray", "Öztürk", "Rossi",  "Ròsso",  "Zeller", "Zúñiga"};
  connection_.Execute("CREATE TABLE Names (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE UNIQUE)");
  // The names go in from last to first, so a query that merely returned them in the order of
  // insertion could not pass for a sorted one.
  for (auto name = order.rbegin(); name != order.rend(); ++name)
    connection_.Execute("INSERT INTO Names (Name) VALUES (?)", *name);
  std::string joined;
  for (const std::string& name : order) joined += (joined.empty() ? "" : "|") + name;
  EXPECT_EQ(Scalar(connection_,
                   "SELECT group_concat(Name, '|') FROM (SELECT Name FROM Names ORDER BY Name COLLATE "
                   "READER)")
                .ToText(),
            joined);
  // NOCASE compares bytes after folding A to Z, and the first byte of an accented letter is above
  // every ASCII one. Hence "Muñoz" comes before "Müller", and the names that start with an
  // accented letter follow "Zúñiga".
  EXPECT_EQ(Scalar(connection_, "SELECT group_concat(Name, '|') FROM (SELECT Name FROM Names ORDER BY Name)").ToText(),
            "adams|Baker|Ecuyer|Muñoz|Müller|Núñez|Rossi|Ròsso|Zeller|Zúñiga|Ärger|Éluard|Öztürk|Øberg|Œuvray")
      << "the index's order is SQLite's NOCASE";
  // UNIQUE gave the table an index in NOCASE order. The check walks that index and would report
  // entries out of order if the collation had been replaced by one that sorts differently.
  EXPECT_EQ(Scalar(connection_, "PRAGMA integrity_check").ToText(), "ok");
  struct Equal {
    const char* a;
    const char* b;
    long long nocase;
    long long reader;
  };
  // The first pair shows the difference: "Zeller" and "ZELLER" are equal to NOCASE but not to
  // READER. For "ärger" and "ÄRGER" both say unequal, as NOCASE folds no letter outside ASCII.
  const Equal equals[] = {{"Zeller", "ZELLER", 1, 0},
                          {"ärger", "ÄRGER", 0, 0},
                          {"Ärger", "Ärger", 1, 1},
                          {"Straße", "Strasse", 0, 0}};
  for (const Equal& e : equals) {
    SCOPED_TRACE(std::string(e.a) + " = " + e.b);
    EXPECT_EQ(Scalar(connection_, "SELECT ? = ? COLLATE NOCASE", e.a, e.b).LongValue(), e.nocase);
    EXPECT_EQ(Scalar(connection_, "SELECT ? = ? COLLATE READER", e.a, e.b).LongValue(), e.reader);
  }
  connection_.Execute("INSERT INTO Names (Name) VALUES ('äRGER')");  // another text than Ärger to NOCASE
  // The UNIQUE index follows the declared NOCASE, to which this is the "Zeller" already stored;
  // under READER the two would have been different names.
  EXPECT_THROW(connection_.Execute("INSERT INTO Names (Name) VALUES ('ZELLER')"), vb::RuntimeError);
}

// The READER collation and db::ReaderOrder (what code that sorts names itself uses) are one order:
// over every character of Latin-1 and Latin Extended-A and B (each alone, and inside a name) a
// statement sorts them as the code does, the order is the same both ways round and holds equal
// only the same text, so that two pages never break a tie apart ("Strauß, Sepp" before "Strauss,
// Sven" on every page).
TEST_F(FunctionsTest, ReaderCollationAndReaderOrderAreOneOrder) {
  // Encodes one or two bytes, which is enough below 0x800; the loop below stops before 0x250. For
  // é, 0xE9, the first byte is 0xC0 | 3 = 0xC3 and the second 0x80 | 0x29 = 0xA9.
  const auto utf8 = [](char32_t c) {
    std::string text;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
  };
  // All the texts must differ. A duplicate would compare as 0 with its neighbour and count as a
  // mismatch below, since the check there allows no ties.
  std::vector<std::string> texts = {"Strauss, Sven", "Strauß, Sepp", "strauss, sven"};
  for (char32_t c = 0x20; c < 0x250; ++c) {
    texts.push_back(utf8(c));
    texts.push_back("M" + utf8(c) + "ller");
  }
  connection_.Execute("CREATE TABLE Texts (Text TEXT COLLATE NOCASE)");
  for (const std::string& text : texts) connection_.Execute("INSERT INTO Texts (Text) VALUES (?)", text);
  std::vector<std::string> by_statement;
  for (db::Recordset rows = connection_.Execute("SELECT Text FROM Texts ORDER BY Text COLLATE READER"); !rows.Eof();
       rows.MoveNext())
    by_statement.push_back(rows.Field(0).ToText());
  std::vector<std::string> by_code = texts;
  // std::sort keeps no order between equal elements, so the two lists can be compared directly
  // only because READER leaves no two different texts equal.
  std::sort(by_code.begin(), by_code.end(),
            [](const std::string& a, const std::string& b) { return db::ReaderOrder(a, b) < 0; });
  EXPECT_EQ(by_statement, by_code);
  int mismatches = 0;
  for (std::size_t i = 0; i + 1 < by_code.size(); ++i) {
    const std::string &x = by_code[i], &y = by_code[i + 1];
    // The results have to be exactly -1 and 1, not just negative and positive. Asking both ways
    // round catches an order that contradicts itself for a pair.
    if (db::ReaderOrder(x, y) != -1 || db::ReaderOrder(y, x) != 1) {
      // At most nine pairs are printed; the count goes on, and the expectation after the loop
      // reports the total.
      if (++mismatches < 10) ADD_FAILURE() << x << " / " << y;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(db::ReaderOrder("Müller", "Müller"), 0);
  EXPECT_LT(db::ReaderOrder("Strauß, Sepp", "Strauss, Sven"), 0);
}

TEST_F(FunctionsTest, BeginsWithLetterFilesNamesUnderTheirBaseLetter) {
  connection_.Execute("CREATE TABLE Names (Name TEXT COLLATE NOCASE)");
  for (const char* name : {"Adams", "Ärger", "àlvarez", "Bauer", "Œuvray", "Øberg", "Olsen", "Zeller"})
    connection_.Execute("INSERT INTO Names (Name) VALUES (?)", name);
  // For this row BeginsWithLetter gives Null, which WHERE treats as not true, so it appears under
  // no letter.
  connection_.Execute("INSERT INTO Names (Name) VALUES (NULL)");
  const char* const filed =
      "SELECT group_concat(Name, '|') FROM (SELECT Name FROM Names WHERE BeginsWithLetter(Name, ?) ORDER BY Name "
      "COLLATE READER)";
  EXPECT_EQ(Scalar(connection_, filed, "A").ToText(), "Adams|àlvarez|Ärger");
  EXPECT_EQ(Scalar(connection_, filed, "a").ToText(), "Adams|àlvarez|Ärger");
  // Ø and Œ are filed under O and sorted among the O names by what follows, not behind them.
  EXPECT_EQ(Scalar(connection_, filed, "O").ToText(), "Øberg|Œuvray|Olsen");
  // group_concat over no rows is Null and not an empty text, so Null here means that no name was
  // filed under Q.
  EXPECT_TRUE(Scalar(connection_, filed, "Q").IsNull());
  EXPECT_TRUE(Scalar(connection_, "SELECT BeginsWithLetter(NULL, 'A')").IsNull());
  EXPECT_TRUE(Scalar(connection_, "SELECT BeginsWithLetter('A', NULL)").IsNull());
}

TEST_F(FunctionsTest, LikeKeepsItsPatternPerStatementRun) {
  // One pattern over many rows, then the same statement with other patterns and escapes.
  connection_.Execute("CREATE TABLE Names (Name TEXT COLLATE NOCASE)");
  for (const char* name : {"Keller", "kÉller", "Brunner", "50%", "500", ""}) {
    connection_.Execute("INSERT INTO Names (Name) VALUES (?)", name);
  }
  connection_.Execute("INSERT INTO Names (Name) VALUES (NULL)");
  const char* const count = "SELECT count(*) FROM Names WHERE Name LIKE ?";
  // The same statement text runs with a new pattern each time, so anything kept from a pattern for
  // the rows of one run must not reach the next. "%ller" finds "Keller" and "kÉller".
  EXPECT_EQ(vb::CLng(Scalar(connection_, count, "%ller")), 2);
  EXPECT_EQ(vb::CLng(Scalar(connection_, count, "K_LLER")), 2);
  // Six of the seven rows match: the empty text counts, the Null does not.
  EXPECT_EQ(vb::CLng(Scalar(connection_, count, "%")), 6);
  EXPECT_EQ(vb::CLng(Scalar(connection_, count, "%é%")), 1);
  const char* const escaped = "SELECT count(*) FROM Names WHERE Name LIKE ? ESCAPE ?";
  // With "!" as the escape, the pattern means the text "50%" and finds one row. With "#" the "!"
  // is an ordinary character that no stored text contains, so the count is 0.
  EXPECT_EQ(vb::CLng(Scalar(connection_, escaped, "50!%", "!")), 1);
  EXPECT_EQ(vb::CLng(Scalar(connection_, escaped, "50!%", "#")), 0);
}

TEST_F(FunctionsTest, LikeAnyIsTheOrOfLikes) {
  // Rows of three texts (Null, numbers, accents, wildcards), each pattern compared with the OR of
  // the three LIKEs as SQLite evaluates it, Nulls included.
  connection_.Execute("CREATE TABLE Rows (A TEXT COLLATE NOCASE, B TEXT, C)");
  connection_.Execute(
      "INSERT INTO Rows VALUES ('Keller', NULL, 3012), (NULL, NULL, NULL), ('', 'Zürich', NULL), "
      "('50%', 'a_b', 'x'), ('KÉLLER', 'Bern', 'BERN')");
  for (const char* pattern :
       {"%kel%", "%él%", "%", "", "%0_2", "%3012%", "50!%", "%_%", "%z_rich%", "%ern", "nothing"}) {
    SCOPED_TRACE(pattern);
    // group_concat leaves out Nulls, so coalesce turns each into "N"; otherwise a Null where the
    // other side has 0 would only shorten the list. For "%ern" the first row gives N: neither
    // "Keller" nor 3012 matches, and the Null between them leaves the OR undecided.
    const std::string ors =
        Scalar(connection_, "SELECT group_concat(coalesce(A LIKE ?1 OR B LIKE ?1 OR C LIKE ?1, 'N'), ',') FROM Rows",
               pattern)
            .ToText();
    const std::string any =
        Scalar(connection_, "SELECT group_concat(coalesce(LikeAny(?1, A, B, C), 'N'), ',') FROM Rows", pattern)
            .ToText();
    EXPECT_EQ(any, ors);
    // In a WHERE clause Null and 0 both drop the row, so this compares the use as a filter, apart
    // from the exact values above.
    EXPECT_EQ(vb::CLng(Scalar(connection_, "SELECT count(*) FROM Rows WHERE LikeAny(?, A, B, C)", pattern)),
              vb::CLng(Scalar(connection_, "SELECT count(*) FROM Rows WHERE A LIKE ?1 OR B LIKE ?1 OR C LIKE ?1",
                              pattern)));
  }
  EXPECT_TRUE(Scalar(connection_, "SELECT LikeAny(NULL, 'a')").IsNull());
  EXPECT_EQ(Scalar(connection_, "SELECT LikeAny('%1%', 'x', 12)").LongValue(), 1);
  // A pattern with no text to match is refused as an error and does not count as "no match".
  EXPECT_THROW(Scalar(connection_, "SELECT LikeAny('a')"), vb::RuntimeError);
}

// A call's value as "type:hex", or "error", on SQLite's own functions (a handle of its own) and on
// the database layer's handle; every text argument is bound as ?1, ?2, ...
std::string ValueText(sqlite3* db, const std::string& call, const std::vector<std::string>& texts) {
  // The type and the hex digits together tell apart results that look alike as text: 'abc' becomes
  // "text:616263", the same bytes as a blob "blob:616263", and Null "null:". Zero bytes and broken
  // UTF-8 survive the comparison too.
  const std::string sql = "SELECT typeof(v) || ':' || hex(v) FROM (SELECT " + call + " AS v)";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return "error";
  // SQLite numbers parameters from 1. The length is passed explicitly so that a text may hold zero
  // bytes, and SQLITE_TRANSIENT makes SQLite take its own copy.
  for (std::size_t i = 0; i < texts.size(); ++i)
    sqlite3_bind_text(statement, static_cast<int>(i) + 1, texts[i].data(), static_cast<int>(texts[i].size()),
                      SQLITE_TRANSIENT);
  // Stays "error" if the step fails, as when a function rejects its arguments at run time.
  std::string value = "error";
  // The text belongs to the statement, so it is copied into the string before the statement is
  // finalized.
  if (sqlite3_step(statement) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  return value;
}

// Builds the same SQL as the overload for the plain handle and reduces a RuntimeError to "error",
// so the two sides have to agree that a call fails but not on the message.
std::string ValueText(db::Connection& connection, const std::string& call, const std::vector<std::string>& texts) {
  const std::string sql = "SELECT typeof(v) || ':' || hex(v) FROM (SELECT " + call + " AS v)";
  try {
    const std::vector<vb::Variant> values(texts.begin(), texts.end());
    db::Recordset rs = connection.ExecuteWith(sql, values);
    return rs.Field(0).ToText();
  } catch (const vb::RuntimeError&) {
    return "error";
  }
}

// Functions are registered for one SQLite handle at a time, so a separate handle in memory still
// has the built-in versions to compare with. The object owns the handle and closes it, hence no
// copies.
class SqlitesOwn : private platform::NoCopy {
 public:
  SqlitesOwn() { sqlite3_open(":memory:", &db_); }
  ~SqlitesOwn() { sqlite3_close(db_); }
  sqlite3* Db() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(FunctionsTest, SearchFunctionsGiveSqlitesResults) {
  const SqlitesOwn own;
  // Texts, blobs, numbers, Null, characters of several bytes, bytes that are no UTF-8, zero bytes.
  const char* const calls[] = {
      "replace('aaaa', 'aa', 'b')",
      "replace('abc', '', 'x')",
      "replace('abc', 'b', '')",
      "replace('abc', NULL, 'x')",
      "replace(NULL, 'a', 'b')",
      "replace('abc', 'b', NULL)",
      "replace('héé', 'é', 'e')",
      "replace(x'00610062', 'a', 'c')",
      "replace('abc', char(0) || 'b', 'x')",
      "replace(123123, 2, 9.5)",
      "replace('aXbX', 'X', 'YYYY')",
      "replace(x'c3a9', x'a9', 'z')",
      "replace(x'', 'a', 'b')",
      "replace('abc', 'abcd', 'x')",
      "replace('abcabc', 'abc', 'abcabc')",
      "trim('xxhixx', 'x')",
      "ltrim('xyxhix', 'xy')",
      "rtrim('hi  ', ' ')",
      "trim('ééaéé', 'é')",
      "trim('héh', 'hé')",
      "trim('abc', '')",
      "trim(NULL, 'a')",
      "trim('a', NULL)",
      "trim(12321, 1)",
      "ltrim(x'c3a9a961c3a9a9', x'a9c3a9')",
      "rtrim(x'c3a9a961c3a9a9', x'a9c3a9')",
      "rtrim(x'c3a9a961c3a9a9', x'c3a9a9a9')",
      "trim(x'c361c3', x'c3')",
      "trim('abc', char(0) || 'a')",
      "trim('aaa', 'a')",
      "rtrim(x'61a9a9a9', x'a9')",
      "trim(x'000100', 'a')",
      "ltrim('éa', x'c3')",
      "'abc' GLOB 'a*'",
      "'abc' GLOB '*c'",
      "'abc' GLOB 'a?c'",
      "'ABC' GLOB 'a*'",
      "'a-c' GLOB '*[-]*'",
      "'b' GLOB '[a-c]'",
      "'b' GLOB '[^a-c]'",
      "']' GLOB '[]]'",
      "']' GLOB '[^]]'",
      "'-' GLOB '[a-]'",
      "'x' GLOB '[a-c-x]'",
      "'-' GLOB '[a-c-x]'",
      "'d' GLOB '[a-c-x]'",
      "'é' GLOB '?'",
      "'é' GLOB '[é]'",
      "'éa' GLOB '[à-ê]a'",
      "'abc' GLOB '[abc'",
      "'abc' GLOB 'ab['",
      "'' GLOB '*'",
      "'' GLOB '?'",
      "'a' GLOB ''",
      "'a*b' GLOB 'a[*]b'",
      "'a?' GLOB '*[?]'",
      "12 GLOB '1*'",
      "NULL GLOB '*'",
      "'a' GLOB NULL",
      "x'c3a9a9' GLOB '?'",
      "x'c3a9a9' GLOB '?' || '?'",
      "('a' || char(0) || 'b') GLOB 'a'",
      "x'ff' GLOB '?'",
      "x'80' GLOB '?'",
      "'abcabd' GLOB '*ab?'",
      "'mississippi' GLOB '*ss*ss*'",
      "'a' GLOB '[]'",
      "'[' GLOB '[[]'",
      "'b' GLOB '[^]a]'",
      "'a' GLOB '[^]a]'",
      "'ab' GLOB '*?*?*'",
      "'a' GLOB '*?*?*'",
      "'a' GLOB '**'",
      "'x[' GLOB '*['",
      "x'c3' GLOB '?'",
      "'é' GLOB x'c3a9'",
      "glob(printf('%.*c', 50001, '*'), 'a')",
      "glob(printf('%.*c', 50000, '*'), 'a')",
  };
  // The expected value is never written down: the plain handle supplies it for each call. For
  // replace('aaaa', 'aa', 'b') both must give "text:6262", two replacements that do not overlap.
  // The last two calls use patterns of 50001 and 50000 bytes, either side of SQLite's default
  // limit for a GLOB pattern.
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    EXPECT_EQ(ValueText(connection_, call, {}), ValueText(own.Db(), call, {}));
  }
  // Short texts, patterns and sets drawn from a few characters that every rule above meets.
  const std::vector<std::string> pieces = {"a", "b", "*", "?", "[", "]", "^", "-", "\xC3\xA9", "\xA9", "\xC3", "ab"};
  // A fixed seed, with the draws reduced by the remainder and not by a library distribution, gives
  // the same texts on every platform, so a failure can be repeated.
  std::mt19937 draw(20261219);
  const auto text = [&] {
    std::string made;
    // Joins none to six pieces, so empty texts occur. The two bytes of é are also pieces of their
    // own: alone they are invalid UTF-8, and side by side they may form the letter again.
    for (std::size_t n = draw() % 7; n > 0; --n) made += pieces[draw() % pieces.size()];
    return made;
  };
  struct Drawn {
    const char* call;
    // How many of the three drawn texts the call has parameters for; only those are bound.
    std::size_t texts;
  };
  const Drawn drawn_calls[] = {
      {"?2 GLOB ?1", 2}, {"replace(?1, ?2, ?3)", 3}, {"trim(?1, ?2)", 2}, {"ltrim(?1, ?2)", 2}, {"rtrim(?1, ?2)", 2}};
  for (int i = 0; i < 1000; ++i) {
    const std::vector<std::string> drawn = {text(), text(), text()};
    for (const Drawn& call : drawn_calls) {
      const std::vector<std::string> texts(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(call.texts));
      SCOPED_TRACE(std::string(call.call) + " of " + drawn[0] + " | " + drawn[1] + " | " + drawn[2]);
      // Stops the test at the first difference, with the call and its three texts in the trace, as
      // one faulty rule could otherwise fail many of the 5000 comparisons.
      ASSERT_EQ(ValueText(connection_, call.call, texts), ValueText(own.Db(), call.call, texts));
    }
  }
}

}  // namespace
