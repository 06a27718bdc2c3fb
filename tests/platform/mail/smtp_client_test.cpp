// tests/platform/mail/smtp_client_test.cpp: port numbers as text, accounts no call can use, and
// the bound of a call's connection.
//
// A server that accepts the connection and never greets ends a call at the connection's bound,
// however long the call as a whole may take; nothing is sent then.
#include "platform/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/smtp_sink.h"

namespace platform::mail {
namespace {

TEST(SmtpPort, OnlyDecimalDigitsFrom1To65535) {
  struct Row {
    const char* text;
    std::optional<int> port;
  } const rows[] = {{"25", 25},    {"1", 1},       {"65535", 65535}, {"00587", 587}, {"0", std::nullopt}, {"65536", {}},
                    {"70000", {}}, {"25x", {}},    {"-25", {}},      {"+25", {}},    {" 25", {}},         {"2 5", {}},
                    {"", {}},      {"999999", {}}, {"0x19", {}},     {"25.0", {}}};
  for (const Row& row : rows) {
    EXPECT_EQ(PortNumber(row.text), row.port) << row.text;
  }
}

TEST(SmtpAccountFault, NamesWhatNoCallCanUse) {
  struct Row {
    const char* host;
    int port;
    const char* fault;
  } const rows[] = {{"mail.club.example", 25, ""},
                    {"127.0.0.1", 65535, ""},
                    {"mail.club.example", 0, "the SMTP port is not valid"},
                    {"mail.club.example", 70000, "the SMTP port is not valid"},
                    {"", 25, "the SMTP host name is not valid"},
                    {"mail.example/evil", 25, "the SMTP host name is not valid"}};
  for (const Row& row : rows) {
    SmtpAccount account;
    account.host = row.host;
    account.port = row.port;
    EXPECT_EQ(AccountFault(account), row.fault) << row.host << ":" << row.port;
  }
}

// A call of 20 s whose connection may take 300 ms: the silent server is given up after the
// connection's bound, and the outcome says the server did not answer in time.
TEST(SmtpConnectionBound, ASilentServerEndsTheCallAtTheConnectionsBound) {
  testing_support::SilentServer silent;
  const SmtpAccount account = LocalRelayAccount("127.0.0.1", silent.Port());
  const SmtpTimes times(std::chrono::seconds(20), std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  const SmtpOutcome outcome = SmtpVerifyLogin(account, times);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.timed_out) << outcome.error;
  EXPECT_FALSE(outcome.permanent);
  EXPECT_LT(took, std::chrono::seconds(5));
  // The connection's bound never passes the call's own.
  EXPECT_EQ(SmtpTimes(std::chrono::milliseconds(200), std::chrono::seconds(1)).connection,
            std::chrono::milliseconds(200));
}

}  // namespace
}  // namespace platform::mail
