// src/settings/change_lines.cpp: change lines and check boxes of the settings stores.
#include "settings/change_lines.h"

#include <cmath>
#include <cstdio>

#include "frame/frame.h"
#include "mail/notification_point.h"

namespace pelko::settings {
namespace {

// Turns a settings row's values from before and after a write into change text: ChangeLines pairs
// them by position, and ChangeText formats both sides of each pair that differs.
bool IsNumber(const vb::Variant& value) {
  const vb::VarType type = value.Type();
  return type == vb::VarType::Integer || type == vb::VarType::Long || type == vb::VarType::Double;
}

// Needs IsNumber to hold first, as other types would be read as Double.
double NumberOf(const vb::Variant& value) {
  switch (value.Type()) {
    case vb::VarType::Integer: return value.IntegerValue();
    case vb::VarType::Long: return value.LongValue();
    default: return value.DoubleValue();
  }
}

}  // namespace

bool CheckBoxOn(std::string_view name) { return Frame::RequestValue(name).ToText() == "On"; }

std::string ChangeText(const vb::Variant& value) {
  if (value.Type() == vb::VarType::Boolean) return value.BoolValue() ? "True" : "False";
  if (!IsNumber(value)) return value.ToText();
  const double number = NumberOf(value);
  // Whole numbers print without a fraction, 12.0 as "12"; the bound keeps the cast within long
  // long.
  if (std::floor(number) == number && std::fabs(number) < 1e15) return std::to_string(static_cast<long long>(number));
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", number);
  return text;
}

std::string ChangeLines(std::span<const vb::Variant> before, std::span<const vb::Variant> after) {
  std::string lines;
  // Stops at the shorter list, so an empty one, as ReadRow gives for a missing row, yields no
  // lines.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (!mail::ChangedValue(before[i], after[i])) continue;
    lines += ChangeText(before[i]) + " -> " + ChangeText(after[i]) + "\n";
  }
  return lines;
}

}  // namespace pelko::settings
