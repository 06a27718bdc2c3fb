// tests/host/web_server_test.cpp: the page host end to end over HTTP on a loopback port: request
// values, redirects and ends, sessions and their cookie, templates and blocks, static files and
// refused paths, the error response, the cross-site refusal, concurrency, and the two guards on
// the connection defaults (keep-alive speed, idle connections not starving new clients).
#include "host/web_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "host/host_fixture.h"
#include "host/static_files.h"
#include "host/test_pages.h"
#include "host/worker_pool.h"
#include "platform/value/ascii.h"
#include "support/http_client.h"
#include "support/site_server.h"

namespace {

namespace fs = std::filesystem;
using host_test::HostFixture;
using testing_support::HttpConnection;
using testing_support::HttpGet;
using testing_support::HttpReply;

class WebServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host_ = std::make_unique<HostFixture>(); }
  static void TearDownTestSuite() { host_.reset(); }
  static int Port() { return host_->Port(); }
  static inline std::unique_ptr<HostFixture> host_;
};

TEST_F(WebServerTest, RequestValuesLookupOrderCaseRepeatsAndAbsence) {
  struct Case {
    std::string target, form, expected;
  } cases[] = {
      {"/probe.asp?do=item&n=x&x=query", "x=form", "<query>"},                 // query before form
      {"/probe.asp?do=item&n=x", "X=form", "<form>"},                          // form when the query lacks it
      {"/probe.asp?do=item&n=NAME&name=Mixed", "", "<Mixed>"},                 // any letter case
      {"/probe.asp?do=item&n=x", "x=one&x=two&X=three", "<one, two, three>"},  // posting order
      {"/probe.asp?do=item&n=r&r=1&R=2", "", "<1, 2>"},
      {"/probe.asp?do=item&n=absent", "", "<Empty>"},
      {"/probe.asp?do=qs&n=x", "x=form", "<Empty>"},  // QueryString alone
      {"/probe.asp?do=form&n=x&x=q", "x=f", "<f>"},
      {"/probe.asp?do=item&n=t&t=%C3%A4+%26", "", "<\xC3\xA4 &>"},  // UTF-8, decoded
      {"/probe.asp?do=item&n=x&x=a%00b%FF", "",
       "<a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD>"},  // NUL, no character: U+FFFD
      {"/probe.asp?do=form&n=x", "x=caf%E9%00", "<caf\xEF\xBF\xBD\xEF\xBF\xBD>"},
      {"/probe.asp?do=sv&n=script_name", "", "</probe.asp>"},
      {"/probe.asp?do=sv&n=HTTP_USER_AGENT", "", "<test-agent>"},
      {"/probe.asp?do=sv&n=REQUEST_METHOD", "", "<POST>"},
      {"/probe.asp?do=sv&n=QUERY_STRING", "", "<do=sv&n=QUERY_STRING>"},
  };
  for (const Case& c : cases) {
    HttpConnection connection(Port());
    HttpReply reply =
        connection.Send("POST", c.target,
                        {{"Content-Type", "application/x-www-form-urlencoded"}, {"User-Agent", "test-agent"}}, c.form);
    EXPECT_EQ(reply.status, 200) << c.target;
    EXPECT_EQ(reply.body, c.expected) << c.target << " / " << c.form;
    EXPECT_EQ(reply.Header("Content-Type"), "text/html; charset=utf-8");
  }
}

TEST_F(WebServerTest, MultipartFormIsNotParsed) {
  const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"m\"\r\n\r\nfirst\r\n--XyZ--\r\n";
  HttpConnection connection(Port());
  HttpReply reply =
      connection.Send("POST", "/probe.asp?do=item&n=m", {{"Content-Type", "multipart/form-data; boundary=XyZ"}}, body);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "<Empty>");
}

TEST_F(WebServerTest, RedirectAfterWrittenOutputAndEnd) {
  HttpReply redirect = HttpGet(Port(), "/probe.asp?do=redirect");
  EXPECT_EQ(redirect.status, 302);
  EXPECT_EQ(redirect.Header("Location"), "target.asp?from=probe");
  EXPECT_EQ(redirect.body.find("written before"), std::string::npos);

  HttpReply ended = HttpGet(Port(), "/probe.asp?do=end");
  EXPECT_EQ(ended.status, 200);
  EXPECT_EQ(ended.body, "before end");

  HttpReply header = HttpGet(Port(), "/probe.asp?do=header");
  EXPECT_EQ(header.Header("X-Probe"), "yes");
}

