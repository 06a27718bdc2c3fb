// tests/platform/threads/usable_processors_test.cpp: the processor count is the affinity mask's,
// not the machine's (the host's defaults made from it: tests/host/worker_pool_test.cpp).
#include "platform/threads/usable_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

TEST(UsableProcessors, AreTheProcessorsOfTheAffinityMask) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
  EXPECT_EQ(platform::UsableProcessors(), CPU_COUNT(&mine));
}

}  // namespace
