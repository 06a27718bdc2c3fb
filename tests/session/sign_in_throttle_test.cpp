// tests/session/sign_in_throttle_test.cpp: the sign-in waits and their places with a fake clock,
// attempts from threads, the forgotten-password limits, both counting an address by its key, and
// the sign-in's use of them: every
// outcome logged without the password, an unknown id hashed like a known one.
#include "session/sign_in_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/hash_gate.h"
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
  // `count` attempts of the id from the address that fail, each answered when it is due.
  void Fail(const std::string& id, const std::string& address, int count = 1) {
    for (int i = 0; i < count; ++i) {
      const SignInThrottle::Attempt attempt = throttle_.Begin(id, address);
      EXPECT_TRUE(attempt.Checked());
      time_.Advance(std::chrono::duration_cast<std::chrono::milliseconds>(attempt.Failed() - time_.Now()));
    }
  }
  // The wait a right password of the id from the address is answered after, or nullopt when it
  // is refused unchecked.
  std::optional<std::chrono::milliseconds> RightPassword(const std::string& id, const std::string& address) {
    SignInThrottle::Attempt attempt = throttle_.Begin(id, address);
    if (!attempt.Checked()) return std::nullopt;
    attempt.Succeeded();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(attempt.AnswerAt(), time_.Now()) -
                                                                 time_.Now());
  }

  FakeTime time_;
  SignInThrottle throttle_{[this] { return time_.Now(); }};
};

TEST_F(Throttle, WaitGrowsPerIdAndCapsNeverLockingOut) {
  // failures so far -> wait before a failure's answer
  const std::vector<std::chrono::milliseconds> expected = {0ms,    0ms,    0ms,     500ms,   1000ms, 2000ms,
                                                           4000ms, 8000ms, 16000ms, 16000ms, 16000ms};
  for (std::size_t failures = 0; failures < expected.size(); ++failures) {
    SCOPED_TRACE(failures);
    EXPECT_EQ(throttle_.Delay("Member", "10.0.0.1"), expected[failures]);
    const SignInThrottle::Attempt attempt = throttle_.Begin(" MEMBER ", "10.0.0.1");  // case and blanks do not count
    ASSERT_TRUE(attempt.Checked()) << "an attempt that is answered before the next one is always checked";
    EXPECT_EQ(attempt.Failed() - time_.Now(), expected[failures]);
    time_.Advance(expected[failures]);
  }
  EXPECT_EQ(throttle_.Delay("Administrator", "10.0.0.2"), 0ms) << "other ids and addresses are free";
  EXPECT_EQ(throttle_.Delay("member", "10.0.0.2"), 16000ms) << "a failure elsewhere waits as long: the id's count";
  EXPECT_EQ(RightPassword("member", "10.0.0.1"), 0ms) << "a right password is answered at once";
  EXPECT_EQ(throttle_.Delay("member", "10.0.0.1"), 16000ms) << "the owner's success leaves the id's count";
  EXPECT_EQ(throttle_.Delay("member", "10.0.0.3"), 16000ms);
}

TEST_F(Throttle, CountsPerAddressAcrossIdsAndForgetsAfterQuietTime) {
  for (int i = 0; i < 10; ++i) Fail("id" + std::to_string(i), "10.0.0.9");
  EXPECT_EQ(throttle_.Delay("fresh", "10.0.0.9"), 500ms) << "a failure of another id from there waits";
  EXPECT_EQ(throttle_.Delay("fresh", "10.0.0.8"), 0ms);
  EXPECT_EQ(throttle_.Delay("", ""), 0ms) << "an unknown address counts nothing";
  EXPECT_EQ(RightPassword("fresh", "10.0.0.9"), 0ms) << "a right password from there is answered at once";
  time_.Advance(15min);
  EXPECT_EQ(throttle_.Delay("fresh", "10.0.0.9"), 0ms);
}

