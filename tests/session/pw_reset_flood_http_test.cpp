// tests/session/pw_reset_flood_http_test.cpp: the forgotten-password dialogue's answers, posted
// at once from many addresses over real sockets against the real host while the hash gate is
// busy, wait in the gate's queue holding no thread: a signed-in member's home page and a visitor's
// sign-in page are answered meanwhile, every answer keeps its outcome (a wrong one back to the
// question, the right one signed in), an answer whose client has gone is never checked, and past
// an address's backlog answers wait for a place, one past those answered "busy" at once.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/hash_gate.h"
#include "support/held_hash_gate.h"
#include "support/page_kit.h"
#include "support/served_site_test.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using namespace testing_support::served_test;

constexpr const char* kReaderPassword = "Glider Tow 6";
constexpr const char* kAnswer = "Piper Cub";
constexpr int kVictims = 6;  // the strangers' answers spread below each user's bound of failures
// Answered while the gate is held: a page or an answer behind the held gate (whose wait has no
// end) or behind the waits for a place (which last a minute once a test holds the gate) is
// answered only once those end, which the test sees in the gate's state; the bound, far above a
// page's own time on a loaded machine, only keeps a faulty run from hanging.
constexpr auto kPrompt = 20s;

using HeldGate = testing_support::HeldHashGate;

// Threads joined when it goes (declared before the HeldGate, so that the gate is released first).
struct Joined {
  std::vector<std::thread> threads;
  ~Joined() {
    for (std::thread& thread : threads) thread.join();
  }
};

// One visitor's dialogue, led to the question of the user that `datum` finds, as a browser goes:
// the sign-in page's link, the served form of step 1, the served answer form of step 2.
struct Dialogue {
  Dialogue(int port, const std::string& from, const std::string& datum) : browser(port, from) {
    browser.Get("/default.asp");
    const HttpReply step1 = browser.Get("/pw_reset.asp?step=1", {{"Referer", browser.Address("/default.asp")}});
    EXPECT_EQ(step1.status, 200);
    ServedForm ask = ReadForm(step1.body, "action=\"pw_reset.asp\"");
    ask.Set("User_Info", datum);
    const HttpReply step2 = browser.Post("/" + ask.action, ask.Body(), {{"Referer", browser.Address("/pw_reset.asp")}});
    EXPECT_NE(step2.body.find("First aircraft?"), std::string::npos) << datum;
    answer = ReadForm(step2.body, "action=\"pw_reset.asp\"");
  }
  std::string Body(const std::string& text) const {
    ServedForm form = answer;
    form.Set("Secret_Answer", text);
    return form.Body();
  }
  HttpReply Answer(const std::string& text) {
    return browser.Post("/" + answer.action, Body(text), {{"Referer", browser.Address("/pw_reset.asp")}});
  }

  Browser browser;
  ServedForm answer;
};

std::string Email(int number) { return "member" + std::to_string(number) + "@club.example"; }

class PwResetFlood : public ServedSiteTest {
 protected:
  void SetUp() override {
    testing_support::AddUser(site_, {.login_id = "m06", .password = kReaderPassword});
    for (int number = 0; number <= kVictims + 1; ++number) {
      ids_.push_back(testing_support::AddUser(site_, {.login_id = "m" + std::to_string(10 + number),
                                                      .email_1 = Email(number),
                                                      .secret_question = "First aircraft",
                                                      .secret_answer = kAnswer}));
    }
    // Few threads, so that answers that held them would hold every one.
    host::HostOptions options = testing_support::QuietHostOptions();
    options.io_threads = 2;
    options.worker_threads = 4;
    Serve("pw-reset-flood", {"default.asp", "login.asp", "home.asp", "pw_reset.asp", "loggedin.asp", "loggedout.asp"},
          {.host = options});
    reader_ = std::make_unique<Browser>(Port(), "127.0.0.3");
    SignInHome(*reader_, "m06", kReaderPassword);
  }

  // The member's home page and a visitor's sign-in page, each answered whole within kPrompt, while
  // `held` (the gate's state from before) still holds.
  void PagesArePrompt(const std::function<bool()>& held) {
    for (const auto& [path, cookie] : {std::pair<std::string, std::string>{"/home.asp", reader_->Cookie()},
                                       std::pair<std::string, std::string>{"/default.asp", ""}}) {
      SCOPED_TRACE(path);
      testing_support::HttpConnection connection(Port(), "127.0.0.4");
      connection.SetReadLimit(kPrompt);
      try {
        const HttpReply page = cookie.empty() ? connection.Get(path) : connection.Get(path, {{"Cookie", cookie}});
        EXPECT_EQ(page.status, 200);
        EXPECT_TRUE(page.body.starts_with("<!DOCTYPE html>"));
        EXPECT_TRUE(held()) << "answered only once the gate's waits ended";
      } catch (const std::exception& error) {
        ADD_FAILURE() << "no answer within " << kPrompt.count() << " ms: " << error.what();
      }
    }
  }

  std::vector<long long> ids_;  // of the users with a secret answer: the victims, the owner, the leaver
  std::unique_ptr<Browser> reader_;
};

