// tests/session/sign_in_throttle_http_test.cpp: strangers posting wrong passwords for one member
// from threads shut nobody out, over real sockets against the real host: the member signs in with
// the right password from the strangers' address and from another, and so does a member without
// failures behind that address; the strangers are slowed. Also a burst of sign-ins beside another
// member's page: the page does not wait for their password hashes.
#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/crypto/hash_gate.h"
#include "session/credentials.h"
#include "session/sign_in_throttle.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using pelko::SignInThrottle;

constexpr const char* kOwnerPassword = "Cub Pilot 5";
constexpr const char* kNeighbourPassword = "Glider Tow 6";

// Waits until `done` holds, for at most `limit`; gives whether it held.
template <typename Done>
bool Eventually(Done done, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class ThrottleHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
        "VALUES ('m05', 'Five', 'Member', 'Member', '_Eng', ?), ('m06', 'Six', 'Member', 'Member', '_Eng', ?)",
        pelko::PasswordStoredForm(kOwnerPassword), pelko::PasswordStoredForm(kNeighbourPassword));
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "throttle",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "logout.asp"});
  }
  void TearDown() override { StopStrangers(); }

  // `threads` strangers, each posting wrong passwords for m05 in a loop from its address
  // (`addresses` in turn), each waiting for its answer before the next post.
  void StartStrangers(int threads, const std::vector<std::string>& addresses) {
    for (int t = 0; t < threads; ++t) {
      strangers_.emplace_back([this, from = addresses[static_cast<std::size_t>(t) % addresses.size()]] {
        try {
          while (!stop_) {
            testing_support::Browser stranger(served_->Port(), from);
            testing_support::SignIn(stranger, "m05", "guess " + std::to_string(++posts_));
          }
        } catch (const std::exception&) {
          // the server went away under a held answer: the test is over
        }
      });
    }
  }
  // Ends the strangers: the server goes, and with it every answer they wait for.
  void StopStrangers() {
    stop_ = true;
    served_.reset();
    for (std::thread& thread : strangers_) thread.join();
    strangers_.clear();
  }

  struct SignInResult {
    std::string location;
    Clock::duration took;
  };
  SignInResult SignInFrom(const std::string& from, const std::string& id, const std::string& password) {
    testing_support::Browser browser(served_->Port(), from);
    const auto start = Clock::now();
    const testing_support::HttpReply reply = testing_support::SignIn(browser, id, password);
    SignInResult result{reply.Header("Location"), Clock::now() - start};
    if (result.location == "home.asp?origin=login") {
      const testing_support::HttpReply home = browser.Get("/home.asp?origin=login");
      EXPECT_EQ(home.status, 200) << "signed in, home shows: " << home.Header("Location");
      EXPECT_TRUE(home.body.starts_with("<!DOCTYPE html>"));
    }
    return result;
  }

  // Who signs in with the right password while the strangers go on, each within the longest wait
  // and a second.
  void EveryoneWithTheRightPasswordSignsIn(const std::vector<std::pair<std::string, std::string>>& who) {
    for (const auto& [from, id] : who) {
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(id + " from " + from + ", round " + std::to_string(round));
        const SignInResult result = SignInFrom(from, id, id == "m05" ? kOwnerPassword : kNeighbourPassword);
        EXPECT_EQ(result.location, "home.asp?origin=login");
        EXPECT_LT(result.took, SignInThrottle::kLongestWait + 1s);
      }
    }
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::vector<std::thread> strangers_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> posts_ = 0;
};

TEST_F(ThrottleHttp, StrangersFromOneAddressShutNobodyOut) {
  const auto attack_start = Clock::now();
  StartStrangers(10, {"127.0.0.1"});
  // Until the strangers' failures hold m05 from their address, and every id there, at the longest wait.
  ASSERT_TRUE(Eventually(
      [] { return pelko::SharedSignInThrottle().Delay("m06", "127.0.0.1") == SignInThrottle::kLongestWait; }, 60s));
  EveryoneWithTheRightPasswordSignsIn({{"127.0.0.1", "m05"}, {"127.0.0.2", "m05"}, {"127.0.0.1", "m06"}});
  // Slowed: each stranger's post waits for its answer, which comes later after each failure (at
  // the longest wait about once in 16 seconds); a loop answered at once posts hundreds a second.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - attack_start).count() + 1;
  EXPECT_LE(posts_, 10 * (8 + seconds)) << "in " << seconds << " s";
}