TEST_F(WebServerTest, IncludesAndBlockNumbering) {
  EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=blocks&count=5").body, "B0|B1|I2|I3|B4|");
  EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=block&n=3").body, "I3");
  EXPECT_EQ(HttpGet(Port(), "/default.asp").body, "home page");
  // The site's address leads to default.asp by name, keeping its query.
  HttpReply root = HttpGet(Port(), "/?SecondTry=True");
  EXPECT_EQ(root.status, 302);
  EXPECT_EQ(root.Header("Location"), "default.asp?SecondTry=True");
  EXPECT_EQ(HttpGet(Port(), "/").Header("Location"), "default.asp");
}

TEST_F(WebServerTest, ErrorResponsesRevealNothing) {
  struct Case {
    std::string target;
    int status;
  } cases[] = {
      {"/probe.asp?do=block&n=5", 500},  // a block the template lacks
      {"/probe.asp?do=block&n=-1", 500},
      {"/probe.asp?do=throw", 500},  // an untrapped failure
      {"/broken.asp", 500},          // a template not in the recognised form
      {"/nothing.asp", 404},         // no template
      {"/unregistered.asp", 404},    // no page class under its ProgID
  };
  for (const Case& c : cases) {
    HttpReply reply = HttpGet(Port(), c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    for (const char* secret : {"SQL", "Users", "/srv", "partial output", "broken.asp", "host_test", "block"}) {
      EXPECT_EQ(reply.body.find(secret), std::string::npos) << c.target << " reveals " << secret;
    }
  }
  // The server goes on serving.
  EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=end").status, 200);
}

TEST_F(WebServerTest, PageAddressInAnyLetterCaseRunsThePageUnderItsOwnName) {
  for (const char* target : {"/PROBE.ASP", "/probe.ASP", "/Probe.Asp", "/probe.aSp"}) {
    HttpReply reply = HttpGet(Port(), std::string(target) + "?do=sv&n=script_name");
    EXPECT_EQ(reply.status, 200) << target;
    EXPECT_EQ(reply.body, "</probe.asp>") << target;
  }
}

TEST_F(WebServerTest, StaticFilesServedAndEverythingElseRefused) {
  HttpReply logo = HttpGet(Port(), "/images/logo.png");
  EXPECT_EQ(logo.status, 200);
  EXPECT_EQ(logo.Header("Content-Type"), "image/png");
  EXPECT_EQ(logo.body, "\x89PNG fake image");
  EXPECT_NE(logo.Header("Cache-Control").find("max-age="), std::string::npos);
  ASSERT_FALSE(logo.Header("Last-Modified").empty());
  EXPECT_EQ(HttpGet(Port(), "/images/logo.png", {{"If-Modified-Since", logo.Header("Last-Modified")}}).status, 304);
  EXPECT_EQ(HttpGet(Port(), "/images/style.css").Header("Content-Type"), "text/css; charset=utf-8");
  // Every text answer names its charset, images drawn as text too.
  for (const char* name : {"icon.svg", "page.htm", "data.xml", "note.txt", "list.csv", "code.js", "style.css"}) {
    EXPECT_NE(host::StaticContentType(name).find("; charset=utf-8"), std::string::npos) << name;
  }

  for (const char* target : {"/probe.inc", "/shared.inc", "/images/page.asp", "/images/.hidden.png", "/images/data.bin",
                             "/images/link.png", "/images/database.png", "/database/Reservation.mdb", "/Session.html",
                             "/pelko.conf", "/images/../probe.asp", "/images/%2e%2e/pelko.conf", "/images//logo.png",
                             "/images\\logo.png", "/images", "/images/", "/../host_test_outside.png", "/database/"}) {
    HttpReply reply = HttpGet(Port(), target);
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_EQ(reply.body.find("secret_key"), std::string::npos) << target;
  }
}

// A page marked as refusing cross-site requests runs only for a request that shows it comes from
// this site's own origin (scheme, host and port); any other is redirected before the page runs. An
// address typed or opened from a mail or chat program (Sec-Fetch-Site "none") opens a marked page
// whose GETs change nothing, never one whose GETs change data, and never posts. The GETs that
// change data carry the session's link key, as the links of its own pages do.
TEST_F(WebServerTest, MarkedPagesRunOnlyForRequestsFromThisOrigin) {
  const std::string own = "http://127.0.0.1:" + std::to_string(Port());
  testing_support::Browser browser(Port());
  const std::string key = browser.Get("/probe.asp?do=linkkey").body;
  ASSERT_EQ(key.size(), 32u);
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    bool get_served;           // a GET of the page whose GETs change nothing
    bool changing_get_served;  // a GET of the page whose GETs change data
    bool post_served;          // a POST of either
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{{"Sec-Fetch-Site", "same-origin"}}, true, true, true},
      {{{"Sec-Fetch-Site", "none"}}, true, false, false},  // typed, a favourite, a mail's link
      {{{"Sec-Fetch-Site", "none"}, {"Referer", own + "/home.asp"}}, true, false, false},
      {{{"Sec-Fetch-Site", "same-site"}}, false, false, false},
      {{{"Sec-Fetch-Site", "cross-site"}}, false, false, false},
      {{{"Sec-Fetch-Site", "cross-site"}, {"Origin", own}}, false, false, false},
      {{{"Sec-Fetch-Site", "cross-site"}, {"Referer", own + "/home.asp"}}, false, false, false},
      {{{"Origin", own}}, true, true, true},
      {{{"Origin", "HTTP://127.0.0.1:" + std::to_string(Port())}}, true, true, true},
      {{{"Origin", "null"}}, false, false, false},
      {{{"Origin", "http://evil.example"}}, false, false, false},
      {{{"Origin", "http://127.0.0.1:1"}}, false, false, false},
      {{{"Origin", "https://127.0.0.1:" + std::to_string(Port())}}, false, false, false},
      {{{"Origin", "http://evil.example"}, {"Referer", own + "/home.asp"}}, false, false, false},
      {{{"Referer", own + "/home.asp?x=1"}}, true, true, true},
      {{{"Referer", "http://evil.example/page.asp"}}, false, false, false},
      {{{"Referer", "http://127.0.0.1/home.asp"}}, false, false, false},  // the default port is another port
      {{{"Referer", "/home.asp"}}, false, false, false},
      {{{"Referer", own + "@evil.example/home.asp"}}, false, false, false},
      {{{"Referer", "http://evil.example/?" + own + "/home.asp"}}, false, false, false},
  };
  for (const Case& c : cases) {
    for (const std::string& page : {std::string("/guarded.asp"), "/deleting.asp?LinkKey=" + key}) {
      for (const std::string method : {"GET", "POST"}) {
        std::string shown = method + " " + page;
        for (const auto& [name, value] : c.headers) shown += " " + name + ": " + value;
        auto headers = c.headers;
        headers.emplace_back("Cookie", browser.Cookie());
        const int runs_before = host_test::GuardedRuns();
        HttpReply reply = HttpConnection(Port()).Send(method, page, headers);
        const bool served = method == "POST"         ? c.post_served
                            : page == "/guarded.asp" ? c.get_served
                                                     : c.changing_get_served;
        if (served) {
          EXPECT_EQ(reply.body, "guarded page ran") << shown;
          EXPECT_EQ(host_test::GuardedRuns(), runs_before + 1) << shown;
        } else {
          EXPECT_EQ(reply.status, 302) << shown;
          EXPECT_EQ(reply.Header("Location"), "view_denied.asp") << shown;
          EXPECT_EQ(host_test::GuardedRuns(), runs_before) << shown;
          EXPECT_TRUE(reply.Header("Set-Cookie").empty()) << shown;
        }
      }
    }
  }
  // Pages without the mark run whatever the request shows.
  EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=end", {{"Sec-Fetch-Site", "cross-site"}}).status, 200);
  EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=end", {{"Origin", "null"}}).status, 200);
}

