// tests/host/script_policy_test.cpp: the content security policy lets scripts come only from the
// site's own files: on every kind of answer its script-src directive names 'self' and nothing
// else (no 'unsafe-inline', so no inline script, handler attribute or javascript: address runs).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "support/http_client.h"

namespace {

using host_test::HostFixture;
using testing_support::HttpGet;
using testing_support::HttpReply;

// The sources of one directive of a policy ("script-src 'self' x;" gives {"'self'", "x"}); a
// missing directive gives none.
std::vector<std::string> DirectiveSources(const std::string& policy, const std::string& name) {
  std::istringstream directives(policy);
  std::string directive;
  while (std::getline(directives, directive, ';')) {
    std::istringstream words(directive);
    std::string first;
    if (!(words >> first) || first != name) continue;
    std::vector<std::string> sources;
    for (std::string word; words >> word;) sources.push_back(word);
    return sources;
  }
  return {};
}

TEST(ScriptPolicy, ScriptsOnlyFromTheSiteOnEveryAnswer) {
  HostFixture fixture;
  const struct {
    const char* target;
    int status;
  } answers[] = {
      {"/probe.asp", 200},          {"/probe.asp?do=redirect", 302}, {"/nothing.asp", 404},
      {"/probe.asp?do=throw", 500}, {"/images/style.css", 200},
  };
  for (const auto& answer : answers) {
    const HttpReply reply = HttpGet(fixture.Port(), answer.target);
    ASSERT_EQ(reply.status, answer.status) << answer.target;
    const std::string policy = reply.Header("Content-Security-Policy");
    EXPECT_EQ(DirectiveSources(policy, "script-src"), std::vector<std::string>{"'self'"})
        << answer.target << ": " << policy;
  }
}

}  // namespace
