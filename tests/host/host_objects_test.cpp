// tests/host/host_objects_test.cpp: the host objects used in-process, without HTTP: request
// lookup, response writing and ending, session and application values, MapPath.
#include <gtest/gtest.h>

#include <thread>

#include "host/application.h"
#include "host/page_object.h"
#include "host/request.h"
#include "host/response.h"
#include "host/server_object.h"
#include "host/session.h"
#include "platform/value/runtime_error.h"

namespace {

// Builds host objects directly from plain data, calls them as a page would, and compares what they
// return or throw. Request data goes through ParseUrlEncoded or is filled in by hand, then is read
// back by name. Response, session, application and path tests drive one object through a sequence
// of calls, so later expectations depend on earlier ones. The last test hands a page object to
// ExecutePage with a context holding the response. Shown puts brackets around text so that an
// absent value and a present empty one print differently.
std::string Shown(const vb::Variant& value) { return value.IsEmpty() ? "<Empty>" : "<" + value.ToText() + ">"; }

TEST(HostRequest, LookupOrderCaseRepeatsAndAbsence) {
  host::RequestData data;
  // "empty=" and the bare "flag" both give a present value with no text, unlike a name that was
  // never sent.
  data.query = host::ParseUrlEncoded("a=q1&B=q2&b=q3&sp=a+b%21&empty=&flag");
  // "a" is also in the query, so a plain lookup must give q1 alone: repeats are joined within one
  // source, not across the two.
  data.form = {{"a", "f1"}, {"c", "f2"}, {"C", "f3"}, {"Q", "form only"}};
  host::Request request(data);
  struct Case {
    std::string name, item, query_only, form_only;
  } cases[] = {
      {"a", "<q1>", "<q1>", "<f1>"},             // query first
      {"A", "<q1>", "<q1>", "<f1>"},             // any letter case
      {"b", "<q2, q3>", "<q2, q3>", "<Empty>"},  // repeated names joined in order
      {"c", "<f2, f3>", "<Empty>", "<f2, f3>"},  // form when the query lacks it
      {"sp", "<a b!>", "<a b!>", "<Empty>"},     // decoded
      {"empty", "<>", "<>", "<Empty>"},          // present but empty
      {"flag", "<>", "<>", "<Empty>"},
      {"missing", "<Empty>", "<Empty>", "<Empty>"},  // absent
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(request(c.name)), c.item) << c.name;
    EXPECT_EQ(Shown(request.QueryString(c.name)), c.query_only) << c.name;
    EXPECT_EQ(Shown(request.Form(c.name)), c.form_only) << c.name;
  }
  // An Empty value still equals "", so this comparison cannot tell absent from sent empty; the
  // table above needs Shown for that.
  EXPECT_TRUE(request("missing") == vb::Variant(""));
}

// Every request value enters the pages through the parser: bytes that are no UTF-8 character and
// NUL bytes arrive as U+FFFD, in names and values, whatever the page stores them into.
TEST(HostRequest, ValuesAreWellFormedTextWithoutNul) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string encoded, value;
  } cases[] = {
      {"plain+text", "plain text"},
      {"%C3%A9t%C3%A9%20%E2%82%AC%20%F0%9F%98%80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // kept
      {"a%00b", "a" + r + "b"},                                                                         // NUL
      {"%FFok", r + "ok"},              // a byte no character starts with
      {"caf%E9", "caf" + r},            // Latin-1 é
      {"%C0%AF", r + r},                // overlong "/"
      {"%E0%80%AF", r + r + r},         // overlong, three bytes
      {"%ED%A0%80", r + r + r},         // a surrogate
      {"%F4%90%80%80", r + r + r + r},  // past U+10FFFF
      {"%E2%82", r + r},                // cut short at the end
      {"%E2%82x", r + r + "x"},         // cut short before a character
      {"%80", r},                       // a lone continuation byte
  };
  for (const Case& c : cases) {
    // The same bytes are tried as a value and inside a name. There they end at "&" or "=", so a
    // character cut short must not swallow the delimiter. For "%FFok" the second name becomes n,
    // two U+FFFD, then ok.
    const host::NameValueList pairs = host::ParseUrlEncoded("v=" + c.encoded + "&n%00" + c.encoded + "=1");
    // The fatal check comes first because the next lines index both pairs.
    ASSERT_EQ(pairs.size(), 2u) << c.encoded;
    EXPECT_EQ(pairs[0].second, c.value) << c.encoded;
    EXPECT_EQ(pairs[1].first, "n" + r + c.value) << c.encoded;
  }
}