// A page marked for the requests that carry a value holds only those to the mark, wherever the
// value stands (query or form, any letter case of its name); its other requests run from anywhere.
// A held request runs only with the session's link key in its query, a post as a GET: a key in the
// form counts for nothing.
TEST_F(WebServerTest, MarkHoldsOnlyTheRequestsThatCarryItsValue) {
  const std::string own = "http://127.0.0.1:" + std::to_string(Port());
  testing_support::Browser browser(Port());
  const std::string key = browser.Get("/probe.asp?do=linkkey").body;
  struct Case {
    std::string method, target, form;
    std::vector<std::pair<std::string, std::string>> headers;
    bool served;
  };
  const Case cases[] = {
      {"GET", "/choosing.asp", "", {{"Sec-Fetch-Site", "cross-site"}}, true},
      {"GET", "/choosing.asp?other=1", "", {{"Sec-Fetch-Site", "none"}}, true},
      {"POST", "/choosing.asp", "other=1", {{"Origin", "http://evil.example"}}, true},
      {"GET", "/choosing.asp?choice=1", "", {{"Sec-Fetch-Site", "cross-site"}}, false},
      {"GET", "/choosing.asp?CHOICE=1", "", {{"Sec-Fetch-Site", "none"}}, false},
      {"GET", "/choosing.asp?choice=", "", {}, false},
      {"POST", "/choosing.asp", "choice=1", {{"Origin", "http://evil.example"}}, false},
      {"GET", "/choosing.asp?choice=1", "", {{"Sec-Fetch-Site", "same-origin"}}, false},  // without the link key
      {"GET", "/choosing.asp?choice=1&LinkKey=" + key, "", {{"Sec-Fetch-Site", "same-origin"}}, true},
      {"GET", "/choosing.asp?LinkKey=" + key + "&choice=1", "", {{"Sec-Fetch-Site", "same-origin"}}, true},
      {"POST", "/choosing.asp", "Choice=1", {{"Origin", own}}, false},  // without the link key
      {"POST", "/choosing.asp?choice=1", "", {{"Origin", own}}, false},
      {"POST", "/choosing.asp", "Choice=1&LinkKey=" + key, {{"Origin", own}}, false},
      {"POST", "/choosing.asp?LinkKey=" + key, "Choice=1", {{"Origin", own}}, true},
      {"POST", "/deleting.asp", "LinkKey=" + key, {{"Origin", own}}, false},
      {"POST", "/deleting.asp?LinkKey=" + key, "", {{"Origin", own}}, true},
  };
  for (const Case& c : cases) {
    auto headers = c.headers;
    headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    headers.emplace_back("Cookie", browser.Cookie());
    const int runs_before = host_test::GuardedRuns();
    const HttpReply reply = HttpConnection(Port()).Send(c.method, c.target, headers, c.form);
    const std::string shown = c.method + " " + c.target + " " + c.form;
    EXPECT_EQ(reply.body == "guarded page ran", c.served) << shown;
    EXPECT_EQ(host_test::GuardedRuns(), runs_before + (c.served ? 1 : 0)) << shown;
    if (!c.served) {
      EXPECT_EQ(reply.Header("Location"), "view_denied.asp") << shown;
    }
  }
}

