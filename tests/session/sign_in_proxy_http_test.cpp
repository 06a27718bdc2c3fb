// tests/session/sign_in_proxy_http_test.cpp: the sign-in throttle and the forgotten-password
// dialogue behind a real nginx in front of the host: each client counts by its own address, which
// the trusted proxy names in X-Forwarded-For, so one stranger's failures slow neither another
// member's typo nor the dialogue of others; a forged X-Forwarded-For counts for nothing, whether a
// client sends it to the host directly or through the proxy; every bound counts a client by its
// address's key (an IPv6 address by its /64, an IPv4-mapped one as the IPv4 address).
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "session/sign_in_throttle.h"
#include "support/http_client.h"
#include "support/nginx_proxy.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using pelko::SharedSignInThrottle;
using pelko::SignInThrottle;
using testing_support::Browser;

constexpr const char* kProxy = "127.0.0.9";  // the address nginx connects to the host from
constexpr const char* kPassword = "Cub Pilot 5";

class BehindProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HaveNginx()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps.sh installs it)";
    for (const char* login : {"m05", "m06"}) {
      testing_support::AddUser(site_, {.login_id = login,
                                       .password = kPassword,
                                       .email_1 = std::string(login) + "@club.example",
                                       .secret_question = "First aircraft",
                                       .secret_answer = "Piper Cub"});
    }
    host::HostOptions options = testing_support::QuietHostOptions();
    options.trusted_proxies = {kProxy};
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "proxied",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "home.asp", "pw_reset.asp",
                                                "view_denied.asp"},
        "", options);
    proxy_ = std::make_unique<testing_support::NginxProxy>(served_->Port(), kProxy);
  }

  // A client of the proxy from `from`.
  Browser ThroughProxy(const std::string& from) { return Browser(proxy_->Port(), from); }
  Browser Direct(const std::string& from) { return Browser(served_->Port(), from); }

  // `count` sign-ins of unknown ids from the browser's address, each with `headers` besides.
  static void Guess(Browser& browser, int count, const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    const testing_support::HttpReply page = browser.Get("/default.asp");
    ASSERT_EQ(page.status, 200);
    testing_support::ServedForm form = testing_support::ReadForm(page.body, "action=\"login.asp\"");
    for (int i = 0; i < count; ++i) {
      form.Set("ID", "x" + std::to_string(i));
      form.Set("Password", "guess");
      std::vector<std::pair<std::string, std::string>> sent = headers;
      sent.emplace_back("Referer", browser.Address("/default.asp"));
      ASSERT_EQ(browser.Post("/" + form.action, form.Body(), sent).Header("Location"), "default.asp?SecondTry=True");
    }
  }

  // How long a sign-in of m06 with `password` from the browser takes, and where it leads.
  static std::pair<Clock::duration, std::string> SignIn(Browser& browser, const std::string& password) {
    const auto start = Clock::now();
    const std::string location = testing_support::SignIn(browser, "m06", password).Header("Location");
    return {Clock::now() - start, location};
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
  std::unique_ptr<testing_support::NginxProxy> proxy_;
};

// Past the address's free failures every attempt from it waits (SignInThrottle): a stranger's 12
// failed sign-ins slow the stranger's address alone, not the proxy, whose other clients type a
// wrong password and the right one at once.
TEST_F(BehindProxy, AStrangersGuessesSlowOnlyTheStrangersAddress) {
  Browser stranger = ThroughProxy("127.0.0.21");
  Guess(stranger, SignInThrottle::kFreeFailuresPerAddress + 2);
  EXPECT_GT(SharedSignInThrottle().Delay("m07", "127.0.0.21").count(), 0);
  EXPECT_EQ(SharedSignInThrottle().Delay("m07", kProxy).count(), 0) << "counted as the proxy";

  // Counted as the stranger's, the member's typo would be held 2 s (two failures past the free
  // ones: 0.5 s doubled twice) beyond its own time, a hash and two pages: as long as a sign-in
  // through the proxy from a clean address just before, under the same load, takes. So each of
  // the member's takes less than that time, twice over, and three quarters of the hold.
  constexpr auto kHeldForTheStranger = 4 * SignInThrottle::kFirstWait;
  Browser clean = ThroughProxy("127.0.0.23");
  const auto [own_time, clean_location] = SignIn(clean, kPassword);
  EXPECT_EQ(clean_location, "home.asp?origin=login");
  const Clock::duration bound = 2 * own_time + kHeldForTheStranger * 3 / 4;
  EXPECT_EQ(SharedSignInThrottle().Delay("m06", "127.0.0.22").count(), 0);
  Browser member = ThroughProxy("127.0.0.22");
  const auto [typo_took, typo] = SignIn(member, "Cub Pilot 6");
  EXPECT_EQ(typo, "default.asp?SecondTry=True");
  EXPECT_LT(typo_took, bound) << "the member's typo waited for the stranger's failures";
  const auto [took, location] = SignIn(member, kPassword);
  EXPECT_EQ(location, "home.asp?origin=login");
  EXPECT_LT(took, bound);
}

