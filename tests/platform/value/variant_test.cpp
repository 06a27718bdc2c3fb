// tests/platform/value/variant_test.cpp: comparison, joining and conversion of variant values.
//
// Empty as "" and 0, Null through "+" but not "&", True as -1, banker's rounding and overflow of
// CInt/CLng, Val, IsNumeric/IsDate/CDate by the regional settings (fixed per test).
#include "platform/value/variant.h"

#include <gtest/gtest.h>

#include "platform/vb/dates.h"
#include "platform/vb/regional.h"

namespace vb {
namespace {

// Tables of values with the results expected of them drive comparison, joining, rounding and
// conversion. The fixture holds the regional settings at day/month/year while a test runs, so a
// date text in a row has one reading; a test that needs other settings lays a second override over
// the fixture's. Dates are built from calendar fields through one helper, and errors are checked
// by their number together with a piece of the message, or just by being raised.
DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return FromFields({y, m, d, h, n, s}); }

// Sets the order alone; the other settings keep the defaults of Regional, so a test can change one
// more of them on the result, as the decimal comma below does.
Regional WithOrder(DateOrder order) {
  Regional r;
  r.date_order = order;
  return r;
}

class VariantTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so this override begins before the
  // test's body and ends after it. An override made inside a body is destroyed first, which keeps
  // the two nested.
  ScopedRegionalOverride regional_{WithOrder(DateOrder::kDayMonthYear)};
};

TEST_F(VariantTest, TypesOfConstructedValues) {
  EXPECT_EQ(Variant().Type(), VarType::Empty);
  EXPECT_EQ(Variant::Null().Type(), VarType::Null);
  EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
  EXPECT_EQ(Variant(std::int16_t{3}).Type(), VarType::Integer);
  EXPECT_EQ(Variant(3).Type(), VarType::Long);
  // The value decides, not the C++ type: 3LL fits 32 bits and becomes a Long, while 5000000000 is
  // past 2147483647 and becomes a Double.
  EXPECT_EQ(Variant(3LL).Type(), VarType::Long);
  EXPECT_EQ(Variant(5000000000LL).Type(), VarType::Double);
  EXPECT_EQ(Variant(2.5).Type(), VarType::Double);
  EXPECT_EQ(Variant(At(2024, 1, 1)).Type(), VarType::Date);
  EXPECT_EQ(Variant("x").Type(), VarType::String);
  EXPECT_TRUE(Variant(2.5).IsNumber());
  // A date is kept as a serial number and still does not count as a number here.
  EXPECT_FALSE(Variant(At(2024, 1, 1)).IsNumber());
}

TEST_F(VariantTest, EmptyEqualsEmptyTextAndZero) {
  const Variant empty;
  EXPECT_TRUE(empty == Variant(""));
  EXPECT_TRUE(empty == Variant(0));
  EXPECT_TRUE(empty == Variant(0.0));
  EXPECT_TRUE(empty == Variant(false));
  EXPECT_TRUE(empty == Variant());
  // Empty takes the kind of the other side, so it equals both "" and 0 while the text "0" differs
  // from it. Equality through Empty therefore cannot be chained.
  EXPECT_FALSE(empty == Variant("0"));
  EXPECT_FALSE(empty == Variant(1));
  // Beside a text Empty sorts as "", before "a"; beside a number it sorts as 0, after -1. Hence -1
  // both times, with Empty on opposite sides.
  EXPECT_EQ(Compare(empty, Variant("a")), -1);
  EXPECT_EQ(Compare(Variant(-1), empty), -1);
  EXPECT_EQ(empty.ToText(), "");
  EXPECT_EQ(CStr(empty), "");
  EXPECT_EQ(CLng(empty), 0);
  EXPECT_DOUBLE_EQ(CDbl(empty), 0.0);
}

TEST_F(VariantTest, NullPropagatesThroughAddNotConcat) {
  const Variant null = Variant::Null();
  EXPECT_TRUE(Add(null, Variant(1)).IsNull());
  EXPECT_TRUE(Add(Variant("a"), null).IsNull());
  EXPECT_TRUE(Add(null, Variant()).IsNull());
  EXPECT_EQ(Concat(null, Variant("a")).TextValue(), "a");
  EXPECT_EQ(Concat(Variant(1), null).TextValue(), "1");
  EXPECT_TRUE(Concat(null, null).IsNull());
  // The operator answers false where Compare, in the list below, raises the error for Null. Code
  // that may meet Null gets a different outcome from the two.
  EXPECT_FALSE(null == null);
  EXPECT_FALSE(null == Variant(""));
  EXPECT_EQ(null.ToText(), "");
  EXPECT_TRUE(IsNull(null));
  EXPECT_FALSE(IsNull(Variant()));
  EXPECT_TRUE(IsEmpty(Variant()));
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // lambdas would have different types and could not share one initializer list.
  for (auto call : {+[] { CStr(Variant::Null()); }, +[] { CInt(Variant::Null()); }, +[] { CDbl(Variant::Null()); },
                    +[] { CDate(Variant::Null()); }, +[] { Compare(Variant::Null(), Variant(1)); }}) {
    try {
      call();
      // Records the failure and goes on, so the remaining calls are still tried; FAIL would leave
      // the test here.
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrInvalidUseOfNull);
      EXPECT_NE(std::string(e.what()).find("Invalid use of Null"), std::string::npos);
    }
  }
}

