// tests/support/loops_together.cpp: loops run at once on threads (see loops_together.h).
#include "support/loops_together.h"

#include <exception>
#include <thread>

namespace testing_support {

// Runs each loop on its own thread against one shared deadline and joins them all before returning
// the results. Each thread writes only its own element of failures, which is sized beforehand, so
// no lock is needed.
std::vector<std::string> RunLoopsTogether(std::chrono::milliseconds duration, int least,
                                          const std::vector<std::function<std::string()>>& loops) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  std::vector<std::string> failures(loops.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    threads.emplace_back([&, i] {
      // With a duration of 0 and least 3, a loop that does not fail runs three times.
      for (int run = 0; run < least || std::chrono::steady_clock::now() < deadline; ++run) {
        try {
          failures[i] = loops[i]();
        } catch (const std::exception& error) {
          failures[i] = std::string("threw: ") + error.what();
        }
        if (!failures[i].empty()) return;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return failures;
}

}  // namespace testing_support
