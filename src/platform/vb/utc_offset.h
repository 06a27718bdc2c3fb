// src/platform/vb/utc_offset.h: the offset from UTC of the process's time zone at a local time.
//
// For logs that write local times: the offset makes each time unambiguous, summer time counted.
// The zone is the process's (TZ, else the system's), as read at its first use and again after
// tzset(): an offset costs no look at the zone file. (The session log keeps its entry's time text,
// offset included, for the second, so a page view asks here once a second per thread.)
// Layer: platform (Tessel).
#pragma once

#include <string>

#include "platform/value/variant.h"

namespace vb {

// Minutes east of UTC at the local date and time `local`.
int UtcOffsetMinutes(DateTime local);
// The same as text: "+02:00", "-03:30", "+00:00".
std::string UtcOffsetText(DateTime local);

}  // namespace vb