// A refusal leaves the session as it was: a signed-in visitor's values stay.
TEST_F(WebServerTest, RefusedMarkedPageLeavesTheSessionAlone) {
  testing_support::Browser browser(Port());
  browser.Get("/probe.asp?do=set&k=User_ID&v=pilot");
  EXPECT_EQ(browser.Get("/guarded.asp", {{"Origin", "null"}}).Header("Location"), "view_denied.asp");
  EXPECT_EQ(browser.Get("/probe.asp?do=get&k=User_ID").body.substr(0, 7), "<pilot>");
}

// A GET that changes data runs only with the link key of the session that sends it: a link
// without it, with another session's, or with a key from before the token was renewed (a sign-in)
// is refused before the page runs, however same-origin the request looks.
TEST_F(WebServerTest, ChangingGetRunsOnlyWithTheSessionsOwnLinkKey) {
  testing_support::Browser browser(Port());
  testing_support::Browser other(Port());
  const std::string key = browser.Get("/probe.asp?do=linkkey").body;
  const std::string others = other.Get("/probe.asp?do=linkkey").body;
  ASSERT_EQ(key.size(), 32u);
  ASSERT_NE(key, others);
  std::string changed = key;
  changed[0] = changed[0] == '0' ? '1' : '0';
  const std::string upper = platform::AsciiUpper(key);
  struct Case {
    std::string query;  // after "/deleting.asp"
    bool with_cookie;
    bool served;
  };
  const Case cases[] = {
      {"?LinkKey=" + key, true, true},
      {"?ID=7&linkkey=" + key, true, true},  // request values in any letter case
      {"", true, false},
      {"?LinkKey=", true, false},
      {"?LinkKey=" + others, true, false},
      {"?LinkKey=" + changed, true, false},
      {"?LinkKey=" + key + "0", true, false},
      {"?LinkKey=" + key.substr(0, 31), true, false},
      {"?LinkKey=" + key + "&LinkKey=" + key, true, false},
      {"?LinkKey=" + key, false, false},  // no session: no key matches
      {"?LinkKey=", false, false},
  };
  if (upper != key) {
    EXPECT_EQ(browser.Get("/deleting.asp?LinkKey=" + upper, {{"Sec-Fetch-Site", "same-origin"}}).Header("Location"),
              "view_denied.asp");
  }
  for (const Case& c : cases) {
    const std::string shown = "/deleting.asp" + c.query + (c.with_cookie ? " with" : " without") + " the cookie";
    std::vector<std::pair<std::string, std::string>> headers = {{"Sec-Fetch-Site", "same-origin"}};
    if (c.with_cookie) headers.emplace_back("Cookie", browser.Cookie());
    const int runs_before = host_test::GuardedRuns();
    const HttpReply reply = HttpGet(Port(), "/deleting.asp" + c.query, headers);
    EXPECT_EQ(reply.body == "guarded page ran", c.served) << shown;
    EXPECT_EQ(host_test::GuardedRuns(), runs_before + (c.served ? 1 : 0)) << shown;
    if (!c.served) {
      EXPECT_EQ(reply.Header("Location"), "view_denied.asp") << shown;
    }
  }
  // A new cookie token (a sign-in) brings a new key: the links written before change nothing.
  browser.Get("/probe.asp?do=renew");
  const std::string renewed = browser.Get("/probe.asp?do=linkkey").body;
  EXPECT_NE(renewed, key);
  const std::vector<std::pair<std::string, std::string>> same_origin = {{"Sec-Fetch-Site", "same-origin"}};
  EXPECT_EQ(browser.Get("/deleting.asp?LinkKey=" + key, same_origin).Header("Location"), "view_denied.asp");
  EXPECT_EQ(browser.Get("/deleting.asp?LinkKey=" + renewed, same_origin).body, "guarded page ran");
}

