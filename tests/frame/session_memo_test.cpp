// tests/frame/session_memo_test.cpp: the frame's memo of the session's values from one request
// of a session to the next: what the session holds now is what the next request reads, however
// the values changed between the requests, and each session's memo is its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/session_memo.h"
#include "frame/session_names.h"
#include "host/session.h"

namespace frame_test {
namespace {

using pelko::SessionField;
using pelko::SessionMemo;

// The session a memo made now reads (SessionMemo takes a plain function).
std::shared_ptr<host::Session>& CurrentSession() {
  static std::shared_ptr<host::Session> session;
  return session;
}
std::shared_ptr<host::Session> CurrentSessionSource() { return CurrentSession(); }

// What one request's memo reads of `session`: UserName and Admin_ID, as texts.
std::string RequestReads(const std::shared_ptr<host::Session>& session) {
  CurrentSession() = session;
  SessionMemo memo(CurrentSessionSource);
  std::string read = memo.Text(SessionField::kUserName) + "|" + memo.Text(SessionField::kAdminId);
  read += "|" + memo.Value(SessionField::kUserName).ToText();  // the value and its text agree
  CurrentSession().reset();
  return read;
}

std::shared_ptr<host::Session> SignedIn(long id, const char* name) {
  host::ValueMap values;
  values.Set(pelko::session_names::kUserId, vb::Variant("member"));
  values.Set(pelko::session_names::kUserName, vb::Variant(name));
  return std::make_shared<host::Session>(id, std::move(values));
}

TEST(SessionMemo, NextRequestReadsWhatTheSessionHoldsNow) {
  struct Row {
    const char* what;
    std::function<void(host::Session&)> change;  // between the two requests
    const char* second;                          // what the second request reads
  } const rows[] = {
      {"nothing", [](host::Session&) {}, "Doe, Jane||Doe, Jane"},
      {"a Set", [](host::Session& s) { s.Set(pelko::session_names::kUserName, vb::Variant("Roe, Rick")); },
       "Roe, Rick||Roe, Rick"},
      {"a value the first read as absent",
       [](host::Session& s) { s.Set(pelko::session_names::kAdminId, vb::Variant("boss")); },
       "Doe, Jane|boss|Doe, Jane"},
      {"a Remove", [](host::Session& s) { s.Remove(pelko::session_names::kUserName); }, "||"},
      {"a RemoveAll", [](host::Session& s) { s.RemoveAll(); }, "||"},
      {"another value only", [](host::Session& s) { s.Set("Other", vb::Variant(1)); }, "Doe, Jane||Doe, Jane"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::shared_ptr<host::Session> session = SignedIn(1, "Doe, Jane");
    EXPECT_EQ(RequestReads(session), "Doe, Jane||Doe, Jane");
    EXPECT_NE(session->Memo(), nullptr);  // kept with the session
    row.change(*session);
    EXPECT_EQ(RequestReads(session), row.second);
    EXPECT_EQ(RequestReads(session), row.second);  // and again while nothing changed
  }
}

// Two sessions whose values changed as often (the same change count) keep what each read apart.
TEST(SessionMemo, EachSessionKeepsItsOwn) {
  const std::shared_ptr<host::Session> jane = SignedIn(1, "Doe, Jane");
  const std::shared_ptr<host::Session> rick = SignedIn(2, "Roe, Rick");
  ASSERT_EQ(jane->Values().Changes(), rick->Values().Changes());
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(RequestReads(jane), "Doe, Jane||Doe, Jane");
    EXPECT_EQ(RequestReads(rick), "Roe, Rick||Roe, Rick");
  }
}

// A request's memo holds what it read for its own life, also when the session drops its memo.
TEST(SessionMemo, RequestHoldsWhatItReadWhileItRuns) {
  const std::shared_ptr<host::Session> session = SignedIn(1, "Doe, Jane");
  CurrentSession() = session;
  SessionMemo memo(CurrentSessionSource);
  const std::string& name = memo.Text(SessionField::kUserName);
  session->Memo().reset();
  EXPECT_EQ(name, "Doe, Jane");
  EXPECT_EQ(memo.Text(SessionField::kUserId), "member");
  CurrentSession().reset();
}

}  // namespace
}  // namespace frame_test
