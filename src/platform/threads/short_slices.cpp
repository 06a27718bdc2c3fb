// src/platform/threads/short_slices.cpp: a thread's scheduler slice, through sched_setattr.
#include "platform/threads/short_slices.h"

#include <linux/sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// The kernel's struct sched_attr (the C library declares none).
struct SchedulerAttributes {
  std::uint32_t size;
  std::uint32_t sched_policy;
  std::uint64_t sched_flags;
  std::int32_t sched_nice;
  std::uint32_t sched_priority;
  std::uint64_t sched_runtime;  // for the fair policies: the slice asked, in nanoseconds
  std::uint64_t sched_deadline;
  std::uint64_t sched_period;
  std::uint32_t sched_util_min;
  std::uint32_t sched_util_max;
};

bool Read(SchedulerAttributes& attributes) {
  attributes = {};
  return ::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) == 0;
}

}  // namespace

bool AskShortSlices() {
  SchedulerAttributes attributes{};
  if (!Read(attributes) || (attributes.sched_policy != SCHED_NORMAL && attributes.sched_policy != SCHED_BATCH)) {
    return false;  // an idle-time or real-time thread keeps what it has
  }
  errno = 0;
  const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  if (errno != 0) return false;
  attributes.size = sizeof attributes;
  attributes.sched_flags = 0;
  attributes.sched_nice = niceness;  // unchanged: a process started lower stays lower
  attributes.sched_runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(kShortSlice).count());
  return ::syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

std::chrono::microseconds OwnSlice() {
  SchedulerAttributes attributes{};
  if (!Read(attributes)) return {};
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(attributes.sched_runtime));
}

}  // namespace platform