TEST_F(VariantTest, TrueIsMinusOne) {
  EXPECT_DOUBLE_EQ(CDbl(Variant(true)), -1.0);
  EXPECT_EQ(CInt(Variant(true)), -1);
  EXPECT_EQ(CLng(Variant(false)), 0);
  EXPECT_TRUE(Variant(true) == Variant(-1));
  EXPECT_TRUE(Variant(true) == Variant("-1"));
  // True adds as -1, and the result type follows the wider operand: with an Integer 1 it is the
  // Integer 0, with another True the Integer -2, with a Long 1 the Long 0.
  EXPECT_EQ(Add(Variant(true), Variant(std::int16_t{1})).Type(), VarType::Integer);
  EXPECT_EQ(Add(Variant(true), Variant(std::int16_t{1})).IntegerValue(), 0);
  EXPECT_EQ(Add(Variant(true), Variant(true)).IntegerValue(), -2);
  EXPECT_EQ(Add(Variant(true), Variant(1)).LongValue(), 0);
  EXPECT_EQ(Variant(true).ToText(), "True");
  EXPECT_EQ(Concat(Variant("x"), Variant(false)).TextValue(), "xFalse");
}

TEST_F(VariantTest, CompareByKind) {
  struct Row {
    Variant a;
    Variant b;
    CompareMode mode;
    int expected;
  };
  // The date rows lean on the fixture's day-first order: "5/3/2024" is 5 March and equals the
  // date, and 45356 is the serial of that same day. In binary mode "a" follows "A" because its
  // byte is larger; in text mode they are equal.
  const Row rows[] = {
      {Variant(1), Variant(2.5), CompareMode::kBinary, -1},
      {Variant("10"), Variant(9), CompareMode::kBinary, 1},  // a numeric text compares numerically
      {Variant(" 10 "), Variant(10), CompareMode::kBinary, 0},
      {Variant("abc"), Variant(1), CompareMode::kBinary, 1},    // otherwise as texts
      {Variant("10"), Variant("9"), CompareMode::kBinary, -1},  // two texts compare as texts
      {Variant("a"), Variant("A"), CompareMode::kBinary, 1},
      {Variant("a"), Variant("A"), CompareMode::kText, 0},
      {Variant("ä"), Variant("Ä"), CompareMode::kText, 0},
      {Variant(At(2024, 3, 5)), Variant("5/3/2024"), CompareMode::kBinary, 0},
      {Variant(At(2024, 3, 5)), Variant("6/3/2024"), CompareMode::kBinary, -1},
      {Variant(At(2024, 3, 5)), Variant(45356), CompareMode::kBinary, 0},
      {Variant(std::int16_t{7}), Variant(7.0), CompareMode::kBinary, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Compare(row.a, row.b, row.mode), row.expected) << row.a.ToText() << " vs " << row.b.ToText();
    // Swapping the operands must flip the sign, so a conversion done for the left side alone would
    // show up here. Rows expecting 0 stay 0.
    EXPECT_EQ(Compare(row.b, row.a, row.mode), -row.expected) << row.b.ToText() << " vs " << row.a.ToText();
  }
}

TEST_F(VariantTest, AddPicksTheResultType) {
  EXPECT_EQ(Add(Variant(), Variant()).Type(), VarType::Integer);
  // A sum that leaves its type moves to a wider one instead of raising: 32767 + 1 gives the Long
  // 32768, and 2147483647 + 1 gives a Double.
  EXPECT_EQ(Add(Variant(std::int16_t{32767}), Variant(std::int16_t{1})).Type(), VarType::Long);
  EXPECT_EQ(Add(Variant(std::int16_t{32767}), Variant(std::int16_t{1})).LongValue(), 32768);
  EXPECT_EQ(Add(Variant(2147483647), Variant(1)).Type(), VarType::Double);
  // A number beside a numeric text adds as a Double even when both are whole. Two texts are
  // joined, "1" and "2" giving "12", and a text that is no number beside a number raises.
  EXPECT_EQ(Add(Variant(1), Variant("2")).Type(), VarType::Double);
  EXPECT_DOUBLE_EQ(Add(Variant(1), Variant("2.5")).DoubleValue(), 3.5);
  EXPECT_EQ(Add(Variant("1"), Variant("2")).TextValue(), "12");
  EXPECT_EQ(Add(Variant("a"), Variant()).TextValue(), "a");
  EXPECT_EQ(Add(Variant(At(2024, 3, 5)), Variant(1)).DateValue(), At(2024, 3, 6));
  EXPECT_THROW(Add(Variant(1), Variant("x")), RuntimeError);
}