TEST_F(WebServerTest, SessionKeptByCookieAndLostAfterAbandon) {
  testing_support::Browser browser(Port());
  HttpReply first = browser.Get("/probe.asp?do=set&k=User_ID&v=pilot");
  const std::string cookie = first.Header("Set-Cookie");
  ASSERT_FALSE(cookie.empty());
  const std::string id = first.body;

  HttpReply again = browser.Get("/probe.asp?do=get&k=user_id");
  EXPECT_EQ(again.body, "<pilot>#" + id);
  EXPECT_TRUE(again.Header("Set-Cookie").empty());  // the token stays

  // Another browser does not see it.
  EXPECT_EQ(testing_support::Browser(Port()).Get("/probe.asp?do=get&k=user_id").body.substr(0, 7), "<Empty>");

  // Abandon: values readable in that request, gone in the next; a new session id.
  EXPECT_EQ(browser.Get("/probe.asp?do=abandon&k=x").body, "<Empty>");
  browser.Get("/probe.asp?do=set&k=k&v=kept");
  EXPECT_EQ(browser.Get("/probe.asp?do=abandon").body, "<kept>");
  HttpReply after = browser.Get("/probe.asp?do=get&k=User_ID");
  EXPECT_EQ(after.body.substr(0, 7), "<Empty>");
  EXPECT_NE(after.body.substr(8), id);
}

