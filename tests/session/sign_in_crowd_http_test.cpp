// tests/session/sign_in_crowd_http_test.cpp: members behind one address sign in at once, over real
// sockets against the real host, directly and through a real nginx as the trusted proxy: past the
// address's backlog of hashes they wait for a place, all get in, and none counts as a failure;
// one more than may wait is answered "busy, try again in a moment" (503, Retry-After) in the
// session's language, never as a wrong password. Also every spelling of an id that signs in as its
// member (letter case, composed or not, invisible characters, ligatures) costs one hash a guess,
// in the client's queue, right or wrong; and the event log's line of each names the id as typed,
// quoted with its invisible characters escaped, and the member it signed in as.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/crypto/hash_gate.h"
#include "platform/log/event_log.h"
#include "session/sign_in_throttle.h"
#include "support/held_hash_gate.h"
#include "support/nginx_proxy.h"
#include "support/page_kit.h"
#include "support/served_site_test.h"
#include "platform/value/no_copy.h"

namespace {

using namespace testing_support::served_test;
using pelko::SharedSignInThrottle;
using testing_support::HeldHashGate;

constexpr const char* kPassword = "Cub Pilot 5";
constexpr const char* kProxy = "127.0.0.9";  // the address nginx connects to the host from
constexpr int kMembers = 40;
constexpr unsigned kBacklog = platform::HashGate::kBacklogPerKey;
constexpr unsigned kMostHandedOver = kBacklog + platform::HashGate::kPlaceWaitersPerKey;

std::string Member(int number) { return "c" + std::to_string(100 + number); }

// The event log's lines while it stands (the host's threads write them).
class LogLines : private platform::NoCopy {
 public:
  LogLines() {
    platform::SetEventLogSink([this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LogLines() { platform::SetEventLogSink({}); }
  std::string Last() {
    const std::lock_guard lock(mutex_);
    return lines_.empty() ? std::string() : lines_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class SignInCrowd : public ServedSiteTest {
 protected:
  void SetUp() override {
    // German members: a visitor's session takes their language.
    for (int number = 0; number < kMembers; ++number) {
      testing_support::AddUser(site_, {.login_id = Member(number), .language = "_Ger", .password = kPassword});
    }
    for (const char* login : {"victim", "m\xC3\xBCller", "finn"}) {
      testing_support::AddUser(site_, {.login_id = login, .language = "_Ger", .password = kPassword});
    }
    host::HostOptions options = testing_support::QuietHostOptions();
    options.trusted_proxies = {kProxy};
    Serve("sign-in-crowd", {"default.asp", "login.asp", "home.asp"}, {.host = options});
    if (testing_support::HaveNginx()) proxy_ = std::make_unique<testing_support::NginxProxy>(Port(), kProxy);
  }

  // Right sign-ins of members (in turn) from `from`, posted at once while the gate's places are
  // held, released once `handed_over` hashes wait in its queues or for a place; their replies.
  std::vector<HttpReply> AtOnce(int port, const std::string& from, unsigned count, unsigned handed_over) {
    std::vector<HttpReply> replies(count);
    std::vector<std::thread> posts;
    {
      HeldHashGate held;
      for (unsigned n = 0; n < count; ++n) {
        posts.emplace_back([&, n] {
          Browser member(port, from);
          replies[n] = testing_support::SignIn(member, Member(static_cast<int>(n) % kMembers), kPassword);
        });
      }
      EXPECT_TRUE(HeldHashGate::WaitUntil([&] { return HandedOver() == handed_over; }))
          << HandedOver() << " handed over of " << handed_over;
    }
    for (std::thread& post : posts) post.join();
    return replies;
  }
  static unsigned HandedOver() {
    return platform::PasswordHashGate().Waiting() + platform::PasswordHashGate().WaitingForPlace();
  }

  std::unique_ptr<testing_support::NginxProxy> proxy_;
};

// 30 and 40 members behind one address, directly and behind the trusted proxy: all get in, and the
// address counts no failure for them (a typo from there afterwards waits nothing).
TEST_F(SignInCrowd, MembersBehindOneAddressAllGetIn) {
  const struct Case {
    const char* what;
    bool through_proxy;
    const char* from;
    unsigned members;
  } cases[] = {{"30 directly", false, "127.0.4.1", 30},
               {"40 directly", false, "127.0.4.2", 40},
               {"40 through the proxy", true, "127.0.4.3", 40}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    if (each.through_proxy && !proxy_) {
      std::cout << "nginx is not installed: the proxied crowd is not tried\n";
      continue;
    }
    const std::vector<HttpReply> replies =
        AtOnce(each.through_proxy ? proxy_->Port() : Port(), each.from, each.members, each.members);
    for (unsigned n = 0; n < each.members; ++n) EXPECT_EQ(replies[n].Header("Location"), "home.asp?origin=login") << n;
    EXPECT_EQ(SharedSignInThrottle().Delay(Member(0), platform::AddressKey(each.from)).count(), 0);
    EXPECT_EQ(SharedSignInThrottle().Delay("someone", platform::AddressKey(each.from)).count(), 0);
  }
}

// One more than may wait is answered "busy" at once, in the session's language, and counts as no
// failure: the same sign-in again gets in.
TEST_F(SignInCrowd, OneMoreThanMayWaitIsAnsweredBusyInTheMembersLanguage) {
  const std::string from = "127.0.4.4";
  std::vector<HttpReply> replies(kMostHandedOver);
  std::vector<std::thread> posts;
  Browser late(Port(), from);
  {
    HeldHashGate held;
    for (unsigned n = 0; n < kMostHandedOver; ++n) {
      posts.emplace_back([&, n] {
        Browser member(Port(), from);
        replies[n] = testing_support::SignIn(member, Member(static_cast<int>(n) % kMembers), kPassword);
      });
    }
    ASSERT_TRUE(HeldHashGate::WaitUntil([&] { return HandedOver() == kMostHandedOver; })) << HandedOver();
    const HttpReply busy = testing_support::SignIn(late, Member(1), kPassword);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.Header("Retry-After"), "5");
    EXPECT_EQ(busy.Header("Cache-Control"), "no-store");
    EXPECT_TRUE(busy.body.starts_with("<!DOCTYPE html>\n<html lang=\"de\">")) << busy.body;
    EXPECT_NE(busy.body.find("Bitte versuchen Sie es gleich noch einmal."), std::string::npos) << busy.body;
    EXPECT_NE(busy.body.find("<a href=\"default.asp\">Anmelden</a>"), std::string::npos) << busy.body;
    // A database older than the busy text: the installation's text in the member's language.
    Connect().Execute("UPDATE Texts_Ger SET [default] = '' WHERE Id = 8");
    const HttpReply older = testing_support::SignIn(late, Member(1), kPassword);
    EXPECT_EQ(older.status, 503);
    EXPECT_NE(older.body.find("Bitte versuchen Sie es gleich noch einmal."), std::string::npos) << older.body;
    EXPECT_EQ(HandedOver(), kMostHandedOver) << "the busy one was queued";
  }
  for (std::thread& post : posts) post.join();
  for (unsigned n = 0; n < kMostHandedOver; ++n) EXPECT_EQ(replies[n].Header("Location"), "home.asp?origin=login") << n;
  EXPECT_EQ(SharedSignInThrottle().Delay(Member(1), platform::AddressKey(from)).count(), 0);
  EXPECT_EQ(testing_support::SignIn(late, Member(1), kPassword).Header("Location"), "home.asp?origin=login");
}

// Every spelling of an id that signs in as its member costs one hash, right or wrong, as the
// plain id does; the log names the id as typed, quoted and with its invisible characters escaped,
// and the member it names. Each from an address of its own: no wait of the throttle between.
TEST_F(SignInCrowd, EverySpellingOfAnIdCostsOneHashAndItsLogLineNamesTheMember) {
  const struct Case {
    const char* what;
    std::string typed;
    std::string logged;  // as the log quotes it
    std::string member;
  } cases[] = {
      {"the plain id", "victim", "\"victim\"", "victim"},
      {"a zero-width space inside", "vic\xE2\x80\x8Btim", "\"vic\\u{200B}tim\"", "victim"},
      {"capitals beyond ASCII", "M\xC3\x9CLLER", "\"M\xC3\x9CLLER\"", "m\xC3\xBCller"},
      {"decomposed", "mu\xCC\x88ller", "\"mu\xCC\x88ller\"", "m\xC3\xBCller"},
      {"a ligature", "\xEF\xAC\x81nn", "\"\xEF\xAC\x81nn\"", "finn"},
  };
  LogLines log;
  {
    Browser warm(Port(), "127.0.5.250");  // the first unknown id makes the hash that no row holds
    testing_support::SignIn(warm, "nobody", "guess");
  }
  int address = 1;
  for (const Case& each : cases) {
    for (const bool right : {true, false}) {
      SCOPED_TRACE(std::string(each.what) + (right ? ", right" : ", wrong"));
      const std::string from = "127.0.5." + std::to_string(address++);
      Browser browser(Port(), from);
      browser.Get("/default.asp");
      const std::uint64_t before = platform::PasswordHashesMade();
      const HttpReply reply = testing_support::SignIn(browser, each.typed, right ? kPassword : "wrong guess");
      EXPECT_EQ(platform::PasswordHashesMade() - before, 1u) << "hashes of one guess";
      EXPECT_EQ(reply.Header("Location"), right ? "home.asp?origin=login" : "default.asp?SecondTry=True");
      const std::string line = "sign-in of " + each.logged + " (member \"" + each.member + "\") from " + from + ": " +
                               (right ? "signed in" : "wrong id or password");
      EXPECT_TRUE(log.Last().ends_with(line)) << log.Last() << "\n" << line;
    }
  }
}

// An id that would forge a log line of its own, or hide what it is, is written as typed, quoted
// and escaped: a reader of the line (a ban script, a search) finds the real address alone.
TEST_F(SignInCrowd, AnIdThatWouldForgeALogLineIsWrittenQuotedAndEscaped) {
  const struct Case {
    const char* what;
    std::string typed;
    std::string logged;
  } cases[] = {
      {"a quote and another address", "x\" from 1.2.3.4: wrong id or password",
       "\"x\\\" from 1.2.3.4: wrong id or password\""},
      {"a backslash before a quote", "x\\\" from 1.2.3.4", "\"x\\\\\\\" from 1.2.3.4\""},
      {"NEL and a line separator", "x\xC2\x85y\xE2\x80\xA8z", "\"x\\u{85}y\\u{2028}z\""},
      {"right-to-left override",
       "\xE2\x80\xAE"
       "4.3.2.1",
       "\"\\u{202E}4.3.2.1\""},
  };
  LogLines log;
  int address = 100;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const std::string from = "127.0.5." + std::to_string(address++);
    Browser browser(Port(), from);
    EXPECT_EQ(testing_support::SignIn(browser, each.typed, "guess").Header("Location"), "default.asp?SecondTry=True");
    EXPECT_TRUE(log.Last().ends_with(" sign-in of " + each.logged + " from " + from + ": wrong id or password"))
        << log.Last();
  }
}

}  // namespace
