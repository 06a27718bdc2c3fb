// tests/session/sign_in_throttle_test.cpp: the sign-in waits with a fake clock, and the sign-in's
// use of them: every outcome logged without the password, an unknown id hashed like a known one.
#include "session/sign_in_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/log/event_log.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace std::chrono_literals;
using pelko::SignInThrottle;

class FakeTime {
 public:
  std::chrono::steady_clock::time_point Now() const { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1000)};
};

class Throttle : public ::testing::Test {
 protected:
  FakeTime time_;
  std::vector<std::chrono::milliseconds> slept_;
  SignInThrottle throttle_{[this] { return time_.Now(); },
                           [this](std::chrono::milliseconds wait) { slept_.push_back(wait); }};
};

TEST_F(Throttle, WaitGrowsPerIdAndCapsNeverLockingOut) {
  // failures so far -> wait before the next check
  const std::vector<std::chrono::milliseconds> expected = {0ms,    0ms,    0ms,     500ms,   1000ms, 2000ms,
                                                           4000ms, 8000ms, 16000ms, 16000ms, 16000ms};
  for (std::size_t failures = 0; failures < expected.size(); ++failures) {
    SCOPED_TRACE(failures);
    EXPECT_EQ(throttle_.Delay("Member", "10.0.0.1"), expected[failures]);
    EXPECT_TRUE(throttle_.WaitTurn("member", "10.0.0.1")) << "an attempt always gets its turn";
    throttle_.Failed("MEMBER", "10.0.0.1");  // letter case of the id does not count
  }
  EXPECT_EQ(throttle_.Delay("Administrator", "10.0.0.2"), 0ms) << "other ids and addresses are free";
  EXPECT_EQ(throttle_.Delay("member", "10.0.0.2"), 16000ms) << "a new address does not reset the id's count";
  throttle_.Succeeded("member", "10.0.0.1");
  EXPECT_EQ(throttle_.Delay("member", "10.0.0.1"), 0ms);
}

TEST_F(Throttle, CountsPerAddressAcrossIdsAndForgetsAfterQuietTime) {
  for (int i = 0; i < 10; ++i) throttle_.Failed("id" + std::to_string(i), "10.0.0.9");
  EXPECT_EQ(throttle_.Delay("fresh", "10.0.0.9"), 500ms);
  EXPECT_EQ(throttle_.Delay("fresh", "10.0.0.8"), 0ms);
  EXPECT_EQ(throttle_.Delay("", ""), 0ms) << "an unknown address counts nothing";
  time_.Advance(15min);
  EXPECT_EQ(throttle_.Delay("fresh", "10.0.0.9"), 0ms);
}

TEST_F(Throttle, RefusesUncheckedWhenTooManyWaitAtOnce) {
  std::vector<bool> turns;
  int waiting = 0;
  std::function<void()> attempt;
  // While an attempt waits, the next one arrives (as parallel requests would).
  SignInThrottle throttle([this] { return time_.Now(); },
                          [&](std::chrono::milliseconds) {
                            ++waiting;
                            attempt();
                          });
  for (int i = 0; i < 5; ++i) throttle.Failed("member", "");
  attempt = [&] { turns.push_back(throttle.WaitTurn("member", "")); };
  attempt();
  EXPECT_EQ(waiting, SignInThrottle::kMostWaiting);
  ASSERT_EQ(turns.size(), static_cast<std::size_t>(SignInThrottle::kMostWaiting) + 1);
  EXPECT_FALSE(turns.front()) << "the attempt beyond those waiting is refused at once";
  EXPECT_EQ(std::count(turns.begin(), turns.end(), false), 1);
}

class SignInLog : public SessionSite {
 protected:
  void SetUp() override {
    SessionSite::SetUp();
    // Each line starts with its UTC time; the rest is compared as it stands.
    platform::SetEventLogSink([this](const std::string& line) {
      EXPECT_TRUE(std::regex_search(line, std::regex("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ "))) << line;
      lines_.push_back(line.substr(line.find(' ') + 1));
    });
  }
  void TearDown() override {
    platform::SetEventLogSink({});
    SessionSite::TearDown();
  }
  PageRun Post(const std::string& id, const std::string& password) {
    PageRequest request = PageRequest::SignedIn("login", "");
    request.form = {{"ID", id}, {"Password", password}};
    request.headers = {{"Referer", "http://club.example/default.asp"}};
    return RunPage(site_, request);
  }
  std::vector<std::string> lines_;
};

TEST_F(SignInLog, EveryOutcomeIsLoggedWithoutThePassword) {
  Post("Administrator", "not the password");
  Post("nobody", "secret guess");
  Post("Administrator", kAdminPassword);
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0], "sign-in of \"Administrator\" from 127.0.0.1: wrong id or password");
  EXPECT_EQ(lines_[1], "sign-in of \"nobody\" from 127.0.0.1: wrong id or password");
  EXPECT_EQ(lines_[2], "sign-in of \"Administrator\" from 127.0.0.1: signed in");
  for (const std::string& line : lines_) {
    EXPECT_EQ(line.find("guess"), std::string::npos);
    EXPECT_EQ(line.find(kAdminPassword), std::string::npos);
  }
}

// An unknown id does the work of a password check, so that its answer takes as long.
TEST_F(SignInLog, UnknownIdTakesTheTimeOfAKnownOne) {
  const auto time = [&](const std::string& id) {
    const auto start = std::chrono::steady_clock::now();
    Post(id, "wrong password");
    return std::chrono::steady_clock::now() - start;
  };
  time("nobody");  // the first check without a row makes its hash once
  const auto unknown = time("nobody-else");
  const auto known = time("member");
  EXPECT_GT(unknown * 3, known) << "unknown " << unknown.count() << " vs known " << known.count();
}

}  // namespace
}  // namespace session_test
