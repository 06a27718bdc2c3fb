// src/platform/threads/short_slices.h: the scheduler's short slices for the threads that serve pages.
//
// The scheduler lets a running thread finish its slice (about 3 ms) before a thread that wakes on
// the same processor, unless the woken one asks for shorter slices. A page's own work takes a
// fraction of a millisecond, so the threads that accept and read requests (and run the pages
// that need not wait) ask for slices of kShortSlice: a thread that wakes for a request then takes
// its processor from longer work (a page on a worker, a member's report, the club's sections, a
// password hash) at once. Where the system has no such
// slices (before Linux 6.12) the call changes nothing. Layer: platform (Tessel).
#pragma once

#include <chrono>

namespace platform {

inline constexpr std::chrono::microseconds kShortSlice{100};

// Asks short slices for the calling thread, keeping its policy and niceness; gives whether the
// system took them.
bool AskShortSlices();

// The calling thread's slice as the system keeps it; zero where it tells none.
std::chrono::microseconds OwnSlice();

}  // namespace platform