TEST_F(PwResetFlood, AnswersFromManyAddressesHoldNoThreadAndKeepTheirOutcome) {
  constexpr int kStrangers = 18;  // three times the host's reading and worker threads
  std::vector<std::unique_ptr<Dialogue>> strangers;
  for (int n = 0; n < kStrangers; ++n) {
    strangers.push_back(std::make_unique<Dialogue>(Port(), "127.0.2." + std::to_string(n + 1), Email(n % kVictims)));
  }
  Dialogue owner(Port(), "127.0.0.5", Email(kVictims));
  Dialogue leaver(Port(), "127.0.0.6", Email(kVictims + 1));

  std::vector<HttpReply> replies(kStrangers + 1);
  Joined posts;
  HeldGate held;
  for (int n = 0; n < kStrangers; ++n) {
    posts.threads.emplace_back([&, n] { replies[n] = strangers[n]->Answer("Cessna"); });
  }
  posts.threads.emplace_back([&] { replies[kStrangers] = owner.Answer(" piper  CUB "); });
  held.UntilWaiting(kStrangers + 1);
  EXPECT_EQ(held.Gate().Waiting(), kStrangers + 1u) << "every answer waits in the hash queue";
  // The right answer of a visitor who leaves before it is checked.
  leaver.browser.PostAndLeave("/" + leaver.answer.action, leaver.Body(kAnswer),
                              {{"Referer", leaver.browser.Address("/pw_reset.asp")}});
  held.UntilWaiting(kStrangers + 2);
  PagesArePrompt([&] { return held.Gate().Waiting() == kStrangers + 2u; });

  held.Release();
  for (std::thread& post : posts.threads) post.join();
  posts.threads.clear();
  HeldGate::WaitUntil([&] { return held.Gate().Waiting() == 0 && held.Gate().Inside() == 0; });
  for (int n = 0; n < kStrangers; ++n) EXPECT_EQ(replies[n].Header("Location"), "pw_reset.asp?step=2") << n;
  EXPECT_EQ(replies[kStrangers].Header("Location"), "user_edit.asp?ID=" + std::to_string(ids_[kVictims]));
  EXPECT_EQ(owner.browser.Get("/loggedin.asp").status, 200);
  EXPECT_EQ(strangers[0]->browser.Get("/loggedin.asp").Header("Location"), "loggedout.asp");
  // The answer of the client that went was never checked: its session is not signed in.
  EXPECT_EQ(leaver.browser.Get("/loggedin.asp").Header("Location"), "loggedout.asp");
}

// Past the address's backlog the answers wait for a place in its queue, and the right one among
// them is checked and signs in; one more than may wait is answered "busy" at once (503, with
// Retry-After), unhashed, and counts as no wrong answer: the same answer again later signs in.
TEST_F(PwResetFlood, AnswersPastTheAddressBacklogWaitForAPlaceOrAreAnsweredBusy) {
  constexpr unsigned kBacklog = platform::HashGate::kBacklogPerKey;
  constexpr unsigned kCrowd = kBacklog + platform::HashGate::kPlaceWaitersPerKey;
  const std::string address = "127.0.3.1";
  std::vector<std::unique_ptr<Dialogue>> crowd;
  for (unsigned n = 0; n + 1 < kCrowd; ++n) {
    crowd.push_back(std::make_unique<Dialogue>(Port(), address, Email(static_cast<int>(n) % kVictims)));
  }
  Dialogue owner(Port(), address, Email(kVictims));
  Dialogue past(Port(), address, Email(kVictims + 1));

  std::vector<HttpReply> replies(kCrowd);
  Joined posts;
  HeldGate held;
  const auto handed_over = [&] { return held.Gate().Waiting() + held.Gate().WaitingForPlace(); };
  for (unsigned n = 0; n + 1 < kCrowd; ++n) {
    posts.threads.emplace_back([&, n] { replies[n] = crowd[n]->Answer("Cessna"); });
  }
  ASSERT_TRUE(HeldGate::WaitUntil([&] { return handed_over() == kCrowd - 1; }));
  posts.threads.emplace_back([&] { replies[kCrowd - 1] = owner.Answer(kAnswer); });  // waits for a place
  ASSERT_TRUE(HeldGate::WaitUntil([&] { return handed_over() == kCrowd; }));
  EXPECT_EQ(held.Gate().WaitingUnder(platform::AddressKey(address)), kBacklog);

  testing_support::HttpConnection connection(Port(), address);
  connection.SetReadLimit(kPrompt);
  try {
    const HttpReply busy = connection.Send("POST", "/" + past.answer.action,
                                           {{"Cookie", past.browser.Cookie()},
                                            {"Referer", past.browser.Address("/pw_reset.asp")},
                                            {"Content-Type", "application/x-www-form-urlencoded"}},
                                           past.Body(kAnswer));
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.Header("Retry-After"), "5");
    EXPECT_EQ(busy.Header("Cache-Control"), "no-store");
    EXPECT_NE(busy.body.find("Please try again in a moment."), std::string::npos) << busy.body;
  } catch (const std::exception& error) {
    ADD_FAILURE() << "no answer within " << kPrompt.count() << " ms: " << error.what();
  }
  EXPECT_EQ(handed_over(), kCrowd) << "the busy answer was queued, or the waits for a place ended before it";
  PagesArePrompt([&] { return handed_over() == kCrowd; });

  held.Release();
  for (std::thread& post : posts.threads) post.join();
  posts.threads.clear();
  EXPECT_EQ(replies[kCrowd - 1].Header("Location"), "user_edit.asp?ID=" + std::to_string(ids_[kVictims]))
      << "the right answer that waited for a place";
  for (unsigned n = 0; n + 1 < kCrowd; ++n) {
    const std::string location = replies[n].Header("Location");
    EXPECT_TRUE(location == "pw_reset.asp?step=2" || location == "default.asp") << n << ": " << location;
  }
  EXPECT_EQ(past.browser.Get("/loggedin.asp").Header("Location"), "loggedout.asp");
  EXPECT_EQ(past.Answer(kAnswer).Header("Location"), "user_edit.asp?ID=" + std::to_string(ids_[kVictims + 1]))
      << "the busy answer counted as no wrong one";
}

}  // namespace