// Strangers fail for "m05" from 10.0.0.1 with many attempts at once (none answered yet): who is
// checked, and how long a right password waits.
TEST_F(Throttle, PlacesFallOnTheFailingIdAndAddressOnly) {
  std::vector<SignInThrottle::Attempt> held;
  int refused = 0;
  for (int i = 0; i < 100; ++i) {
    SignInThrottle::Attempt attempt = throttle_.Begin("m05", "10.0.0.1");
    if (!attempt.Checked()) {
      ++refused;
      EXPECT_GT(attempt.AnswerAt(), time_.Now()) << "a refusal is answered after the wait, not at once";
    }
    held.push_back(std::move(attempt));  // each a wrong password, still in its wait
  }
  EXPECT_EQ(throttle_.Waiting("m05", "10.0.0.1"), SignInThrottle::kMostWaitingPerIdAndAddress);
  EXPECT_EQ(refused, 100 - SignInThrottle::kMostWaitingPerIdAndAddress - SignInThrottle::kFreeFailuresPerId)
      << "the free failures hold no place";
  struct Case {
    const char* id;
    const char* address;
    bool checked;
  };
  const Case cases[] = {
      {"m05", "10.0.0.2", true},   // the owner from elsewhere: a place of its own
      {"M05", "10.0.0.3", true},   // in another letter case
      {"m06", "10.0.0.1", true},   // another member behind the strangers' address
      {"m05", "10.0.0.1", false},  // the strangers' own id and address: every place held
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.id) + " from " + row.address);
    const auto wait = RightPassword(row.id, row.address);
    EXPECT_EQ(wait.has_value(), row.checked);
    if (wait) {
      EXPECT_EQ(*wait, 0ms);
    }
  }
  time_.Advance(SignInThrottle::kLongestWait);
  EXPECT_EQ(throttle_.Waiting("m05", "10.0.0.1"), 0) << "the places free at the end of their wait";
  EXPECT_EQ(RightPassword("m05", "10.0.0.1"), 0ms) << "and the owner there is checked again";
}

TEST_F(Throttle, AnAddressHoldsABoundedShareOfPlaces) {
  for (int i = 0; i < 10; ++i) Fail("id" + std::to_string(i), "10.0.0.1");  // the address's free failures
  std::vector<SignInThrottle::Attempt> held;
  int checked = 0;
  for (int i = 0; i < 3 * SignInThrottle::kMostWaitingPerAddress; ++i) {
    held.push_back(throttle_.Begin("spray" + std::to_string(i), "10.0.0.1"));
    checked += held.back().Checked() ? 1 : 0;
  }
  EXPECT_EQ(checked, SignInThrottle::kMostWaitingPerAddress);
  EXPECT_EQ(throttle_.WaitingFrom("10.0.0.1"), SignInThrottle::kMostWaitingPerAddress);
  EXPECT_EQ(RightPassword("spray0", "10.0.0.2"), 0ms) << "another address is not held by that one's";
  EXPECT_EQ(throttle_.WaitingInAll(), SignInThrottle::kMostWaitingPerAddress);
}

TEST_F(Throttle, ASuccessFreesItsPlaceAndCountsNoFailure) {
  Fail("m05", "10.0.0.1", 5);  // five failures: the next attempt takes a place
  SignInThrottle::Attempt right = throttle_.Begin("m05", "10.0.0.1");
  ASSERT_TRUE(right.Checked());
  EXPECT_EQ(throttle_.Waiting("m05", "10.0.0.1"), 1);
  right.Succeeded();
  EXPECT_EQ(throttle_.Waiting("m05", "10.0.0.1"), 0);
  EXPECT_LE(right.AnswerAt(), time_.Now());
  EXPECT_EQ(throttle_.Delay("m05", "10.0.0.1"), 2000ms) << "the id's five failures stay; the attempt is none";
  EXPECT_EQ(throttle_.Delay("m06", "10.0.0.7"), 0ms);
  {
    const SignInThrottle::Attempt unanswered = throttle_.Begin("m05", "10.0.0.1");  // neither: a failure
  }
  EXPECT_EQ(throttle_.Delay("m05", "10.0.0.1"), 4000ms);
  EXPECT_EQ(throttle_.Waiting("m05", "10.0.0.1"), 1);
}

