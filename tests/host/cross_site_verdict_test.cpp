// tests/host/cross_site_verdict_test.cpp: the one decision of page mark, request and session.
//
// A table of the three marks (open, changes on a post, changes on a link, with and without a held
// value) against requests that show where they come from in each way a browser tells it, with
// and without the session's link key in the query or the form, and with no session at all.
#include "host/cross_site_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::CrossSiteMark;
using host::CrossSiteRule;

constexpr CrossSiteMark kOpen{};
constexpr CrossSiteMark kOnPost{CrossSiteRule::kChangesOnPost};
constexpr CrossSiteMark kOnGet{CrossSiteRule::kChangesOnGet};
constexpr CrossSiteMark kOnGetWithChoice{CrossSiteRule::kChangesOnGet, "choice"};

constexpr std::string_view kNoKey = "a link that changes data without this session's key";

TEST(CrossSiteVerdict, DecidesByMarkRequestAndSession) {
  host::Session session;
  const std::string key = session.LinkKey();
  const std::string own = "http://club.example:8080";
  struct Case {
    const CrossSiteMark& mark;
    std::string method;
    std::string query;  // raw, with its values parsed as the host parses them
    std::string form;
    host::NameValueList headers;
    bool with_session;
    std::string_view refusal;
  };
  const std::vector<Case> cases = {
      // An open page runs whatever the request shows.
      {kOpen, "POST", "", "", {{"Sec-Fetch-Site", "cross-site"}}, false, ""},
      {kOpen, "GET", "", "", {{"Origin", "null"}}, true, ""},
      // A page that changes data by a post: its own origin, or a typed address for a GET only.
      {kOnPost, "GET", "", "", {{"Sec-Fetch-Site", "same-origin"}}, false, ""},
      {kOnPost, "GET", "", "", {{"sec-fetch-site", "none"}}, false, ""},
      {kOnPost, "POST", "", "", {{"Sec-Fetch-Site", "none"}}, true, "cross-site request"},
      {kOnPost, "GET", "", "", {{"Sec-Fetch-Site", "same-site"}}, true, "same-site request"},
      {kOnPost, "POST", "", "", {{"Origin", own}}, false, ""},
      {kOnPost, "POST", "", "", {{"Referer", own + "/home.asp"}}, false, ""},
      {kOnPost, "POST", "", "", {{"Origin", "http://evil.example"}}, true, "another origin"},
      {kOnPost, "POST", "", "", {{"Origin", "null"}}, true, "origin null"},
      {kOnPost, "GET", "", "", {}, true, "origin unknown"},
      // The first of two headers counts, as it always has.
      {kOnPost, "POST", "", "", {{"Origin", own}, {"Origin", "http://evil.example"}}, false, ""},
      // A page that changes data by a link: its own origin, never typed, and the session's key.
      {kOnGet, "GET", "LinkKey=" + key, "", {{"Sec-Fetch-Site", "same-origin"}}, true, ""},
      {kOnGet, "POST", "linkkey=" + key, "", {{"Origin", own}}, true, ""},
      {kOnGet, "GET", "LinkKey=" + key, "", {{"Sec-Fetch-Site", "none"}}, true, "cross-site request"},
      {kOnGet, "GET", "LinkKey=" + key, "", {{"Sec-Fetch-Site", "cross-site"}}, true, "cross-site request"},
      {kOnGet, "GET", "", "", {{"Sec-Fetch-Site", "same-origin"}}, true, kNoKey},
      {kOnGet, "POST", "", "LinkKey=" + key, {{"Origin", own}}, true, kNoKey},  // a form's key counts for nothing
      {kOnGet, "GET", "LinkKey=" + key.substr(1), "", {{"Sec-Fetch-Site", "same-origin"}}, true, kNoKey},
      {kOnGet, "GET", "LinkKey=" + key, "", {{"Sec-Fetch-Site", "same-origin"}}, false, kNoKey},  // no session
      // A mark held by a value: only the requests that carry it, in the query or the form.
      {kOnGetWithChoice, "GET", "other=1", "", {{"Sec-Fetch-Site", "cross-site"}}, false, ""},
      {kOnGetWithChoice, "GET", "CHOICE=1", "", {{"Sec-Fetch-Site", "cross-site"}}, false, "cross-site request"},
      {kOnGetWithChoice, "POST", "", "choice=1", {{"Origin", own}}, true, kNoKey},
      {kOnGetWithChoice, "POST", "LinkKey=" + key, "choice=1", {{"Origin", own}}, true, ""},
  };
  for (const Case& c : cases) {
    host::RequestData data;
    data.method = c.method;
    data.query_string = c.query;
    data.query = host::ParseUrlEncoded(c.query);
    data.form = host::ParseUrlEncoded(c.form);
    data.headers = c.headers;
    data.headers.emplace_back("Host", "club.example:8080");
    const host::Request request(data);
    std::string shown = c.method + " ?" + c.query + " form " + c.form + (c.with_session ? " session" : "");
    for (const auto& [name, value] : c.headers) shown += " " + name + ": " + value;
    EXPECT_EQ(host::CrossSiteVerdict(c.mark, request, c.with_session ? &session : nullptr), c.refusal) << shown;
  }
}

// The installation's scheme is part of its origin: an http address is another origin for an https
// site.
TEST(CrossSiteVerdict, TheSchemeOfTheInstallationCounts) {
  host::RequestData data;
  data.method = "POST";
  data.headers = {{"Host", "club.example"}, {"Origin", "http://club.example"}};
  data.https = true;
  EXPECT_EQ(host::CrossSiteVerdict(kOnPost, host::Request(data), nullptr), "another origin");
  data.headers = {{"Host", "club.example"}, {"Origin", "https://club.example"}};
  EXPECT_EQ(host::CrossSiteVerdict(kOnPost, host::Request(data), nullptr), "");
}

}  // namespace