TEST_F(VariantTest, ToTextOfNumbersAndDates) {
  struct Row {
    Variant value;
    const char* text;
  };
  // 1/3 stops at 15 significant digits and 1E+20 turns to exponent form. A date at midnight loses
  // its time part, and a time on day zero loses its date part, so the text alone does not tell
  // which fields were dropped.
  const Row rows[] = {
      {Variant(42), "42"},
      {Variant(-7), "-7"},
      {Variant(std::int16_t{-32768}), "-32768"},
      {Variant(2.5), "2.5"},
      {Variant(100.0), "100"},
      {Variant(1.0 / 3), "0.333333333333333"},
      {Variant(1e20), "1E+20"},
      {Variant(At(2024, 3, 5, 9, 5)), "5/3/2024 09:05:00"},
      {Variant(At(2024, 3, 5)), "5/3/2024"},
      {Variant(TimeSerial(9, 5, 0)), "09:05:00"},
      {Variant("text"), "text"},
  };
  for (const Row& row : rows) EXPECT_EQ(CStr(row.value), row.text);
  Regional comma = WithOrder(DateOrder::kMonthDayYear);
  comma.decimal_separator = ",";
  // Lies over the fixture's override until the test ends. With a decimal comma set, CDbl reads
  // both "2,5" and "2.5", and the same March date now prints its month first.
  ScopedRegionalOverride scoped(comma);
  EXPECT_EQ(CStr(Variant(2.5)), "2,5");
  EXPECT_DOUBLE_EQ(CDbl(Variant("2,5")), 2.5);
  EXPECT_DOUBLE_EQ(CDbl(Variant("2.5")), 2.5);
  EXPECT_EQ(CStr(Variant(At(2024, 3, 5, 9, 5))), "3/5/2024 09:05:00");
}

TEST_F(VariantTest, WholeNumbersRoundHalfToEven) {
  struct Row {
    Variant value;
    int expected;
  };
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 is no tie and gives
  // 3. At the lower edge -32768.5 rounds to the even -32768 and so still fits an Integer.
  const Row rows[] = {
      {Variant(2.5), 2},
      {Variant(3.5), 4},
      {Variant(-2.5), -2},
      {Variant(-3.5), -4},
      {Variant(0.5), 0},
      {Variant(1.5), 2},
      {Variant(2.4999), 2},
      {Variant(2.5001), 3},
      {Variant("2.5"), 2},
      {Variant(" 7 "), 7},
      {Variant(32767.4), 32767},
      {Variant(-32768.5), -32768},
      {Variant(std::int16_t{5}), 5},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CInt(row.value), row.expected) << row.value.ToText();
    // The expected values all fit 16 bits, so both conversions must agree on them; the edges of
    // the 32-bit range follow separately.
    EXPECT_EQ(CLng(row.value), row.expected) << row.value.ToText();
  }
  EXPECT_EQ(CLng(Variant(2147483647.4)), 2147483647);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied to it.
  EXPECT_EQ(CLng(Variant(-2147483648.5)), -2147483647 - 1);
  EXPECT_EQ(CLng(Variant(100000)), 100000);
}

TEST_F(VariantTest, OverflowAndMismatchRaise) {
  struct Row {
    Variant value;
    bool long_conversion;
    int number;
    const char* message;
  };
  // The range is checked on the rounded value. 32767.5 ties to the even 32768 and overflows, and
  // -32768.51 is past the tie, rounds to -32769 and overflows too.
  const Row rows[] = {
      {Variant(32767.5), false, kErrOverflow, "Overflow in CInt"},
      {Variant(-32768.51), false, kErrOverflow, "Overflow in CInt"},
      {Variant(40000), false, kErrOverflow, "Overflow in CInt: 40000"},
      {Variant(2147483647.5), true, kErrOverflow, "Overflow in CLng"},
      {Variant(1e300), true, kErrOverflow, "Overflow in CLng"},
      {Variant("12abc"), false, kErrTypeMismatch, "Type mismatch in CInt: \"12abc\" is not a number"},
      {Variant(""), true, kErrTypeMismatch, "Type mismatch in CLng: \"\" is not a number"},
  };
  for (const Row& row : rows) {
    try {
      if (row.long_conversion) CLng(row.value);
      else CInt(row.value);
      ADD_FAILURE() << "no error for " << row.value.ToText();
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), row.number);
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
    }
  }
  // The comma is refused under the fixture's settings, though the same form is read once the
  // decimal separator is a comma.
  EXPECT_THROW(CDbl(Variant("1,5")), RuntimeError);
  EXPECT_THROW(CBool(Variant("maybe")), RuntimeError);
}

