// tests/frame/kept_prefixes_test.cpp: the skin's page prefix and postfix as KeptPrefixes gives them:
// only from the origins the installation allows (as the fetch reads the address), at most once per
// interval on a clock the test sets, the answer before kept through a failure and while another
// request fetches; and the allowed origins as the settings file names them.
#include "frame/kept_prefixes.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "frame/installation.h"
#include "platform/config/installation_settings.h"
#include "platform/http/http_fetch.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

class PrefixFetches : public ::testing::Test {
 protected:
  pelko::KeptPrefixes Kept() {
    return pelko::KeptPrefixes(
        [this](const std::string& address, int timeout_seconds, std::size_t max_bytes) {
          fetched_.push_back(address);
          EXPECT_EQ(timeout_seconds, 2);
          EXPECT_EQ(max_bytes, pelko::KeptPrefixes::kMaxBytes);
          if (fail_) throw std::runtime_error("unreachable");
          return "<p>" + std::to_string(fetched_.size()) + "</p>";
        },
        &platform::WebOrigin, [this] { return now_; });
  }

  const pelko::PrefixRules rules_{{"https://club.example:443", "http://127.0.0.1:8080"}, seconds(300), 2};
  std::vector<std::string> fetched_;
  bool fail_ = false;
  Clock::time_point now_{};
};

TEST_F(PrefixFetches, OnlyAddressesOfAnAllowedOrigin) {
  struct Row {
    const char* address;
    bool fetched;
  } const rows[] = {
      {"https://club.example/head.html", true},
      {"HTTPS://Club.Example:443/foot.html?x=1", true},
      {"http://127.0.0.1:8080/head", true},
      {"http://club.example/head.html", false},        // another scheme
      {"https://club.example:8443/head.html", false},  // another port
      {"http://127.0.0.1/head", false},                // the scheme's own port is another port
      {"https://club.example@evil.example/head.html", false},
      {"https://evil.example/?https://club.example/", false},
      {"https://club.example.evil.example/", false},
      {"ftp://club.example/head.html", false},
      {"javascript:alert(1)", false},
      {"/head.html", false},
      {"", false},
  };
  for (const Row& row : rows) {
    fetched_.clear();
    pelko::KeptPrefixes kept = Kept();
    const std::string answer = kept.Answer(row.address, rules_);
    EXPECT_EQ(answer, row.fetched ? "<p>1</p>" : "") << row.address;
    EXPECT_EQ(fetched_.size(), row.fetched ? 1u : 0u) << row.address;
  }
  // No origin allowed (the default): nothing is ever fetched.
  fetched_.clear();
  pelko::KeptPrefixes kept = Kept();
  EXPECT_EQ(kept.Answer("https://club.example/head.html", {{}, seconds(300), 2}), "");
  EXPECT_TRUE(fetched_.empty());
}

TEST_F(PrefixFetches, AtMostOncePerIntervalAndAFailureKeepsTheAnswerBefore) {
  pelko::KeptPrefixes kept = Kept();
  const std::string head = "https://club.example/head.html";
  const std::string foot = "https://club.example/foot.html";
  struct Step {
    int at_seconds;
    const std::string* address;
    bool fails;
    const char* answer;
    std::size_t fetches;  // in all, after the step
  } const steps[] = {
      {0, &head, false, "<p>1</p>", 1},   {10, &head, false, "<p>1</p>", 1},
      {299, &head, false, "<p>1</p>", 1}, {299, &foot, false, "<p>2</p>", 2},  // each address on its own
      {300, &head, false, "<p>3</p>", 3}, {301, &head, false, "<p>3</p>", 3},
      {600, &head, true, "<p>3</p>", 4},   // unreachable: the answer before serves on
      {700, &head, false, "<p>3</p>", 4},  // and the next try waits an interval
      {900, &head, false, "<p>5</p>", 5},
  };
  for (const Step& step : steps) {
    now_ = Clock::time_point(seconds(step.at_seconds));
    fail_ = step.fails;
    EXPECT_EQ(kept.Answer(*step.address, rules_), step.answer) << step.at_seconds << " " << *step.address;
    EXPECT_EQ(fetched_.size(), step.fetches) << step.at_seconds;
  }
}

// While one request fetches, the others write the answer kept before and fetch nothing.
TEST_F(PrefixFetches, OneFetchAtATime) {
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  int fetches = 0;
  pelko::KeptPrefixes kept(
      [&](const std::string&, int, std::size_t) {
        if (++fetches == 2) {
          started.set_value();
          released.wait();
        }
        return "<p>" + std::to_string(fetches) + "</p>";
      },
      &platform::WebOrigin, [this] { return now_; });
  const std::string head = "https://club.example/head.html";
  EXPECT_EQ(kept.Answer(head, rules_), "<p>1</p>");
  now_ = Clock::time_point(seconds(400));
  std::thread slow([&] { EXPECT_EQ(kept.Answer(head, rules_), "<p>2</p>"); });
  started.get_future().wait();
  EXPECT_EQ(kept.Answer(head, rules_), "<p>1</p>");
  release.set_value();
  slow.join();
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(kept.Answer(head, rules_), "<p>2</p>");
}

TEST(PrefixOrigins, AsTheSettingsFileNamesThem) {
  platform::InstallationSettings settings;
  settings.page_prefix_origins = "https://Club.Example/head.html, http://127.0.0.1:8080  HTTP://Other.Example:81";
  settings.page_prefix_interval_seconds = 60;
  const pelko::Installation installation = pelko::Installation::FromSettings(settings, "pelko.conf");
  EXPECT_EQ(installation.page_prefix_origins,
            (std::vector<std::string>{"https://club.example:443", "http://127.0.0.1:8080", "http://other.example:81"}));
  EXPECT_EQ(installation.page_prefix_interval_seconds, 60);
  EXPECT_TRUE(pelko::Installation::FromSettings({}, "pelko.conf").page_prefix_origins.empty());
}

}  // namespace
