// tests/frame/kept_answers_test.cpp: the kept answers' store: current only at the counters and
// template it was kept with, bounded in bytes with the least recently used dropped first, and
// each compressed form made once; readers and keepers on threads at once.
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
  return std::make_shared<const KeptAnswer>(KeptAnswer{std::move(counters), kTemplate, body});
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
  const std::size_t each = 1 + body.size();  // key and body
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

TEST(KeptAnswersTest, ACompressedFormIsMadeOnceAndCounted) {
  KeptAnswers kept;
  const auto answer = Answer(std::string(20000, 'z'));
  kept.Keep("a", answer, 1 << 20);
  const std::size_t before = kept.Bytes();
  const auto gzip = kept.Coded("a", answer, host::ContentCoding::kGzip);
  ASSERT_NE(gzip, nullptr);
  EXPECT_LT(gzip->size(), answer->body.size());
  EXPECT_EQ(kept.Coded("a", answer, host::ContentCoding::kGzip), gzip);  // the same bytes, not made again
  EXPECT_EQ(kept.Bytes(), before + gzip->size());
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
      const auto coded = kept.Coded(key, found, host::ContentCoding::kGzip);
      if (!coded || coded->empty()) return "no compressed form";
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