TEST_F(VariantTest, ValReadsTheLeadingNumber) {
  struct Row {
    const char* text;
    double expected;
  };
  // Val skips blanks even between digits, so "1615 198th Street" gives 1615198. It stops at the
  // first character that cannot continue the number: the second point of "1.2.3", the comma of
  // "2,5". An exponent without digits is dropped, and a text with no leading number gives 0
  // instead of an error.
  const Row rows[] = {
      {"12abc", 12},
      {"  12 ", 12},
      {"1 2 3", 123},
      {"\t7", 7},
      {"-3.5e2x", -350},
      {"abc", 0},
      {"", 0},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {" - 4", -4},
      {"12e", 12},
      {"12e+", 12},
      {"1615 198th Street", 1615198},
      {"&H10", 0},
      {"+8", 8},
      {"0042", 42},
      {"2,5", 2},
  };
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(Val(row.text), row.expected) << "\"" << row.text << "\"";
}

TEST_F(VariantTest, IsNumericCases) {
  struct Row {
    Variant value;
    bool numeric;
  };
  // Unlike Val, the whole text must be a number: blanks around it pass, a blank inside or a letter
  // after it does not, and "." lacks a digit. Empty counts as numeric although the text "" does
  // not.
  const Row rows[] = {
      {Variant("12"), true},
      {Variant(" 12 "), true},
      {Variant("1.5"), true},
      {Variant("-1e3"), true},
      {Variant("1."), true},
      {Variant("+.5"), true},
      {Variant(""), false},
      {Variant("abc"), false},
      {Variant("1a"), false},
      {Variant("."), false},
      {Variant("1e"), false},
      {Variant("1 2"), false},
      {Variant(), true},
      {Variant::Null(), false},
      {Variant(true), true},
      {Variant(3.5), true},
      {Variant(At(2024, 1, 1)), false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsNumeric(row.value), row.numeric) << "\"" << row.value.ToText() << "\"";
}

TEST_F(VariantTest, IsDateAndCDateByRegionalOrder) {
  struct Row {
    Variant value;
    bool date;
  };
  // "31/2/2024" names a day that does not exist, and "13/13/2024" has no month in either order. A
  // bare time passes, and so does a text with the year first.
  const Row rows[] = {
      {Variant("5/3/2024"), true},
      {Variant("5/3/2024 9:5:00 "), true},
      {Variant("31/2/2024"), false},
      {Variant("hello"), false},
      {Variant("9:05"), true},
      {Variant("2024-03-05"), true},
      {Variant(""), false},
      {Variant("13/13/2024"), false},
      {Variant(At(2024, 1, 1)), true},
      {Variant(45356), false},
      {Variant(), false},
      {Variant::Null(), false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsDate(row.value), row.date) << "\"" << row.value.ToText() << "\"";

  EXPECT_EQ(CDate(Variant("5/3/2024 9:5:00 ")), At(2024, 3, 5, 9, 5));
  // CDate accepts more than IsDate admits: the number 45356 and Empty are both refused above, yet
  // convert here to 5 March 2024 and to day zero.
  EXPECT_EQ(CDate(Variant(45356)), At(2024, 3, 5));
  EXPECT_EQ(CDate(Variant()), DateTime{0});
  {
    ScopedRegionalOverride mdy(WithOrder(DateOrder::kMonthDayYear));
    EXPECT_EQ(CDate(Variant("5/3/2024 9:5:00 ")), At(2024, 5, 3, 9, 5));
    // Under month-first order the text has month 31; it is refused rather than read the other way
    // round.
    EXPECT_FALSE(IsDate(Variant("31/12/2024")));
  }
  try {
    CDate(Variant("next tuesday"));
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrTypeMismatch);
    EXPECT_STREQ(e.what(), "Type mismatch in CDate: \"next tuesday\" is not a date");
  }
  // A serial of 1e9 days lies far past the end of the year 9999, the last day being 2958465.
  EXPECT_THROW(CDate(Variant(1e9)), RuntimeError);
}

TEST_F(VariantTest, CBoolCases) {
  EXPECT_TRUE(CBool(Variant("True")));
  EXPECT_TRUE(CBool(Variant(" true ")));
  EXPECT_FALSE(CBool(Variant("FALSE")));
  EXPECT_TRUE(CBool(Variant("-1")));
  EXPECT_FALSE(CBool(Variant("0")));
  // A fraction is true without being rounded to a whole number first; rounding would turn 0.1 into
  // 0.
  EXPECT_TRUE(CBool(Variant(0.1)));
  EXPECT_FALSE(CBool(Variant()));
}

}  // namespace
}  // namespace vb
