// src/platform/value/variant.cpp: comparison, joining and conversion of variant values.
//
// The rules are the page run time's: Empty is "" or 0 by context, Null propagates through "+"
// and raises where a value is needed, True is -1, whole-number conversions round half to even.
// Texts are read as numbers by the regional decimal separator (or "."), as dates by the regional
// date order. Layer: platform (Tessel).
#include "platform/value/variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace vb {
namespace {

// Compares, adds, joins and converts Variant values. Compare, Add and the raising conversions
// settle Null before anything else, because NumberOf would quietly turn it into 0. After that the
// path splits on text: a text is read whole by ParseNumber or ReadDate, while other kinds give
// their number through NumberOf. CInt and CLng share RoundedWhole and differ only in the range
// they accept. Val stands apart with a scanner of its own, which takes a leading number and
// ignores what follows it.
[[noreturn]] void RaiseNull(std::string_view function) {
  throw RuntimeError(kErrInvalidUseOfNull, "Invalid use of Null in " + std::string(function));
}

[[noreturn]] void RaiseMismatch(const Variant& v, std::string_view function, std::string_view wanted) {
  std::string shown = v.IsText() ? "\"" + v.TextValue() + "\"" : v.ToText();
  // The shown value, quotes included, is kept to 80 bytes: 77 of its own and three dots.
  if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
  throw RuntimeError(kErrTypeMismatch,
                     "Type mismatch in " + std::string(function) + ": " + shown + " is not " + std::string(wanted));
}

[[noreturn]] void RaiseOverflow(double value, std::string_view function) {
  throw RuntimeError(kErrOverflow,
                     "Overflow in " + std::string(function) + ": " + FormatNumber(value) + " is out of range");
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A text read as a number: blanks around, a sign, digits with one decimal separator (the
// regional one or "."), an exponent. Nothing when it is not a number.
std::optional<double> ParseNumber(std::string_view text) {
  // The text is copied into a plain form that strtod reads, holding only a sign, digits, one "."
  // and an exponent. Words such as "inf" and hexadecimal forms therefore never reach strtod.
  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  const std::string& decimal = CurrentRegional().decimal_separator;
  std::string plain;
  // No blank may follow the sign: "-5" is read, but "- 5" stops at the blank with no digits and
  // gives nothing.
  if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  int digits = 0;
  bool point = false;
  while (i < end) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      ++digits;
      ++i;
    } else if (!point && (c == '.' || (!decimal.empty() && text.substr(i, decimal.size()) == decimal))) {
      // Either separator is written as ".": with a regional ",", the text "1,5" becomes "1.5". A
      // second separator ends the loop and the text is then refused, so grouped digits such as
      // "1,234.5" are not a number.
      plain += '.';
      point = true;
      i += c == '.' ? 1 : decimal.size();
    } else {
      break;
    }
  }
  // Refuses an empty text, a lone sign and a lone separator, while "5." and ".5" pass with one
  // digit each.
  if (digits == 0) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    int exponent_digits = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
      plain += text[i++];
      ++exponent_digits;
    }
    // An exponent mark needs digits after it, so "1e" and "1e+" are refused here, whereas Val
    // reads them as 1.
    if (exponent_digits == 0) return std::nullopt;
  }
  // The whole text must be used up: "12abc" stops at "a" and is not a number.
  if (i != end) return std::nullopt;
  errno = 0;
  const double value = std::strtod(plain.c_str(), nullptr);
  // strtod sets ERANGE for underflow too; only a result too large for a double is refused, and a
  // tiny one is kept as it comes.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

// Halves go to the even neighbour: 2.5 has floor 2, which is even, and gives 2; 3.5 has floor 3
// and gives 4; -2.5 has floor -3 and gives -2.
double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// The numeric value of a non-text, non-Null variant.
double NumberOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean: return v.BoolValue() ? -1 : 0;
    case VarType::Integer: return v.IntegerValue();
    case VarType::Long: return v.LongValue();
    case VarType::Double: return v.DoubleValue();
    case VarType::Date: return v.DateValue().serial;
    // Null and String land here as 0, so callers must deal with both before they ask for a number.
    default: return 0;
  }
}

int CompareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

int CompareTexts(std::string_view a, std::string_view b, CompareMode mode) { return StrComp(a, b, mode); }

// A text against a value that is not a text (and not Empty).
int CompareTextWith(const std::string& text, const Variant& other, CompareMode mode, bool text_first) {
  // The result is worked out with the text on the left and negated at the end when the text was
  // the right operand. For 5 against "10", 10 against 5 gives 1, which becomes -1: 5 is less.
  int result = 0;
  if (other.Type() == VarType::Date) {
    // Against a date the text is tried only as a date, never as a plain number; if it is not one,
    // both sides are compared as texts.
    if (std::optional<DateTime> date = ReadDate(text)) {
      result = CompareNumbers(date->serial, other.DateValue().serial);
    } else {
      result = CompareTexts(text, other.ToText(), mode);
    }
  } else if (std::optional<double> number = ParseNumber(text)) {
    result = CompareNumbers(*number, NumberOf(other));
  } else {
    result = CompareTexts(text, other.ToText(), mode);
  }
  return text_first ? result : -result;
}

