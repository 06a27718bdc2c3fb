// tests/support/slow_query.h: a query section that runs about a given time on this machine now.
//
// Tests of a section's time and of the turns of slow sections need a statement whose own run
// takes a known share of the query time, whatever the machine's speed and the sanitizer: a
// recursive count, sized by timing it on the fixture's database just before use.
#pragma once

#include <chrono>
#include <string>

namespace testing_support {

class FixtureSite;

// "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < <count>) SELECT
// count(*) AS Result1 FROM c".
std::string CountingQuery(long long count);

// The count at which CountingQuery runs about `time` on `site` now: timed at a thirtieth of it or
// more (the fastest of three), then scaled, so that the machine's load may change severalfold
// before the query runs without changing an outcome that allows for that.
long long CountTaking(FixtureSite& site, std::chrono::milliseconds time);

}  // namespace testing_support
