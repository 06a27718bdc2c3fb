// tests/support/loops_together.h: several loops run at once on threads of their own, for the
// tests of data shared between requests (readers and writers at the same time).
//
// RunLoopsTogether calls each loop again and again on its own thread until the time given has
// passed and every loop has run at least the least number of times; a loop that reports a
// failure (any text but "") stops there. Layer: test support. See README.md.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Each loop's first failure, in the order of `loops` ("" for a loop that never failed). A loop
// that throws fails with the exception's message.
std::vector<std::string> RunLoopsTogether(std::chrono::milliseconds duration, int least,
                                          const std::vector<std::function<std::string()>>& loops);

}  // namespace testing_support
