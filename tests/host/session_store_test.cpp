// tests/host/session_store_test.cpp: the bounds of the session store: anonymous sessions bounded
// with the one used longest ago going first and signed-in ones never going for them, expiry
// swept a batch at a time and by each session's end as of its last use, the sessions of one login ended together, and the bound on one
// session's values.
#include "host/session_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform/value/runtime_error.h"

namespace {

using host::SessionStore;

TEST(SessionStore, AnonymousSessionsBoundedOldestUseFirstSignedInNeverEvicted) {
  host::Application application;
  SessionStore store(application, {.timeout_minutes = 20, .max_anonymous = 3});
  std::map<std::string, std::string> token;
  for (const char* name : {"a", "b", "signed", "c"})
    token[name] = store.Insert(store.Create(), std::string(name) == "signed");
  store.Touch(*store.Find(token["a"]), false);  // a is now used later than b
  token["d"] = store.Insert(store.Create(), false);
  EXPECT_EQ(store.Find(token["b"]), nullptr);
  for (const char* kept : {"a", "c", "d", "signed"}) EXPECT_NE(store.Find(token[kept]), nullptr) << kept;

  for (int i = 0; i < 20; ++i) store.Insert(store.Create(), false);
  EXPECT_NE(store.Find(token["signed"]), nullptr);
  EXPECT_TRUE(store.SignedIn(token["signed"]));
  EXPECT_EQ(store.AnonymousCount(), 3u);
  EXPECT_EQ(store.LiveCount(), 4u);
  EXPECT_EQ(application.Get("SessionCounter").ToText(), "4");

  // Signing out makes a session anonymous: it counts against the bound from then on.
  store.Touch(*store.Find(token["signed"]), false);
  EXPECT_EQ(store.AnonymousCount(), 3u);
  EXPECT_FALSE(store.SignedIn(token["signed"]));
  EXPECT_NE(store.Find(token["signed"]), nullptr);  // the one used last stays
}

TEST(SessionStore, ExpiredSessionsSweptABatchAtATime) {
  host::Application application;
  SessionStore store(application, {.timeout_minutes = 0});  // ends as soon as it is stored
  for (int i = 0; i < 10; ++i) store.Insert(store.Create(), i % 2 == 0);
  EXPECT_EQ(store.SweepExpired(4), 4u);
  EXPECT_EQ(store.LiveCount(), 6u);
  EXPECT_EQ(store.SweepExpired(4), 4u);
  EXPECT_EQ(store.SweepExpired(4), 2u);
  EXPECT_EQ(store.LiveCount(), 0u);
  EXPECT_EQ(store.AnonymousCount(), 0u);
  EXPECT_EQ(application.Get("SessionCounter").ToText(), "0");
  // Find drops an expired session itself, sweep or not.
  const std::string token = store.Insert(store.Create(), false);
  EXPECT_EQ(store.Find(token), nullptr);
  EXPECT_EQ(store.LiveCount(), 0u);
}

// The sweep goes by each session's end as of its last use: one used since it was placed in the
// queue (its end moved later) stays however often the sweep passes its old place, and one whose
// end moved earlier (signed in, bounded from now) goes at the new end.
TEST(SessionStore, SweepGoesByTheEndAsOfTheLastUse) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    bool bounded_first, bounded_then;
    bool swept;
  };
  const Case cases[] = {
      {"bounded, then no longer", true, false, false},
      {"unbounded, then bounded", false, true, true},
      {"bounded throughout", true, true, true},
      {"unbounded throughout", false, false, false},
  };
  for (const Case& c : cases) {
    host::Application application;
    SessionStore store(application, {.timeout_minutes = 20, .absolute_lifetime = 100ms});
    const std::string token = store.Insert(store.Create(), true, c.bounded_first, "jane");
    store.Touch(*store.Find(token), true, c.bounded_then, "jane");
    std::this_thread::sleep_for(150ms);
    for (int sweep = 0; sweep < 3; ++sweep) store.SweepExpired(16);
    EXPECT_EQ(store.LiveCount(), c.swept ? 0u : 1u) << c.what;
    EXPECT_EQ(store.Find(token) == nullptr, c.swept) << c.what;
  }
}