TEST(HostRequest, ServerVariables) {
  host::RequestData data;
  data.method = "POST";
  data.script_name = "/home.asp";
  data.query_string = "x=1";
  data.path_translated = "/srv/site/home.asp";
  // Headers are looked up as HTTP_ plus their name in any letter case, with underscores matching
  // hyphens: HTTP_X_CUSTOM_THING finds X-Custom-Thing.
  data.headers = {{"User-Agent", "Browser/1"}, {"Referer", "http://h/form.asp"}, {"X-Custom-Thing", "c"}};
  data.server_port = 8080;
  host::Request request(data);
  struct Case {
    std::string name, expected;
  } cases[] = {
      {"script_name", "</home.asp>"},
      {"SCRIPT_NAME", "</home.asp>"},
      {"URL", "</home.asp>"},
      {"path_translated", "</srv/site/home.asp>"},
      {"HTTP_REFERER", "<http://h/form.asp>"},
      {"HTTP_USER_AGENT", "<Browser/1>"},
      {"HTTP_User-Agent", "<Browser/1>"},
      {"HTTP_X_CUSTOM_THING", "<c>"},
      {"HTTP_ACCEPT", "<Empty>"},
      {"REQUEST_METHOD", "<POST>"},
      {"QUERY_STRING", "<x=1>"},
      {"SERVER_PORT", "<8080>"},
      {"REMOTE_ADDR", "<127.0.0.1>"},
      {"HTTPS", "<off>"},
      {"NO_SUCH_VARIABLE", "<Empty>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(request.ServerVariables(c.name)), c.expected) << c.name;
}

TEST(HostResponse, WriteBlocksRedirectEndAndHeaders) {
  // Two blocks make 0 and 1 the valid indexes, so WriteBlock(2) below must throw.
  const platform::Kept<host::Template> page_template(
      std::make_shared<const host::Template>(host::Template::FromBlocks({"<p>", "</p>"})));
  host::Response response(page_template);
  // Empty and Null both write nothing, so the body checked below starts with the first block.
  response.Write(vb::Variant());
  response.Write(vb::Variant::Null());
  response.WriteBlock(0);
  response.Write(vb::Variant(42));
  response.WriteBlock(1);
  EXPECT_EQ(response.Body(), "<p>42</p>");
  EXPECT_THROW(response.WriteBlock(2), vb::RuntimeError);
  // A line break in the value would start a header of its own. The count of 1 after the next call
  // shows that the refused header was not stored.
  EXPECT_THROW(response.AddHeader("X-Bad", "a\r\nSet-Cookie: x=1"), vb::RuntimeError);
  response.AddHeader("expires", "0");
  EXPECT_EQ(response.Headers().size(), 1u);
  // End leaves by throwing, with the ended state already set, so no page code after it runs.
  EXPECT_THROW(response.End(), host::ResponseEnded);
  EXPECT_TRUE(response.Ended());

  host::Response redirected(page_template);
  redirected.Write("written first");
  EXPECT_THROW(redirected.Redirect("view_denied.asp"), host::ResponseEnded);
  EXPECT_EQ(redirected.RedirectLocation(), "view_denied.asp");
  EXPECT_EQ(redirected.Status(), 302);
  // The target is checked before the redirect takes effect: a line break gives RuntimeError, not
  // ResponseEnded.
  EXPECT_THROW(redirected.Redirect("x\nLocation: evil"), vb::RuntimeError);
}

TEST(HostSession, ValuesByNameAbandonAndRenew) {
  host::Session session(77, host::ValueMap());
  session.Set("User_ID", "pilot");
  EXPECT_EQ(session("user_id").ToText(), "pilot");
  session.Set("USER_Id", "other");  // one value under any letter case
  EXPECT_EQ(session.Values().Size(), 1u);
  EXPECT_EQ(session("User_ID").ToText(), "other");
  EXPECT_TRUE(session("absent").IsEmpty());
  EXPECT_EQ(session.SessionID(), 77);
  // Abandoning only marks the session; its values stay in place.
  session.Abandon();
  EXPECT_TRUE(session.Abandoned());
  EXPECT_EQ(session("user_id").ToText(), "other");  // readable until the request ends
  session.RenewToken();
  EXPECT_TRUE(session.RenewRequested());
  // Removal ignores letter case too: the name was set as "User_ID" and "USER_Id".
  session.Remove("user_id");
  EXPECT_TRUE(session("User_ID").IsEmpty());
}

TEST(HostApplication, ValuesByNameFromManyThreads) {
  host::Application application;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it; application by reference
    // because all threads share it.
    threads.emplace_back([&application, t] {
      for (int i = 0; i < 200; ++i) {
        application.Set("Value" + std::to_string(t), i);
        // Reads the name another thread is writing, in other letter case; thread 7 wraps round to
        // 0. The result is ignored, as it depends on timing.
        application.Get("VALUE" + std::to_string((t + 1) % 8));
      }
    });
  }
  // Joining first makes the last write visible. Only thread 3 writes "Value3", ending with i =
  // 199.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(vb::CInt(application("value3")), 199);
}

TEST(HostServer, MapPathStaysBelowThePageFolder) {
  // The first argument is the root, where a leading slash starts; the second is the page's folder,
  // where other paths start.
  host::Server server("/srv/site", "/srv/site");
  struct Case {
    std::string path, expected;  // "" when refused
  } cases[] = {
      {"database\\Reservation.mdb", "/srv/site/database/Reservation.mdb"},
      {"reports/x.csv", "/srv/site/reports/x.csv"},
      {"Session.html", "/srv/site/Session.html"},
      {"/images/a.png", "/srv/site/images/a.png"},
      {"\\images\\a.png", "/srv/site/images/a.png"},
      {"a/../b.txt", "/srv/site/b.txt"},
      {"", "/srv/site"},
      {".", "/srv/site"},
      {"..\\folders.txt", ""},
      {"../other/x", ""},
      {"a/../../x", ""},
      {"/../x", ""},
  };
  for (const Case& c : cases) {
    // The empty string marks a refusal in the expected column only; an empty path is valid input
    // and maps to the folder itself.
    if (c.expected.empty()) {
      EXPECT_THROW(server.MapPath(c.path), vb::RuntimeError) << c.path;
    } else {
      EXPECT_EQ(server.MapPath(c.path), c.expected) << c.path;
    }
  }
  // A page in a sub-folder (roots given with and without a trailing separator), and a page
  // folder outside the root, which maps nothing.
  const host::Server sub("/srv/site/", "/srv/site/admin/");
  const host::Server sub_plain("/srv/site", "/srv/site/admin");
  for (const host::Server* server_in_sub : {&sub, &sub_plain}) {
    EXPECT_EQ(server_in_sub->MapPath("database\\x.mdb"), "/srv/site/admin/database/x.mdb");
    // Climbing out of the page folder is allowed while the result stays within the root. "../../x"
    // from admin would be /srv/x and is refused.
    EXPECT_EQ(server_in_sub->MapPath("..\\Session.html"), "/srv/site/Session.html");
    EXPECT_EQ(server_in_sub->MapPath("a//b"), "/srv/site/admin/a/b");
    EXPECT_EQ(server_in_sub->MapPath("a/"), "/srv/site/admin/a");
    EXPECT_EQ(server_in_sub->MapPath("/images/a.png"), "/srv/site/images/a.png");
    EXPECT_THROW(server_in_sub->MapPath("../../x"), vb::RuntimeError);
  }
  EXPECT_THROW(host::Server("/srv/site", "/srv/other").MapPath("x.txt"), vb::RuntimeError);
  // With "/" as root the separator must not be doubled into "//x.txt".
  EXPECT_EQ(host::Server("/", "/").MapPath("x.txt"), "/x.txt");
  // The ampersand must be escaped only once: replacing it after "<" would turn "&lt;" into
  // "&amp;lt;".
  EXPECT_EQ(server.HTMLEncode("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  EXPECT_EQ(server.URLEncode("a b&c"), "a+b%26c");
}

// A page object that ends its response: ExecutePage returns normally.
class EndingPage : public host::PageObject {
 public:
  // Keeps the response because Invoke receives only a name; OnStartPage must therefore run before
  // Invoke.
  void OnStartPage(host::ScriptingContext& context) override { response_ = context.Response(); }
  void Invoke(std::string_view) override {
    response_->Write("x");
    response_->End();
  }

 private:
  std::shared_ptr<host::Response> response_;
};

TEST(HostExecutePage, AnEndedResponseIsANormalReturn) {
  // The page uses nothing but the response, so the other arguments can be null.
  auto context =
      std::make_shared<host::ScriptingContext>(nullptr, std::make_shared<host::Response>(), nullptr, nullptr, nullptr);
  EndingPage page;
  // ExecutePage has to absorb the ResponseEnded thrown by End, and what was written before it
  // stays in the body.
  EXPECT_NO_THROW(host::ExecutePage(page, "Exec", *context));
  EXPECT_EQ(context->Response()->Body(), "x");
}

}  // namespace