// An attempt is suspect, and its hash waits behind others', exactly when its id failed before from
// its own address: a stranger's failures make neither the owner elsewhere nor a neighbour suspect.
TEST_F(Throttle, SuspectOnlyAfterFailuresOfItsIdFromItsAddress) {
  EXPECT_FALSE(throttle_.Begin("m05", "10.0.0.1").Suspect()) << "unanswered: counts as one failure";
  Fail("m05", "10.0.0.1", 12);
  const struct {
    const char* id;
    const char* address;
    bool suspect;
  } rows[] = {
      {"m05", "10.0.0.1", true},    // the stranger's own id and address
      {" M05 ", "10.0.0.1", true},  // the same id as the database compares it
      {"m05", "10.0.0.2", false},   // the owner from elsewhere
      {"m06", "10.0.0.1", false},   // a neighbour behind the stranger's address
  };
  for (const auto& row : rows) {
    SignInThrottle::Attempt attempt = throttle_.Begin(row.id, row.address);
    EXPECT_EQ(attempt.Suspect(), row.suspect) << row.id << " from " << row.address;
    if (!row.suspect) attempt.Succeeded();  // the others fail, as the stranger's do
  }
  throttle_.Begin("m05", "10.0.0.1").Succeeded();
  EXPECT_FALSE(throttle_.Begin("m05", "10.0.0.1").Suspect()) << "a success clears its id and address";
}

// The sign-in's look ahead (Foresee, before its hash) says what Begin then makes of the attempt,
// and counts nothing itself: whether it is checked, suspect, and from an address whose failures
// passed the free ones (where its hash queues).
TEST_F(Throttle, ForeseeAgreesWithBeginAndCountsNothing) {
  Fail("m05", "10.0.0.1", SignInThrottle::kFreeFailuresPerAddress);
  Fail("m07", "10.0.0.3", 2);
  const struct {
    const char* id;
    const char* address;
    bool suspect;
    bool address_failing;
  } rows[] = {
      {"m05", "10.0.0.1", true, true},    // the stranger's own id and address
      {"m06", "10.0.0.1", false, true},   // another id from the flooding address
      {"m05", "10.0.0.2", false, false},  // the owner from a clean address
      {"m07", "10.0.0.3", true, false},   // a member's own typos, below the address's free ones
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.id) + " from " + row.address);
    const auto delay = throttle_.Delay(row.id, row.address);
    const SignInThrottle::Outlook first = throttle_.Foresee(row.id, row.address);
    const SignInThrottle::Outlook again = throttle_.Foresee(row.id, row.address);
    EXPECT_EQ(throttle_.Delay(row.id, row.address), delay) << "a look ahead counted a failure";
    EXPECT_TRUE(first.checked);
    EXPECT_EQ(first.suspect, row.suspect);
    EXPECT_EQ(first.address_failing, row.address_failing);
    EXPECT_EQ(again.suspect, first.suspect);
    EXPECT_EQ(throttle_.Begin(row.id, row.address).Suspect(), row.suspect);
  }
  // An attempt Begin would refuse unchecked (its id and address hold every place) is foreseen so.
  for (int i = 0; i < SignInThrottle::kMostWaitingPerIdAndAddress; ++i) throttle_.Begin("m05", "10.0.0.1");
  EXPECT_FALSE(throttle_.Foresee("m05", "10.0.0.1").checked);
  EXPECT_FALSE(throttle_.Begin("m05", "10.0.0.1").Checked());
}

