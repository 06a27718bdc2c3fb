// tests/platform/vb/utc_offset_test.cpp: the local zone's offset from UTC, summer time counted.
#include "platform/vb/utc_offset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/vb/dates.h"

namespace vb {
namespace {

DateTime At(int y, int m, int d, int h = 0) { return FromFields({y, m, d, h, 0, 0}); }

// The zone comes from TZ (POSIX rule strings, no zone files needed); each test runs in its own
// process, so setting it here touches no other test.
TEST(UtcOffset, OfTheLocalZoneWithSummerTime) {
  struct Row {
    const char* zone;
    DateTime local;
    const char* offset;
  } const rows[] = {
      {"UTC0", At(2026, 7, 1), "+00:00"},
      {"EET-2EEST,M3.5.0/3,M10.5.0/4", At(2026, 1, 15, 12), "+02:00"},
      {"EET-2EEST,M3.5.0/3,M10.5.0/4", At(2026, 7, 15, 12), "+03:00"},
      {"<-0330>3:30", At(2026, 3, 1), "-03:30"},
      {"<+0545>-5:45", At(2026, 3, 1), "+05:45"},
  };
  const char* saved = std::getenv("TZ");
  const std::string kept = saved ? saved : "";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zone);
    ::setenv("TZ", row.zone, 1);
    ::tzset();
    EXPECT_EQ(UtcOffsetText(row.local), row.offset);
  }
  saved ? ::setenv("TZ", kept.c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace vb