// A member's session ends its lifetime after sign-in however often it is used; anonymous and
// unbounded signed-in sessions (the public account) keep the idle time-out only.
TEST(SessionStore, BoundedSessionsEndAtTheirLifetimeHoweverBusy) {
  using namespace std::chrono_literals;
  host::Application application;
  SessionStore store(application, {.timeout_minutes = 20, .absolute_lifetime = 300ms});
  const std::string member = store.Insert(store.Create(), true, true);
  const std::string anonymous = store.Insert(store.Create(), false);
  const std::string public_account = store.Insert(store.Create(), true, false);
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < 150ms) {
    const auto entry = store.Find(member);
    ASSERT_NE(entry, nullptr);  // still within its lifetime
    store.Touch(*entry, true, true);
    std::this_thread::sleep_for(20ms);
  }
  std::this_thread::sleep_for(std::chrono::steady_clock::now() - started < 400ms
                                  ? 400ms - (std::chrono::steady_clock::now() - started)
                                  : 0ms);
  EXPECT_EQ(store.Find(member), nullptr);
  EXPECT_NE(store.Find(anonymous), nullptr);
  EXPECT_NE(store.Find(public_account), nullptr);
  // A session that signs in later counts its lifetime from then.
  const auto later = store.Find(anonymous);
  store.Touch(*later, true, true);
  EXPECT_NE(store.Find(anonymous), nullptr);
}

// The sessions of one login id end together, letter case aside, but the one kept: other users'
// sessions, anonymous ones and a session that signed out or in as someone else go on; an entry
// found before it ended reads as removed, and a later request of it starts afresh.
TEST(SessionStore, TheSessionsOfOneLoginEndTogether) {
  host::Application application;
  SessionStore store(application, {.timeout_minutes = 20, .max_anonymous = 10});
  std::map<std::string, std::string> token;
  token["kept"] = store.Insert(store.Create(), true, true, "jane");
  token["other browser"] = store.Insert(store.Create(), true, true, "JANE");
  token["third browser"] = store.Insert(store.Create(), true, true, "Jane");
  token["another user"] = store.Insert(store.Create(), true, true, "rick");
  token["anonymous"] = store.Insert(store.Create(), false, false, "jane");
  token["signed out"] = store.Insert(store.Create(), true, true, "jane");
  token["now rick"] = store.Insert(store.Create(), true, true, "jane");
  store.Touch(*store.Find(token["signed out"]), false);
  store.Touch(*store.Find(token["now rick"]), true, true, "rick");
  const std::shared_ptr<host::SessionEntry> running = store.Find(token["third browser"]);

  EXPECT_EQ(store.EndSessionsOf("jAnE", store.Find(token["kept"]).get()), 2u);
  for (const char* ended : {"other browser", "third browser"}) EXPECT_EQ(store.Find(token[ended]), nullptr) << ended;
  for (const char* kept : {"kept", "another user", "anonymous", "signed out", "now rick"}) {
    EXPECT_NE(store.Find(token[kept]), nullptr) << kept;
  }
  EXPECT_TRUE(store.Removed(*running));
  store.Touch(*running, true, true, "jane");  // the end of a request that ran meanwhile keeps nothing
  EXPECT_EQ(store.Find(token["third browser"]), nullptr);
  EXPECT_EQ(store.LiveCount(), 5u);
  EXPECT_EQ(application.Get("SessionCounter").ToText(), "5");

  EXPECT_EQ(store.EndSessionsOf("rick", nullptr), 2u);
  EXPECT_EQ(store.EndSessionsOf("", nullptr), 0u);
  EXPECT_EQ(store.EndSessionsOf("jane", nullptr), 1u);
  EXPECT_EQ(store.LiveCount(), 2u);
}

TEST(SessionStore, ValuesOfOneSessionAreBounded) {
  host::Session session(1, host::ValueMap(), 20, 2000);
  session.Set("a", vb::Variant(std::string(1000, 'a')));
  EXPECT_THROW(session.Set("b", vb::Variant(std::string(1000, 'b'))), vb::RuntimeError);
  EXPECT_TRUE(session.Get("b").IsEmpty());
  EXPECT_THROW(session.Set("a", vb::Variant(std::string(3000, 'x'))), vb::RuntimeError);
  EXPECT_EQ(session.Get("a").ToText(), std::string(1000, 'a'));  // unchanged
  session.Set("a", vb::Variant(std::string(1500, 'y')));         // a replacement within the bound
  EXPECT_EQ(session.Get("a").ToText().size(), 1500u);
}

}  // namespace