// Attempts of one id and address from threads at the same moment: they see each other's counts,
// so no more than the free failures go unheld, and the places never pass their bound.
TEST(ThrottleThreads, AttemptsAtOnceSeeEachOther) {
  SignInThrottle throttle(&std::chrono::steady_clock::now);
  std::atomic<int> unheld = 0;
  std::atomic<int> checked = 0;
  std::atomic<int> most_waiting = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        SignInThrottle::Attempt attempt = throttle.Begin("m05", "10.0.0.1");
        if (attempt.Checked()) ++checked;
        if (attempt.Checked() && attempt.Failed() <= std::chrono::steady_clock::now()) ++unheld;
        if (t == 0 && i % 10 == 0) attempt.Succeeded();  // now and then the owner
        int seen = throttle.Waiting("m05", "10.0.0.1");
        int most = most_waiting.load();
        while (seen > most && !most_waiting.compare_exchange_weak(most, seen)) {
        }
        seen = throttle.Waiting("m06", "10.0.0.1");
        EXPECT_EQ(seen, 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(most_waiting.load(), SignInThrottle::kMostWaitingPerIdAndAddress);
  EXPECT_LE(unheld.load(), SignInThrottle::kFreeFailuresPerId + 5) << "the free ones, and those after the owner's";
  EXPECT_GE(checked.load(), SignInThrottle::kMostWaitingPerIdAndAddress);
}

TEST(ResetLimits, AStrangersWrongAnswersExhaustOnlyTheStrangersAddress) {
  FakeTime time;
  pelko::ResetAttemptLimits limits([&time] { return time.Now(); });
  for (int i = 0; i < pelko::ResetAttemptLimits::kPerUserFromAddress; ++i) limits.Failed(7, "10.0.0.1");
  struct Case {
    long user;
    const char* address;
    bool exhausted;
  };
  const Case after_one_stranger[] = {
      {7, "10.0.0.1", true},   // the stranger's guesses for user 7
      {7, "10.0.0.2", false},  // the member from elsewhere
      {8, "10.0.0.1", false},  // another member behind the stranger's address
      {0, "10.0.0.1", false},  // look-ups from there: wrong answers are no failed look-ups
  };
  for (const Case& row : after_one_stranger) {
    SCOPED_TRACE(std::to_string(row.user) + " from " + row.address);
    EXPECT_EQ(limits.Exhausted(row.user, row.address), row.exhausted);
  }
  // Strangers from many addresses exhaust the user everywhere, within the hour.
  for (int i = 0; i < pelko::ResetAttemptLimits::kPerUser; ++i) limits.Failed(7, "10.0.1." + std::to_string(i));
  EXPECT_TRUE(limits.Exhausted(7, "10.0.0.2"));
  for (int i = 0; i < pelko::ResetAttemptLimits::kPerAddress; ++i) limits.Failed(0, "10.0.0.5");
  EXPECT_TRUE(limits.Exhausted(0, "10.0.0.5")) << "look-ups that found nobody, per address";
  EXPECT_FALSE(limits.Exhausted(0, "10.0.0.6"));
  time.Advance(60min);
  EXPECT_FALSE(limits.Exhausted(7, "10.0.0.1"));
  EXPECT_FALSE(limits.Exhausted(0, "10.0.0.5"));
}

// Both tables count an address by its key: one IPv4 address, or an IPv6 /64 network, whatever
// address of it the client uses; an IPv4-mapped IPv6 address as the IPv4 address.
TEST(AddressKeys, TheThrottleAndTheDialogueCountAnIpv6AddressByItsNetwork) {
  const struct Case {
    const char* what;
    const char* failing;
    const char* other;
    bool same;
  } cases[] = {
      {"IPv4, the same address", "192.0.2.1", "192.0.2.1", true},
      {"IPv4, another address", "192.0.2.1", "192.0.2.2", false},
      {"IPv4-mapped IPv6 and IPv4", "::ffff:192.0.2.3", "192.0.2.3", true},
      {"IPv4 and IPv4-mapped IPv6", "192.0.2.4", "::ffff:c000:204", true},
      {"IPv6 within one /64", "2001:db8:1:2::1", "2001:db8:1:2:8000::ffff", true},
      {"IPv6 within one /64, written otherwise", "2001:DB8:1:2:0:0:0:1", "2001:db8:1:2::2", true},
      {"IPv6 of another /64", "2001:db8:1:2::1", "2001:db8:1:3::1", false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    FakeTime time;
    SignInThrottle throttle([&time] { return time.Now(); });
    for (int i = 0; i < SignInThrottle::kFreeFailuresPerAddress + 1; ++i) {
      const SignInThrottle::Attempt attempt = throttle.Begin("spray" + std::to_string(i), each.failing);
      ASSERT_TRUE(attempt.Checked());
    }
    EXPECT_EQ(throttle.Delay("fresh", each.other).count() > 0, each.same);
    EXPECT_EQ(throttle.WaitingFrom(each.other) > 0, each.same);

    pelko::ResetAttemptLimits limits([&time] { return time.Now(); });
    for (int i = 0; i < pelko::ResetAttemptLimits::kPerAddress; ++i) limits.Failed(0, each.failing);
    for (int i = 0; i < pelko::ResetAttemptLimits::kPerUserFromAddress; ++i) limits.Failed(7, each.failing);
    EXPECT_EQ(limits.Exhausted(0, each.other), each.same);
    EXPECT_EQ(limits.Exhausted(7, each.other), each.same);
  }
}

// The key of an id: as the database compares ids (letters A-Z without case, blanks around cut),
// so that an id the database finds is one key, and two ids it tells apart are two.
// One count for every spelling sign-in takes for the same id (vb::SameName): letter case of every
// letter, composed or decomposed, invisible characters, a no-break space, blanks at either end.
TEST(LoginIdKeyTest, OneKeyForEverySpellingOfOneId) {
  const std::pair<const char*, const char*> cases[] = {
      {"m05", "m05"},
      {" M05  ", "m05"},
      {"Administrator", "administrator"},
      {"\xC3\x84rzte", "\xC3\xA4rzte"},                                // Ärzte
      {"J\xC3\x84\xC3\x84SK\xC3\x96", "j\xC3\xA4\xC3\xA4sk\xC3\xB6"},  // JÄÄSKÖ
      {"j\xC3\xA4\xC3\x84Sk\xC3\x96", "j\xC3\xA4\xC3\xA4sk\xC3\xB6"},  // jäÄSkÖ
      {"Mu\xCC\x88ller", "m\xC3\xBCller"},                             // u and a combining diaeresis
      {"bert\xE2\x80\x8B", "bert"},                                    // a zero-width space at the end
      {"do\xC2\xADra\xC2\xA0", "dora"},                                // a soft hyphen inside, a no-break space after
      {"Stra\xC3\x9F"
       "e",
       "strasse"},  // ß folds as ss
      {"m\t05", "m 05"},
      {"", ""},
  };
  for (const auto& [id, key] : cases) EXPECT_EQ(pelko::LoginIdKey(id), key) << id;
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
  const platform::HashGate& gate = platform::PasswordHashGate();
  // The time of a wrong sign-in and the hashes it ran.
  const auto time = [&](const std::string& id) {
    const std::uint64_t hashed = gate.Hashed();
    const auto start = std::chrono::steady_clock::now();
    Post(id, "wrong password");
    return std::pair{std::chrono::steady_clock::now() - start, gate.Hashed() - hashed};
  };
  time("nobody");  // the first check without a row makes its hash once
  // A known id's time before and after the unknown one's: the shorter counts, so that a loaded
  // machine that slows one of them does not make the unknown one look quick.
  const auto known_before = time("member").first;
  const auto [unknown, unknown_hashes] = time("nobody-else");
  const auto known = std::min(known_before, time("member").first);
  EXPECT_GE(unknown_hashes, 1u) << "an unknown id does the work of a password check";
  EXPECT_GT(unknown * 3, known) << "unknown " << unknown.count() << " vs known " << known.count();
}

}  // namespace
}  // namespace session_test
