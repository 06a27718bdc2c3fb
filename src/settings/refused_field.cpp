// src/settings/refused_field.cpp: the range text of a refused number field.
#include "settings/refused_field.h"

namespace pelko::settings {

std::string RangeText(const SettingRange& range) {
  return " (" + std::to_string(range.least) + "\u2013" + std::to_string(range.most) + ")";
}

}  // namespace pelko::settings
