// tests/platform/vb/utc_offset_test.cpp: the local zone's offset from UTC, summer time counted.
#include "platform/vb/utc_offset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/value/no_copy.h"

namespace vb {
namespace {

DateTime At(int y, int m, int d, int h = 0) { return FromFields({y, m, d, h, 0, 0}); }

// Sets the local zone (TZ) for a test and puts back the one before when it ends.
class ZoneScope : private platform::NoCopy {
 public:
  ZoneScope() : had_(std::getenv("TZ") != nullptr), kept_(had_ ? std::getenv("TZ") : "") {}
  ~ZoneScope() {
    had_ ? ::setenv("TZ", kept_.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
  }
  void Use(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

 private:
  bool had_;
  std::string kept_;
};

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
      {"UTC0", At(2026, 3, 1), "+00:00"},
  };
  ZoneScope zone;
  // The last rows ask one local time in three zones in turn: each reads its own zone, and asking
  // again (as every page view of one second does) gives the same.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zone);
    zone.Use(row.zone);
    EXPECT_EQ(UtcOffsetText(row.local), row.offset);
    EXPECT_EQ(UtcOffsetText(row.local), row.offset);
  }
}

// mktime's reading of a local time, for comparison.
int MktimeOffsetMinutes(DateTime local) {
  const DateFields fields = ToFields(local);
  std::tm parts{};
  parts.tm_year = fields.year - 1900;
  parts.tm_mon = fields.month - 1;
  parts.tm_mday = fields.day;
  parts.tm_hour = fields.hour;
  parts.tm_min = fields.minute;
  parts.tm_isdst = -1;
  std::mktime(&parts);
  return static_cast<int>(parts.tm_gmtoff / 60);
}

// Around each change of summer time (the skipped and the repeated hour included) and on plain
// days, every quarter hour reads as mktime reads it: northern and southern rules, a zone without
// summer time and one whose change falls at midnight.
TEST(UtcOffset, AgreesWithMktimeAroundEveryChange) {
  struct Row {
    const char* zone;
    DateTime first_day;
    int days;
  } const rows[] = {
      {"EET-2EEST,M3.5.0/3,M10.5.0/4", At(2026, 3, 28), 3},
      {"EET-2EEST,M3.5.0/3,M10.5.0/4", At(2026, 10, 24), 3},
      {"CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 3, 28), 3},
      {"CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 10, 24), 3},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", At(2026, 4, 4), 3},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", At(2026, 10, 3), 3},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", At(2026, 3, 27), 3},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", At(2026, 10, 23), 3},
      {"UTC0", At(2026, 12, 31), 2},
  };
  ZoneScope zone;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zone);
    zone.Use(row.zone);
    for (int day = 0; day < row.days; ++day) {
      const DateFields date = ToFields(DateTime{row.first_day.serial + day});
      for (int quarter = 0; quarter < 24 * 4; ++quarter) {
        const DateTime local = FromFields({date.year, date.month, date.day, quarter / 4, quarter % 4 * 15, 0});
        SCOPED_TRACE(FormatGeneralDate(local));
        EXPECT_EQ(UtcOffsetMinutes(local), MktimeOffsetMinutes(local));
      }
    }
  }
}

}  // namespace
}  // namespace vb
