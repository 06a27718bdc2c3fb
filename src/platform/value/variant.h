// src/platform/value/variant.h: the variant value that page code computes with.
//
// A Variant holds Empty, Null, Boolean, Integer (16-bit), Long (32-bit), Double, Date or String,
// with the comparison, concatenation and conversion rules of the page run time the system was
// written against: an absent request/session value is Empty, which equals "" in a text comparison
// and 0 in a numeric one; Null propagates through "+" joins; True is -1 in a numeric context.
// Layer: platform (Tessel). Conversions that fail raise vb::RuntimeError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/value/runtime_error.h"

namespace vb {

// A date/time: days since 30 December 1899, the time of day as the fraction.
struct DateTime {
  double serial = 0.0;
  friend bool operator==(DateTime, DateTime) = default;
};

// The enumerators keep the names of the old run time's variant types, not the kName spelling.
enum class VarType { Empty, Null, Boolean, Integer, Long, Double, Date, String };

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool value) : value_(value) {}
  Variant(std::int16_t value) : value_(value) {}
  Variant(int value) : value_(static_cast<std::int32_t>(value)) {}
  Variant(long value);       // Long when it fits 32 bits, else Double
  Variant(long long value);  // Long when it fits 32 bits, else Double
  Variant(double value) : value_(value) {}
  Variant(DateTime value) : value_(value) {}
  Variant(const char* text) : value_(std::string(text)) {}
  Variant(std::string text) : value_(std::move(text)) {}
  Variant(std::string_view text) : value_(std::string(text)) {}

  static Variant Null();

  VarType Type() const {  // inline: asked of nearly every value the pages touch
    switch (value_.index()) {
      case 0: return VarType::Empty;
      case 1: return VarType::Null;
      case 2: return VarType::Boolean;
      case 3: return VarType::Integer;
      case 4: return VarType::Long;
      case 5: return VarType::Double;
      case 6: return VarType::Date;
      default: return VarType::String;
    }
  }
  bool IsEmpty() const { return Type() == VarType::Empty; }
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsText() const { return Type() == VarType::String; }
  bool IsNumber() const;  // Boolean, Integer, Long or Double

  // The stored alternatives, for code that already tested Type().
  bool BoolValue() const { return std::get<bool>(value_); }
  std::int16_t IntegerValue() const { return std::get<std::int16_t>(value_); }
  std::int32_t LongValue() const { return std::get<std::int32_t>(value_); }
  double DoubleValue() const { return std::get<double>(value_); }
  DateTime DateValue() const { return std::get<DateTime>(value_); }
  const std::string& TextValue() const { return std::get<std::string>(value_); }

  // The text form as the run time writes it (CStr), except that Null and Empty give "".
  // Use vb::CStr where Null must raise "Invalid use of Null".
  std::string ToText() const;

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) = default;
  };
  explicit Variant(NullTag tag) : value_(tag) {}
  std::variant<std::monostate, NullTag, bool, std::int16_t, std::int32_t, double, DateTime, std::string> value_;
};

// The run time's "=" and friends. Compare returns -1, 0 or 1, or raises for Null (callers that
// may see Null test IsNull first, as the page code does). Text against number compares as the
// run time does: a numeric text against a number compares numerically, otherwise as texts.
enum class CompareMode { kBinary, kText };
int Compare(const Variant& a, const Variant& b, CompareMode mode = CompareMode::kBinary);

// "=" with Null giving false (the page code's If a = b Then never runs for Null).
bool operator==(const Variant& a, const Variant& b);

// "&": texts joined, Null and Empty as "".
Variant Concat(const Variant& a, const Variant& b);
// "+": numeric addition, or texts joined when both are texts; Null when either is Null.
Variant Add(const Variant& a, const Variant& b);

// Conversions (each raises vb::RuntimeError on a value it cannot convert).
std::string CStr(const Variant& v);   // Null raises "Invalid use of Null"
std::int16_t CInt(const Variant& v);  // banker's rounding; overflow raises
std::int32_t CLng(const Variant& v);  // banker's rounding; overflow raises
double CDbl(const Variant& v);
bool CBool(const Variant& v);      // numbers: non-zero; texts "True"/"False" or numeric
DateTime CDate(const Variant& v);  // texts read by the regional settings
bool IsNumeric(const Variant& v);
bool IsNull(const Variant& v);
bool IsEmpty(const Variant& v);
bool IsDate(const Variant& v);
double Val(std::string_view text);  // leading number, blanks skipped, else 0

}  // namespace vb
