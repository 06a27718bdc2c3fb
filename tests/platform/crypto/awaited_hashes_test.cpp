// tests/platform/crypto/awaited_hashes_test.cpp: the checks and new hashes a page awaits: where
// the host may park the page they end its run with the checks named; run, they answer
// VerifyPassword and HashPassword in the page's next run without a hash; refused, they answer as
// refused; outside a host's scope nothing is awaited and the calls hash as ever.
#include <gtest/gtest.h>

#include "platform/crypto/awaited_hashes.h"
#include "platform/crypto/crypto.h"

namespace {

using platform::AwaitHashes;
using platform::HashCheck;
using platform::HashesAwaited;
using platform::HashesReady;
using platform::HashScope;
using platform::HashTurn;

TEST(AwaitedHashes, ParkedChecksAndNewHashesAnswerTheNextRunWithoutAHash) {
  const std::string stored = platform::HashPassword("right");
  std::shared_ptr<platform::HashChecks> named;
  try {
    const HashScope first_run(nullptr, true);
    AwaitHashes({{.hash = stored, .plain = "right"}, {.hash = stored, .plain = "wrong"}, {.plain = "new secret"}},
                HashTurn::kAfterFirst);
    ADD_FAILURE() << "a page that may park ends its run at its checks";
  } catch (const HashesAwaited& awaited) {
    named = awaited.checks;
  }
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->Turn(), HashTurn::kAfterFirst);
  named->RunAll();

  const HashScope next_run(named.get(), true);
  EXPECT_EQ(AwaitHashes({{.hash = stored, .plain = "right"}}, HashTurn::kFirst), HashesReady::kReady);
  EXPECT_TRUE(platform::VerifyPassword(stored, "right"));
  EXPECT_FALSE(platform::VerifyPassword(stored, "wrong"));
  // The hash made ahead, not a new one (whose salt would differ); it checks as any hash does.
  const std::string* made = named->Made("new secret");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(platform::HashPassword("new secret"), *made);
  EXPECT_TRUE(platform::VerifyPasswordNow(*made, "new secret"));
  // What was not named is hashed as ever.
  EXPECT_NE(platform::HashPassword("other"), platform::HashPassword("other"));
}

TEST(AwaitedHashes, RefusedChecksAndRunsOutsideTheHost) {
  platform::HashChecks refused({{.plain = "x"}}, HashTurn::kFirst);
  refused.Refuse();
  {
    const HashScope next_run(&refused, true);
    EXPECT_EQ(AwaitHashes({{.plain = "x"}}, HashTurn::kFirst), HashesReady::kRefused);
    EXPECT_EQ(refused.Made("x"), nullptr);
  }
  // In-process (no scope that may park) and with nothing to await: ready at once.
  const HashScope in_process(nullptr, false);
  EXPECT_EQ(AwaitHashes({{.plain = "x"}}, HashTurn::kFirst), HashesReady::kReady);
  const HashScope host(nullptr, true);
  EXPECT_EQ(AwaitHashes({}, HashTurn::kFirst), HashesReady::kReady);
}

}  // namespace
