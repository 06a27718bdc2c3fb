// src/settings/change_lines.h: the change list of the settings stores and their check boxes.
//
// A settings store keeps a row's values before it writes them and lists, after the write, one
// line "<old> -> <new>" per value that differs, in a fixed order. Values are written in one fixed
// form whatever the server's regional settings: yes/no as "True"/"False", numbers with a decimal
// point. Layer: settings subsystem (Pelko).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace pelko::settings {

// A check box of the settings forms is on only when it posts exactly "On".
bool CheckBoxOn(std::string_view name);

// A stored value as a change list writes it: texts as stored, yes/no "True"/"False", numbers in
// their shortest form with a decimal point.
std::string ChangeText(const vb::Variant& value);

// One line per position whose value changed (mail::ChangedValue: texts case-sensitive, yes/no and
// numbers by value, a field filled in where it held no value, or emptied), each ended by a line
// feed.
std::string ChangeLines(std::span<const vb::Variant> before, std::span<const vb::Variant> after);

}  // namespace pelko::settings
