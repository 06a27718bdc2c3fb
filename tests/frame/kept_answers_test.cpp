// tests/frame/kept_answers_test.cpp: the kept answers' store: current only at the counters and
// template it was kept with, bounded by what it holds (bodies in allocations of their own size,
// compressed forms, keys, entries) with the least recently used dropped first, and the gzip form
// made once; readers and keepers on threads at once.
#include "frame/kept_answers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/loops_together.h"

namespace {

using pelko::AnswerCounters;
using pelko::KeptAnswer;
using pelko::KeptAnswers;

const AnswerCounters kCounters = {1, 2, 3};
const auto kTemplate = std::make_shared<const int>(0);

std::shared_ptr<const KeptAnswer> Answer(const std::string& body, AnswerCounters counters = kCounters) {
  return std::make_shared<const KeptAnswer>(
      KeptAnswer{std::move(counters), kTemplate, pelko::KeptBytes(body), {}, nullptr});
}

// Bytes kept hold exactly their size: a large body in pages of its own, a small one in one block.
TEST(KeptBytesTest, HoldTheirBytesInAnAllocationOfTheirSize) {
  const struct {
    std::size_t size;
    std::size_t held_at_most;
  } cases[] = {
      {0, 0},
      {1, 32},
      {pelko::KeptBytes::kMappedBytes - 1, pelko::KeptBytes::kMappedBytes + 32},
      {pelko::KeptBytes::kMappedBytes, pelko::KeptBytes::kMappedBytes},
      {1024 * 1024 + 1, 1024 * 1024 + 4096},
  };
  for (const auto& c : cases) {
    std::string text(c.size, 'k');
    if (!text.empty()) text.back() = 'e';
    pelko::KeptBytes bytes(text);
    EXPECT_EQ(bytes.View(), text) << c.size;
    EXPECT_GE(bytes.HeldBytes(), c.size);
    EXPECT_LE(bytes.HeldBytes(), c.held_at_most) << c.size;
    pelko::KeptBytes moved(std::move(bytes));
    EXPECT_EQ(moved.View(), text);
    EXPECT_EQ(bytes.HeldBytes(), 0U);  // NOLINT(bugprone-use-after-move): a moved-from one holds nothing
  }
}

TEST(KeptAnswersTest, AnAnswerIsCurrentOnlyAtItsCountersAndTemplate) {
  KeptAnswers kept;
  kept.Keep("a", Answer("page a"), 1 << 20);
  const auto other_template = std::make_shared<const int>(1);
  struct Case {
    const char* what;
    AnswerCounters counters;
    const void* page_template;
    bool found;
  };
  const Case cases[] = {
      {"as kept", kCounters, kTemplate.get(), true},
      {"another template", kCounters, other_template.get(), false},
      {"as kept, after the miss dropped it", kCounters, kTemplate.get(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kept.Find("a", c.counters, c.page_template) != nullptr, c.found) << c.what;
  }
  kept.Keep("b", Answer("page b"), 1 << 20);
  EXPECT_EQ(kept.Find("b", {1, 2, 4}, kTemplate.get()), nullptr);  // a counter moved
  EXPECT_EQ(kept.Find("b", {1, 2, std::nullopt}, kTemplate.get()), nullptr);
  EXPECT_EQ(kept.Count(), 0U);
  EXPECT_EQ(kept.Bytes(), 0U);
}

TEST(KeptAnswersTest, TheLeastRecentlyUsedGoFirstPastTheBound) {
  KeptAnswers kept;
  const std::string body(1000, 'x');
  kept.Keep("a", Answer(body), 1 << 20);
  const std::size_t each = kept.Bytes();  // the body, its key and entry
  EXPECT_GT(each, body.size());
  kept.Keep("a", Answer(body), 3 * each);
  kept.Keep("b", Answer(body), 3 * each);
  kept.Keep("c", Answer(body), 3 * each);
  ASSERT_NE(kept.Find("a", kCounters, kTemplate.get()), nullptr);  // now the newest
  kept.Keep("d", Answer(body), 3 * each);
  EXPECT_EQ(kept.Count(), 3U);
  EXPECT_LE(kept.Bytes(), 3 * each);
  EXPECT_EQ(kept.Find("b", kCounters, kTemplate.get()), nullptr);
  for (const char* key : {"a", "c", "d"}) EXPECT_NE(kept.Find(key, kCounters, kTemplate.get()), nullptr) << key;
  kept.Keep("huge", Answer(std::string(4 * each, 'y')), 3 * each);  // larger than the bound: not kept
  EXPECT_EQ(kept.Find("huge", kCounters, kTemplate.get()), nullptr);
  EXPECT_EQ(kept.Count(), 3U);
}

TEST(KeptAnswersTest, TheGzipFormIsMadeOnceAndCounted) {
  KeptAnswers kept;
  const std::string body = std::string(20000, 'z') + std::string(100000, 'w');
  const auto answer =
      std::make_shared<const KeptAnswer>(KeptAnswer{kCounters, kTemplate, pelko::KeptBytes(body), {20000}, nullptr});
  kept.Keep("a", answer, 1 << 20);
  const std::size_t before = kept.Bytes();
  const auto gzip = kept.Gzip("a", answer);
  ASSERT_NE(gzip, nullptr);
  ASSERT_EQ(gzip->runs.size(), 2U);  // a run each side of the part
  EXPECT_EQ(gzip->runs[0].check.length, 20000U);
  EXPECT_LT(gzip->runs[0].bytes.size() + gzip->runs[1].bytes.size(), body.size());
  EXPECT_EQ(kept.Gzip("a", answer), gzip);  // the same form, not made again
  EXPECT_EQ(kept.Bytes(), before + gzip->HeldBytes());
}

TEST(KeptAnswersTest, ReadersAndKeepersOnThreads) {
  KeptAnswers kept;
  std::atomic<long long> counter{0};
  std::vector<std::function<std::string()>> loops;
  for (int n = 0; n < 3; ++n) {
    loops.push_back([&kept, &counter, n]() -> std::string {
      const std::string key = "view " + std::to_string(n % 2);
      const AnswerCounters now = {counter.load()};
      std::shared_ptr<const KeptAnswer> found = kept.Find(key, now, kTemplate.get());
      if (found && found->counters != now) return "an answer of other counters";
      if (!found) {
        found = Answer(key + " " + std::to_string(now[0].value_or(-1)) + std::string(3000, '.'), now);
        kept.Keep(key, found, 64 * 1024);
      }
      const auto coded = kept.Gzip(key, found);
      if (!coded || coded->runs.empty()) return "no compressed form";
      return "";
    });
  }
  loops.push_back([&counter]() -> std::string {
    counter.fetch_add(1);
    return "";
  });
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(300), 20, loops)) {
    EXPECT_EQ(failure, "");
  }
  EXPECT_LE(kept.Bytes(), 64U * 1024U);
}

}  // namespace
