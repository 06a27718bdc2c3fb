// src/settings/refused_field.h: what a settings store says of a field whose value it refused.
//
// A store that refuses a post names the field by its form's label; for a number it adds the
// numbers the pages can show there. Layer: settings subsystem (Pelko).
#pragma once

#include <string>

#include "frame/setting_forms.h"

namespace pelko::settings {

// " (1–7)": the range after a number field's label, in digits every language reads.
std::string RangeText(const SettingRange& range);

}  // namespace pelko::settings