TEST_F(ThrottleHttp, StrangersFromSeveralAddressesShutNobodyOut) {
  StartStrangers(10, {"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"});
  ASSERT_TRUE(Eventually(
      [] { return pelko::SharedSignInThrottle().Delay("m05", "127.0.0.2") == SignInThrottle::kLongestWait; }, 60s));
  EveryoneWithTheRightPasswordSignsIn({{"127.0.0.11", "m05"}, {"127.0.0.2", "m05"}, {"127.0.0.11", "m06"}});
}

// Members sign in while the password hashes have a backlog (the test's own hashes fill the
// process's hash gate sixteen times over) and the host runs one page at a time: another member's
// home page is answered before the backlog is through, since a sign-in waiting for its hash
// gives its turn away.
TEST_F(ThrottleHttp, APageDoesNotWaitForOthersPasswordHashes) {
  served_.reset();
  host::HostOptions options = testing_support::QuietHostOptions();
  options.page_run_limit = 1;
  constexpr int kMembers = 4;
  for (int i = 0; i < kMembers; ++i) {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
        "VALUES (?, 'Storm', 'Member', 'Member', '_Eng', ?)",
        "s" + std::to_string(i), pelko::PasswordStoredForm(kNeighbourPassword));
  }
  served_ =
      std::make_unique<testing_support::ServedCopy>(site_.DatabaseFile(), "storm",
                                                    std::initializer_list<std::string_view>{"default.asp", "login.asp",
                                                                                            "home.asp"},
                                                    "", options);
  testing_support::Browser reader(served_->Port(), "127.0.0.3");
  ASSERT_EQ(testing_support::SignIn(reader, "m06", kNeighbourPassword).Header("Location"), "home.asp?origin=login");
  ASSERT_EQ(reader.Get("/home.asp").status, 200);

  // The sign-in forms are fetched and filled first.
  std::vector<std::unique_ptr<testing_support::Browser>> members;
  std::vector<testing_support::ServedForm> forms;
  for (int i = 0; i < kMembers; ++i) {
    members.push_back(std::make_unique<testing_support::Browser>(served_->Port(), "127.0.0.4"));
    const testing_support::HttpReply page = members.back()->Get("/default.asp");
    ASSERT_EQ(page.status, 200);
    forms.push_back(testing_support::ReadForm(page.body, "action=\"login.asp\""));
    forms.back().Set("ID", "s" + std::to_string(i));
    forms.back().Set("Password", kNeighbourPassword);
  }

  platform::HashGate& gate = platform::PasswordHashGate();
  const int backlog = 16 * static_cast<int>(gate.Places());
  std::atomic<int> hashed = 0;
  std::vector<std::thread> hashes;
  std::latch start(1);
  for (int i = 0; i < backlog; ++i) {
    hashes.emplace_back([&] {
      start.wait();
      platform::HashPassword("backlog");
      ++hashed;
    });
  }
  start.count_down();  // every backlog hash asks at once
  EXPECT_TRUE(Eventually([&] { return gate.Waiting() > 0; }, 10s));
  std::atomic<int> signed_in = 0;
  std::vector<std::thread> posts;
  for (int i = 0; i < kMembers; ++i) {
    posts.emplace_back([&, i] {
      testing_support::Browser& member = *members[static_cast<std::size_t>(i)];
      const testing_support::ServedForm& form = forms[static_cast<std::size_t>(i)];
      const testing_support::HttpReply reply =
          member.Post("/" + form.action, form.Body(), {{"Referer", member.Address("/default.asp")}});
      if (reply.Header("Location") == "home.asp?origin=login") ++signed_in;
    });
  }
  std::this_thread::sleep_for(100ms);  // the sign-ins are in, waiting for their hashes
  const testing_support::HttpReply home = reader.Get("/home.asp");
  const int hashed_before_home = hashed;
  for (std::thread& post : posts) post.join();
  for (std::thread& hash : hashes) hash.join();
  EXPECT_EQ(signed_in, kMembers);
  EXPECT_EQ(home.status, 200);
  EXPECT_TRUE(home.body.starts_with("<!DOCTYPE html>"));
  // A sign-in's hash starts only when every hash of the backlog has: a page waiting for a turn
  // that the sign-ins held would be answered after the whole backlog.
  EXPECT_LT(hashed_before_home, backlog) << "the page waited behind the sign-ins' hashes";
}

}  // namespace
