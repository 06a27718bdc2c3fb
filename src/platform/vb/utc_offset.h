// src/platform/vb/utc_offset.h: the offset from UTC of the process's time zone at a local time.
//
// For logs that write local times: the offset makes each time unambiguous, summer time counted.
// The zone is the process's (TZ, else the system's), as read at its first use and again after
// tzset(): a page view's offset costs no look at the zone file, and the views of one second (the
// last local second asked on a thread, kept with the zone it was read in) read the zone once.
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