// The kinds whose sum Add keeps whole. Empty belongs here because it counts as 0.
bool IsWholeKind(VarType t) {
  return t == VarType::Empty || t == VarType::Boolean || t == VarType::Integer || t == VarType::Long;
}

// The number a variant takes in arithmetic; texts must read as numbers.
double ArithmeticValue(const Variant& v, std::string_view function) {
  // Null must already be ruled out by the caller, as Add does; NumberOf would count it as 0.
  if (v.IsText()) {
    std::optional<double> number = ParseNumber(v.TextValue());
    if (!number) RaiseMismatch(v, function, "a number");
    return *number;
  }
  return NumberOf(v);
}

}  // namespace

// The width of long differs between platforms, so the range test is left to the long long
// constructor.
Variant::Variant(long value) : Variant(static_cast<long long>(value)) {}

Variant::Variant(long long value) {
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
    value_ = static_cast<std::int32_t>(value);
  } else {
    // 2147483648 is one past the Long range and is stored as a Double. Whole numbers beyond 2^53
    // may lose their last digits here.
    value_ = static_cast<double>(value);
  }
}

Variant Variant::Null() { return Variant(NullTag{}); }

bool Variant::IsNumber() const {
  const VarType t = Type();
  return t == VarType::Boolean || t == VarType::Integer || t == VarType::Long || t == VarType::Double;
}

std::string Variant::ToText() const {
  switch (Type()) {
    case VarType::Empty:
    case VarType::Null: return std::string();
    case VarType::Boolean: return BoolValue() ? "True" : "False";
    case VarType::Integer: return std::to_string(IntegerValue());
    case VarType::Long: return std::to_string(LongValue());
    case VarType::Double: return FormatNumber(DoubleValue());
    case VarType::Date: return FormatGeneralDate(DateValue());
    case VarType::String: return TextValue();
  }
  return std::string();
}

int Compare(const Variant& a, const Variant& b, CompareMode mode) {
  if (a.IsNull() || b.IsNull()) RaiseNull("a comparison");
  if (a.IsEmpty() && b.IsEmpty()) return 0;
  if (a.IsText() && b.IsText()) return CompareTexts(a.TextValue(), b.TextValue(), mode);
  // Empty against a text is "", and this must be settled before CompareTextWith, which would take
  // Empty as 0 and find it equal to the text "0".
  if (a.IsEmpty() && b.IsText()) return CompareTexts("", b.TextValue(), mode);
  if (a.IsText() && b.IsEmpty()) return CompareTexts(a.TextValue(), "", mode);
  if (a.IsText()) return CompareTextWith(a.TextValue(), b, mode, true);
  if (b.IsText()) return CompareTextWith(b.TextValue(), a, mode, false);
  // No text is left at this point, so dates compare by their serial, and True, being -1, sorts
  // before False.
  return CompareNumbers(NumberOf(a), NumberOf(b));
}

bool operator==(const Variant& a, const Variant& b) {
  // Tested before Compare, which raises for Null. Two Nulls are therefore not equal either.
  if (a.IsNull() || b.IsNull()) return false;
  return Compare(a, b) == 0;
}

Variant Concat(const Variant& a, const Variant& b) {
  // Only two Nulls give Null; a single one joins as "", so Null with "a" gives "a".
  if (a.IsNull() && b.IsNull()) return Variant::Null();
  return Variant(a.ToText() + b.ToText());
}

Variant Add(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // Joins only when no number is involved: "5" + "3" gives "53" and "5" + Empty gives "5", while
  // "5" + 3 goes on to the arithmetic below and gives the Double 8.
  if (a.IsText() && (b.IsText() || b.IsEmpty())) return Variant(a.TextValue() + b.ToText());
  if (b.IsText() && a.IsEmpty()) return Variant(b.TextValue());
  const VarType ta = a.Type(), tb = b.Type();
  const double sum = ArithmeticValue(a, "+") + ArithmeticValue(b, "+");
  if (ta == VarType::Date || tb == VarType::Date) {
    // The same serial range as in CDate, lower bound included and upper bound excluded. The
    // isfinite test is needed for NaN, which would pass both comparisons.
    if (!std::isfinite(sum) || sum < -657434.0 || sum >= 2958466.0) RaiseOverflow(sum, "+");
    return Variant(DateTime{sum});
  }
  if (IsWholeKind(ta) && IsWholeKind(tb)) {
    // Both operands fit 32 bits, so their sum is exact in a double and the cast loses nothing.
    const auto whole = static_cast<long long>(sum);
    const bool wants_long = ta == VarType::Long || tb == VarType::Long;
    // Integer grows to Long when the sum needs it: 32767 + 1 gives the Long 32768. Once an operand
    // is Long the result never shrinks to Integer, and past 32 bits the constructor below turns it
    // into a Double.
    if (!wants_long && whole >= -32768 && whole <= 32767) return Variant(static_cast<std::int16_t>(whole));
    return Variant(whole);
  }
  // A Double or a numeric text makes the result a Double, even when the sum is whole.
  return Variant(sum);
}

