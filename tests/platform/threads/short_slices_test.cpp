// tests/platform/threads/short_slices_test.cpp: a thread that asks for short slices gets them at
// its own niceness; one that runs in the processors' idle time keeps its policy.
#include "platform/threads/short_slices.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

int OwnNiceness() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }

TEST(ShortSlices, AThreadGetsThemAtItsOwnNicenessAndAnIdleTimeOneKeepsItsPolicy) {
  std::thread([] {
    const int lower = OwnNiceness() + 3;
    ASSERT_EQ(::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), lower), 0);
    const bool taken = AskShortSlices();
    EXPECT_EQ(OwnNiceness(), lower) << "a thread started lower stays lower";
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
    if (!taken) GTEST_SKIP() << "this system's scheduler has no slices per thread";
    EXPECT_EQ(OwnSlice(), kShortSlice);
  }).join();
  std::thread([] {
    const sched_param none{};
    ASSERT_EQ(::sched_setscheduler(0, SCHED_IDLE, &none), 0);
    EXPECT_FALSE(AskShortSlices());
    EXPECT_EQ(::sched_getscheduler(0), SCHED_IDLE);
  }).join();
}

}  // namespace
}  // namespace platform