TEST_F(WebServerTest, CookieFlagsAndTokenForm) {
  HttpReply reply = HttpGet(Port(), "/probe.asp?do=set&k=a&v=b");
  const std::string cookie = reply.Header("Set-Cookie");
  EXPECT_TRUE(std::regex_match(cookie, std::regex("PelkoSession=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Lax")))
      << cookie;
  EXPECT_EQ(cookie.find(reply.body), std::string::npos);  // the id is not the token
  // A page that leaves the session untouched issues no cookie.
  EXPECT_TRUE(HttpGet(Port(), "/probe.asp?do=end").Header("Set-Cookie").empty());
  // Unknown and malformed tokens start a fresh session.
  for (const char* sent : {"PelkoSession=0123456789abcdef0123456789abcdef", "PelkoSession=../../x", "other=1"}) {
    HttpReply fresh = HttpGet(Port(), "/probe.asp?do=get&k=a", {{"Cookie", sent}});
    EXPECT_EQ(fresh.body.substr(0, 7), "<Empty>") << sent;
  }
}

TEST_F(WebServerTest, RenewTokenKeepsTheValuesUnderANewToken) {
  testing_support::Browser browser(Port());
  browser.Get("/probe.asp?do=set&k=k&v=value");
  const std::string old_cookie = browser.Cookie();
  HttpReply renewed = browser.Get("/probe.asp?do=renew");
  EXPECT_EQ(renewed.body, "<value>");
  EXPECT_NE(browser.Cookie(), old_cookie);
  EXPECT_EQ(browser.Get("/probe.asp?do=get&k=k").body.substr(0, 7), "<value>");
  EXPECT_EQ(HttpGet(Port(), "/probe.asp?do=get&k=k", {{"Cookie", old_cookie}}).body.substr(0, 7), "<Empty>");
}

TEST_F(WebServerTest, SignedInPagesAreNeverStored) {
  testing_support::Browser browser(Port());
  EXPECT_EQ(browser.Get("/probe.asp?do=set&k=x&v=1").Header("Cache-Control"), "");  // anonymous
  EXPECT_EQ(browser.Get("/probe.asp?do=set&k=isLoggedIn&v=True").Header("Cache-Control"), "no-store");
  HttpReply signed_in = browser.Get("/probe.asp?do=header");
  EXPECT_EQ(signed_in.Header("Cache-Control"), "no-store");
  EXPECT_EQ(signed_in.Header("X-Probe"), "yes");
  // Signed out by its value, then in again: each page is told by the values as they are then.
  EXPECT_EQ(browser.Get("/probe.asp?do=set&k=isLoggedIn&v=False").Header("Cache-Control"), "no-store");
  EXPECT_EQ(browser.Get("/probe.asp?do=end").Header("Cache-Control"), "");
  EXPECT_EQ(browser.Get("/probe.asp?do=set&k=ISLOGGEDIN&v=1").Header("Cache-Control"), "no-store");
  EXPECT_EQ(browser.Get("/probe.asp?do=end").Header("Cache-Control"), "no-store");
  EXPECT_EQ(browser.Get("/probe.asp?do=abandon").Header("Cache-Control"), "no-store");  // signing out
  EXPECT_EQ(browser.Get("/probe.asp?do=end").Header("Cache-Control"), "");
  // Static files stay cacheable.
  EXPECT_EQ(HttpGet(Port(), "/images/logo.png").Header("Cache-Control"), "public, max-age=3600");
}

TEST_F(WebServerTest, NotFoundPageOffersHomeAndSignOutWhenSignedIn) {
  HttpReply anonymous = HttpGet(Port(), "/no/such/place");
  EXPECT_EQ(anonymous.status, 404);
  EXPECT_NE(anonymous.body.find("href=\"/css/site.css\""), std::string::npos);
  EXPECT_NE(anonymous.body.find("href=\"/default.asp\""), std::string::npos);
  EXPECT_EQ(anonymous.body.find("logout.asp"), std::string::npos);

  testing_support::Browser browser(Port());
  browser.Get("/probe.asp?do=set&k=isLoggedIn&v=True");
  HttpReply signed_in = browser.Get("/nothing.asp");
  EXPECT_EQ(signed_in.status, 404);
  EXPECT_NE(signed_in.body.find("href=\"/home.asp\""), std::string::npos);
  EXPECT_NE(signed_in.body.find("href=\"/logout.asp\""), std::string::npos);
  EXPECT_EQ(signed_in.body.find("default.asp"), std::string::npos);  // the sign-in page signs out
  EXPECT_EQ(signed_in.body.find("<!--#"), std::string::npos);
}

