// tests/host/body_buffers_test.cpp: the kept memory of answer bodies: what is kept and given
// again, and the bounds.
#include "host/body_buffers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::BodyBuffers;

// The short text leaves the reserved memory in place and makes the buffer non-empty, so a test can
// see that it comes back cleared.
std::string BufferOf(std::size_t capacity) {
  std::string buffer;
  buffer.reserve(capacity);
  buffer = "an answer written before";
  return buffer;
}

// Buffers come back last in, first out: the 200 KB one, then the 100 KB one, then a plain new
// string.
TEST(BodyBuffersTest, GivesBackTheLastKeptBufferEmptyWithItsMemory) {
  BodyBuffers buffers;
  EXPECT_EQ(buffers.Take().capacity(), std::string().capacity()) << "nothing kept yet";
  buffers.Give(BufferOf(100 * 1024));
  buffers.Give(BufferOf(200 * 1024));
  const std::string last = buffers.Take();
  EXPECT_TRUE(last.empty());
  EXPECT_GE(last.capacity(), 200u * 1024);
  EXPECT_GE(buffers.Take().capacity(), 100u * 1024);
  EXPECT_LT(buffers.Take().capacity(), BodyBuffers::kMinBufferBytes) << "both were given out";
}

TEST(BodyBuffersTest, KeepsNeitherSmallNorHugeBuffersNorMoreThanItsBound) {
  struct Case {
    const char* what;
    std::size_t capacity;
    bool kept;
  };
  // The lower bound itself is still kept; half of it and one byte above the upper bound are
  // dropped.
  for (const Case& c :
       {Case{"small", BodyBuffers::kMinBufferBytes / 2, false}, Case{"large", BodyBuffers::kMinBufferBytes, true},
        Case{"huge", BodyBuffers::kMaxBufferBytes + 1, false}}) {
    BodyBuffers buffers;
    buffers.Give(BufferOf(c.capacity));
    EXPECT_EQ(buffers.Take().capacity() >= c.capacity, c.kept) << c.what;
  }
  BodyBuffers buffers;
  // Three more than the bound are given; the surplus must be dropped.
  for (std::size_t i = 0; i < BodyBuffers::kMaxBuffers + 3; ++i) buffers.Give(BufferOf(BodyBuffers::kMinBufferBytes));
  // Each buffer taken is destroyed at once, so the loop ends at the first new, small string.
  std::size_t kept = 0;
  while (buffers.Take().capacity() >= BodyBuffers::kMinBufferBytes) ++kept;
  EXPECT_EQ(kept, BodyBuffers::kMaxBuffers);
}

}  // namespace
