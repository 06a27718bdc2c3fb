// bench/booking_post.h: the booking form's post that the booking benchmarks time: one reservation
// on 3 April 2029, 10:00 to 12:00, of the event Flight, as the member "member" sends it; its
// wall-clock and its processor time, as of any page run in-process (TimePage). (The slot of its
// own that each member of a served load books: testing_support::SetOwnSlot.)
//
// Header-only so that each benchmark program stays one file. Measures nothing itself.
#pragma once

#include <time.h>

#include <cstdio>
#include <string>

#include "alternated.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"

namespace bench {

// The time reservation_add_reply.asp takes on this thread: wall-clock seconds, and the seconds of
// processor time the thread spent (the page and its database work run on it), which a busy machine
// does not lengthen.
struct BookingTime {
  double wall = 0;
  double cpu = 0;
  bool failed = false;  // the page refused the booking or failed (told on stderr)
};

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The time `request` takes on `site`, and its run.
inline BookingTime TimePage(testing_support::FixtureSite& site, const testing_support::PageRequest& request,
                            testing_support::PageRun& run) {
  const double cpu_start = ThreadCpuSeconds();
  BookingTime time;
  time.wall = SecondsOf([&] { run = testing_support::RunPage(site, request); });
  time.cpu = ThreadCpuSeconds() - cpu_start;
  return time;
}

// Books `item` ("<Sign>; <Type>") in the name `person` on `site`; a refused or failed booking is
// told on stderr.
inline BookingTime TimeBooking(testing_support::FixtureSite& site, const std::string& person, const std::string& item) {
  testing_support::PageRequest request = testing_support::PageRequest::SignedIn("reservation_add_reply", "member");
  request.headers = {{"Referer", "http://club.test/reservation_add.asp"}};
  for (const auto& [name, value] : testing_support::BookingFormFields(person, 3, 4, 2029, item)) {
    request.form.emplace_back(name, value);
  }
  testing_support::PageRun run;
  BookingTime time = TimePage(site, request, run);
  time.failed = run.failed() || !run.redirect.empty();
  if (time.failed) std::fprintf(stderr, "booking failed: %s %s\n", run.error.c_str(), run.redirect.c_str());
  return time;
}

}  // namespace bench