// A held answer (a failed sign-in's wait) is sent at its time by the connection's loop: the page
// has ended, so with one reading thread, one worker and one page at a time another client is
// answered meanwhile; the held connection goes on after it, and a server that stops drops it.
TEST(WebServerHold, AHeldAnswerHoldsNoThread) {
  host::HostOptions options;
  options.io_threads = 1;
  options.worker_threads = 1;
  options.page_run_limit = 1;
  auto host = std::make_unique<HostFixture>(options);
  HttpConnection held(host->Port());
  const auto start = std::chrono::steady_clock::now();
  held.Write("GET", "/probe.asp?do=hold&n=600");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the held page has run
  const HttpReply other = HttpGet(host->Port(), "/probe.asp?do=item&n=x&x=1");
  const auto other_answered = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(other.body, "<1>");
  const HttpReply reply = held.Read();
  const auto held_answered = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "held");
  EXPECT_GE(held_answered, std::chrono::milliseconds(600)) << "sent before its time";
  EXPECT_LT(other_answered, held_answered) << "the other client waited for the held answer";
  EXPECT_EQ(held.Get("/probe.asp?do=item&n=x&x=2").body, "<2>") << "the connection goes on";

  HttpConnection dropped(host->Port());
  dropped.Write("GET", "/probe.asp?do=hold&n=60000");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stop_start = std::chrono::steady_clock::now();
  host.reset();
  EXPECT_THROW(dropped.Read(), std::runtime_error) << "a stopped server sends no held answer";
  EXPECT_LT(std::chrono::steady_clock::now() - stop_start, std::chrono::seconds(30));
}

TEST(WebServerPort, SecondServerOnTheSamePortIsRefused) {
  HostFixture first;
  host::HostOptions options;
  options.site_dir = first.Root();
  options.port = first.Port();
  host::WebServer second(options, host_test::TestPages());
  EXPECT_THROW(second.Bind(), host::PortInUse);
  EXPECT_EQ(HttpGet(first.Port(), "/probe.asp?do=end").body, "before end");
}

TEST(WebServerSessions, SessionCounterFollowsLiveSessionsAndSecureCookie) {
  host::HostOptions options;
  options.https = true;
  HostFixture fixture(options);
  auto counter = [&] { return HttpGet(fixture.Port(), "/probe.asp?do=counter").body; };
  EXPECT_EQ(counter(), "<0>");
  testing_support::Browser a(fixture.Port()), b(fixture.Port());
  HttpReply first = a.Get("/probe.asp?do=set&k=k&v=1");
  EXPECT_TRUE(first.Header("Set-Cookie").starts_with("__Host-PelkoSession=")) << first.Header("Set-Cookie");
  EXPECT_TRUE(first.Header("Set-Cookie").ends_with("; Path=/; HttpOnly; SameSite=Lax; Secure"));
  EXPECT_EQ(a.Get("/probe.asp?do=get&k=k").body.substr(0, 3), "<1>");
  b.Get("/probe.asp?do=set&k=k&v=2");
  EXPECT_EQ(counter(), "<2>");
  a.Get("/probe.asp?do=abandon");
  EXPECT_EQ(counter(), "<1>");
}

TEST(WebServerLimits, OversizedBodyRefused) {
  host::HostOptions options;
  options.max_body_bytes = 1000;
  HostFixture fixture(options);
  HttpConnection connection(fixture.Port());
  HttpReply reply =
      connection.Send("POST", "/probe.asp?do=item&n=x", {{"Content-Type", "application/x-www-form-urlencoded"}},
                      "x=" + std::string(5000, 'a'));
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(HttpGet(fixture.Port(), "/probe.asp?do=end").status, 200);
}

