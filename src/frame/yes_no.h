// src/frame/yes_no.h: the one reading of a stored yes/no value (settings, queue, calendar, mail rows).
// Layer: frame (Pelko).
#pragma once

#include "platform/value/variant.h"

namespace pelko {

// A yes/no value is yes: not Null or Empty and true as a Boolean (a yes/no column, -1, 1, "True").
inline bool IsYes(const vb::Variant& flag) { return !flag.IsNull() && !flag.IsEmpty() && vb::CBool(flag); }

}  // namespace pelko