std::string CStr(const Variant& v) {
  if (v.IsNull()) RaiseNull("CStr");
  return v.ToText();
}

double CDbl(const Variant& v) {
  if (v.IsNull()) RaiseNull("CDbl");
  if (v.IsText()) {
    std::optional<double> number = ParseNumber(v.TextValue());
    if (!number) RaiseMismatch(v, "CDbl", "a number");
    return *number;
  }
  return NumberOf(v);
}

namespace {

double RoundedWhole(const Variant& v, std::string_view function) {
  if (v.IsNull()) RaiseNull(function);
  double value = 0;
  if (v.IsText()) {
    std::optional<double> number = ParseNumber(v.TextValue());
    if (!number) RaiseMismatch(v, function, "a number");
    value = *number;
  } else {
    value = NumberOf(v);
  }
  // Rounding comes before the callers' range checks, so the limits apply to the rounded value.
  return RoundHalfEven(value);
}

}  // namespace

std::int16_t CInt(const Variant& v) {
  const double value = RoundedWhole(v, "CInt");
  // 32767.4 rounds to 32767 and passes; 32767.5 rounds to 32768 and raises. At the other end
  // -32768.5 rounds to the even -32768 and is accepted.
  if (value < -32768.0 || value > 32767.0) RaiseOverflow(value, "CInt");
  return static_cast<std::int16_t>(value);
}

std::int32_t CLng(const Variant& v) {
  const double value = RoundedWhole(v, "CLng");
  // Both limits are exact in a double, and a cast of an out-of-range value would be undefined, so
  // the check must precede it.
  if (value < -2147483648.0 || value > 2147483647.0) RaiseOverflow(value, "CLng");
  return static_cast<std::int32_t>(value);
}

bool CBool(const Variant& v) {
  if (v.IsNull()) RaiseNull("CBool");
  if (v.IsText()) {
    // The words are matched on a trimmed, lower-case copy; the number is read from the original
    // text, since ParseNumber skips outer blanks itself.
    const std::string text = LCase(Trim(v.TextValue()));
    if (text == "true") return true;
    if (text == "false") return false;
    std::optional<double> number = ParseNumber(v.TextValue());
    // An empty text is neither word nor number and raises, whereas Empty passes below as 0 and
    // gives false.
    if (!number) RaiseMismatch(v, "CBool", "True, False or a number");
    return *number != 0;
  }
  return NumberOf(v) != 0;
}

DateTime CDate(const Variant& v) {
  if (v.IsNull()) RaiseNull("CDate");
  if (v.Type() == VarType::Date) return v.DateValue();
  if (v.IsText()) {
    std::optional<DateTime> date = ReadDate(v.TextValue());
    if (!date) RaiseMismatch(v, "CDate", "a date");
    return *date;
  }
  // A number is taken as the serial itself, so Empty gives serial 0 and 1.5 gives day 1 at noon.
  const double serial = NumberOf(v);
  if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) RaiseOverflow(serial, "CDate");
  return DateTime{serial};
}

bool IsNumeric(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double: return true;
    case VarType::String: return ParseNumber(v.TextValue()).has_value();
    // Null and Date are not numeric, although CDbl turns a date into its serial.
    default: return false;
  }
}

bool IsNull(const Variant& v) { return v.IsNull(); }

bool IsEmpty(const Variant& v) { return v.IsEmpty(); }

bool IsDate(const Variant& v) {
  if (v.Type() == VarType::Date) return true;
  // Numbers are not dates here, although CDate converts those within its range.
  return v.IsText() && ReadDate(v.TextValue()).has_value();
}

double Val(std::string_view text) {
  // Blanks, tabs and line feeds are skipped wherever they stand, as the run time's Val does.
  std::string plain;
  std::size_t i = 0;
  // Run before each character is looked at, so blanks inside the number vanish: "1 2 3" gives 123.
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  auto digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  skip();
  bool point = false;
  int digits = 0;
  while (true) {
    skip();
    if (digit()) {
      plain += text[i++];
      ++digits;
    } else if (!point && i < text.size() && text[i] == '.') {
      plain += '.';
      point = true;
      ++i;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t save = i;
    // A "d" exponent mark is written as "e", the form strtod knows: "1d3" gives 1000. The exponent
    // is built apart and joined only once a digit is found, so "12e" gives 12.
    std::string exponent = "e";
    ++i;
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    int exponent_digits = 0;
    while (true) {
      skip();
      if (!digit()) break;
      exponent += text[i++];
      ++exponent_digits;
    }
    if (exponent_digits > 0) plain += exponent;
    else i = save;
  }
  const double value = std::strtod(plain.c_str(), nullptr);
  // A number too large for a double raises here, while ParseNumber reports it as not a number.
  if (std::isinf(value)) RaiseOverflow(value, "Val");
  // Turns the negative zero that "-0" yields into a plain 0.
  return value == 0 ? 0.0 : value;
}

}  // namespace vb