TEST_F(WebServerTest, ManyConcurrentClientsOnSeveralSessions) {
  constexpr int kSessions = 12;
  constexpr int kRequests = 25;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> clients;
  for (int s = 0; s < kSessions; ++s) {
    clients.emplace_back([&, s] {
      testing_support::Browser browser(Port());
      const std::string mine = "session" + std::to_string(s);
      browser.Get("/probe.asp?do=set&k=owner&v=" + mine);
      for (int i = 0; i < kRequests; ++i) {
        // Two parallel connections of the same browser per round.
        std::string seen_other;
        std::thread twin([&] { seen_other = browser.Get("/probe.asp?do=get&k=owner").body; });
        HttpReply mine_reply = browser.Get("/probe.asp?do=get&k=OWNER");
        twin.join();
        if (mine_reply.body.substr(0, mine.size() + 2) != "<" + mine + ">") ++wrong;
        if (seen_other.substr(0, mine.size() + 2) != "<" + mine + ">") ++wrong;
        if (HttpGet(Port(), "/probe.asp?do=blocks&count=5").body != "B0|B1|I2|I3|B4|") ++wrong;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(WebServerTest, KeepAliveRequestsOnOneConnectionAreFast) {
  HttpConnection connection(Port());
  // Without TCP_NODELAY each reply stalls about 40 ms (8 s a round). The best of three rounds
  // counts, against 1 s or, on a machine so loaded that a round takes longer, twice the same
  // requests' time each on a connection of its own (which no such stall holds) in that round.
  const auto timed = [](auto&& get) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
      HttpReply reply = get();
      EXPECT_EQ(reply.body, "B0|B1|I2|I3|B4|");
    }
    return std::chrono::steady_clock::now() - started;
  };
  auto best = std::chrono::steady_clock::duration::max();
  auto bound = std::chrono::steady_clock::duration{std::chrono::milliseconds(1000)};
  for (int round = 0; round < 3 && best >= bound; ++round) {
    best = std::min(best, timed([&] { return connection.Get("/probe.asp?do=blocks&count=5"); }));
    if (best >= bound) {
      bound = std::max(bound, 2 * timed([&] { return HttpGet(Port(), "/probe.asp?do=blocks&count=5"); }));
    }
  }
  EXPECT_LT(best, bound);
  EXPECT_FALSE(connection.ClosedByPeer());
}

TEST(WebServerConnections, IdleKeepAliveConnectionsDoNotStarveNewClients) {
  host::HostOptions options;        // the production defaults
  options.keep_alive_seconds = 30;  // so that only the pool, not the idle time-out, can serve the newcomer
  HostFixture fixture(options);
  std::vector<std::unique_ptr<HttpConnection>> idle;
  const int open = host::WorkerThreadCount(options.worker_threads) + 16;
  for (int i = 0; i < open; ++i) {
    idle.push_back(std::make_unique<HttpConnection>(fixture.Port()));
    ASSERT_EQ(idle.back()->Get("/probe.asp?do=end").status, 200);
  }
  HttpReply reply = HttpGet(fixture.Port(), "/probe.asp?do=end");
  EXPECT_EQ(reply.status, 200);
  // Served while every idle connection stays: it waited for none of them to time out (however
  // long a loaded machine took).
  int closed = 0;
  for (const auto& connection : idle) closed += connection->ClosedByPeer() ? 1 : 0;
  EXPECT_EQ(closed, 0);
  idle.clear();
}

// The start line's URL of the address the server listens on: an IPv6 address in brackets, an
// IPv4-mapped one as its IPv4 address.
TEST(WebServerUrl, TheListeningAddressAsAUrl) {
  const struct Case {
    const char* address;
    const char* host;
  } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"::1", "[::1]"}, {"::ffff:127.0.0.1", "127.0.0.1"}, {"::", "[::]"}};
  for (const Case& c : cases) {
    host::HostOptions options;
    options.address = c.address;
    host_test::HostFixture fixture(options);
    EXPECT_EQ(fixture.Server().Url(), std::string("http://") + c.host + ":" + std::to_string(fixture.Port()) + "/")
        << c.address;
  }
}

}  // namespace