// A forged X-Forwarded-For names no one: sent to the host directly it is ignored (the client is
// no trusted proxy), and sent through the proxy the proxy's own last hop counts.
TEST_F(BehindProxy, AForgedForwardedForCountsForNothing) {
  const struct Case {
    const char* what;
    bool through_proxy;
    const char* from;
  } cases[] = {{"sent directly", false, "127.0.0.23"}, {"sent through the proxy", true, "127.0.0.24"}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Browser forger = each.through_proxy ? ThroughProxy(each.from) : Direct(each.from);
    Guess(forger, SignInThrottle::kFreeFailuresPerAddress + 2,
          {{"X-Forwarded-For", "127.0.0.22"}, {"Forwarded", "for=127.0.0.22"}});
    EXPECT_GT(SharedSignInThrottle().Delay("m07", each.from).count(), 0) << "counted as the forger";
    EXPECT_EQ(SharedSignInThrottle().Delay("m07", "127.0.0.22").count(), 0) << "counted as the address it named";
  }
  Browser member = ThroughProxy("127.0.0.22");
  EXPECT_EQ(SignIn(member, kPassword).second, "home.asp?origin=login");
}

// The dialogue refuses further look-ups from an address whose look-ups found nobody
// (ResetAttemptLimits::kPerAddress): a stranger's refuse the stranger's address, and a member
// behind the same proxy is asked the secret question.
TEST_F(BehindProxy, AStrangersLookUpsLeaveTheDialogueToOthers) {
  const auto look_up = [](Browser& browser, const std::string& datum) {
    browser.Get("/default.asp");
    return browser.Post("/pw_reset.asp", "step=2&http_referer=pw_reset.asp_x&User_Info=" + datum,
                        {{"Referer", browser.Address("/pw_reset.asp?step=1")}});
  };
  // A new session each time, as a stranger who drops the cookie does: the session's own count
  // ends the dialogue sooner.
  for (int i = 0; i < pelko::ResetAttemptLimits::kPerAddress; ++i) {
    Browser stranger = ThroughProxy("127.0.0.21");
    look_up(stranger, "nobody" + std::to_string(i));
  }
  Browser stranger = ThroughProxy("127.0.0.21");
  EXPECT_EQ(look_up(stranger, "m06%40club.example").Header("Location"), "default.asp")
      << "the stranger's address is refused";
  Browser member = ThroughProxy("127.0.0.22");
  const testing_support::HttpReply asked = look_up(member, "m06%40club.example");
  EXPECT_EQ(asked.status, 200);
  EXPECT_TRUE(asked.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(asked.body.find("First aircraft"), std::string::npos) << "the member behind the proxy was refused";
}

// Every per-address bound counts a client by its key: an IPv6 address by its /64 network (whoever
// holds one holds all of its addresses), an IPv4-mapped one as the IPv4 address. The clients are
// named by the trusted proxy (here the test itself, from the proxy's address) in X-Forwarded-For:
// a stranger's failed sign-ins and failed look-ups from one address hold back another address of
// the same key, and no other.
TEST_F(BehindProxy, EachBoundCountsAClientByItsAddressKey) {
  const struct Case {
    const char* what;
    const char* stranger;
    const char* other;
    bool same_key;
  } cases[] = {
      {"IPv4, another address", "192.0.2.6", "192.0.2.7", false},
      {"IPv4 and the same address IPv4-mapped", "::ffff:192.0.2.5", "192.0.2.5", true},
      {"IPv6 within one /64", "2001:db8:1:2::a", "2001:db8:1:2:ffff::b", true},
      {"IPv6 of another /64", "2001:db8:1:3::a", "2001:db8:1:4::a", false},
  };
  const auto look_up = [this](const std::string& client, const std::string& datum) {
    Browser proxy = Direct(kProxy);
    const std::vector<std::pair<std::string, std::string>> named = {{"X-Forwarded-For", client}};
    proxy.Get("/default.asp", named);
    return proxy.Post("/pw_reset.asp", "step=2&http_referer=pw_reset.asp_x&User_Info=" + datum,
                      {{"X-Forwarded-For", client}, {"Referer", proxy.Address("/pw_reset.asp?step=1")}});
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Browser proxy = Direct(kProxy);
    Guess(proxy, SignInThrottle::kFreeFailuresPerAddress + 2, {{"X-Forwarded-For", each.stranger}});
    EXPECT_GT(SharedSignInThrottle().Delay("m07", each.stranger).count(), 0) << "counted as the stranger";
    EXPECT_EQ(SharedSignInThrottle().Delay("m07", kProxy).count(), 0) << "counted as the proxy";
    EXPECT_EQ(SharedSignInThrottle().Delay("m07", each.other).count() > 0, each.same_key);

    for (int i = 0; i < pelko::ResetAttemptLimits::kPerAddress; ++i)
      look_up(each.stranger, "nobody" + std::to_string(i));
    const testing_support::HttpReply asked = look_up(each.other, "m06%40club.example");
    if (each.same_key) {
      EXPECT_EQ(asked.Header("Location"), "default.asp") << "the other address of the stranger's key was asked";
    } else {
      EXPECT_EQ(asked.status, 200);
      EXPECT_TRUE(asked.body.starts_with("<!DOCTYPE html>"));
      EXPECT_NE(asked.body.find("First aircraft"), std::string::npos) << "another key was refused";
    }
  }
}

}  // namespace
