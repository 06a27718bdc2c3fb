// tests/host/page_dispatch_test.cpp: where the host runs a page: the thread that read the request
// runs every page of the library's table whose row does not say it may wait, the worker pool the
// others; and a page that waits long (a user's statement in the gate, a mail relay that stalls),
// whether its row says so or not, holds no other request up, even with one reading thread, nor any
// connection of its thread's loop.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/host_fixture.h"
#include "host/page_object.h"
#include "host/raw_connection.h"
#include "host/reading_threads.h"
#include "host/response.h"
#include "host/test_pages.h"
#include "pages/page_table.h"
#include "platform/mail/smtp_client.h"
#include "platform/threads/gated_work.h"
#include "support/http_client.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

using testing_support::HttpConnection;
using testing_support::HttpGet;
using testing_support::SiteServer;
using testing_support::TempDir;

constexpr std::string_view kReadingThread = "reading thread";
constexpr std::string_view kWorkerPool = "worker pool";

std::string_view WhereThisRuns() { return host::OnReadingThread() ? kReadingThread : kWorkerPool; }

void WriteTemplate(const std::filesystem::path& root, std::string_view name) {
  const std::string page(name);
  std::ofstream(root / (page + ".asp"), std::ios::binary)
      << "<% Set obj = Server.CreateObject(\"Pelko.c" << page << "\") : obj.Execc" << page << " %>";
}

// Stands in for every page of the library's table: says where it ran instead of running the page.
class WherePage : public host::PageObject {
 public:
  void OnStartPage(host::ScriptingContext& context) override { response_ = context.Response(); }
  void Invoke(std::string_view) override { response_->Write(std::string(WhereThisRuns())); }

 private:
  std::shared_ptr<host::Response> response_;
};

// The library's table as the host sees it, each page answered by a WherePage; every request may
// run every page (the cross-site rules are the subject of other tests).
class WhereTheTableRuns : public host::PageFactory {
 public:
  const host::PageClass* FindClass(std::string_view prog_id) const override {
    const pelko::PageEntry* entry = pelko::Pages().Find(prog_id);
    if (entry == nullptr) return nullptr;
    return entry->row.may_wait ? static_cast<const host::PageClass*>(&kWaits) : &kRunsAtOnce;
  }

 private:
  class WhereClass final : public host::PageClass {
   public:
    explicit WhereClass(bool may_wait) : may_wait_(may_wait) {}
    std::unique_ptr<host::PageObject> Create() const override { return std::make_unique<WherePage>(); }
    host::CrossSiteMark CrossSite() const override { return {}; }
    bool MayWait() const override { return may_wait_; }

   private:
    bool may_wait_;
  };
  const WhereClass kWaits{true};
  const WhereClass kRunsAtOnce{false};
};

// The pages that may wait long: the notifying pages (a mail rule may send at once through the
// relay), the home page's reminders, the test mail, the report (a user's statement) and the pages
// that check a password. Not the calendar: its notice goes once a session, and its kept answers
// are light pages.
const std::set<std::string, std::less<>> kPagesThatWait = {
    "calendar_settings",
    "calendar_settings_reply",
    "event_add_reply",
    "event_delete_reply",
    "event_edit_reply",
    "event_view",
    "group_settings",
    "home",
    "item_add_reply",
    "item_delete_reply",
    "item_edit_reply",
    "item_view",
    "login",
    "mail_config_reply",
    "program_settings",
    "program_settings_reply",
    "report_gen_result",
    "reservation_add_reply",
    "reservation_delete_old",
    "reservation_delete_reply",
    "reservation_edit_reply",
    "reservation_view",
    "user_add_reply",
    "user_delete_reply",
    "user_edit_reply",
    "user_main",
};

TEST(PageDispatch, EveryPageOfTheTableRunsWhereItsRowSays) {
  TempDir site;
  std::set<std::string, std::less<>> table;
  for (const pelko::PageEntry& entry : pelko::Pages().Entries()) {
    WriteTemplate(site.Path(), entry.Name());
    table.emplace(entry.Name());
  }
  for (const std::string& name : kPagesThatWait) EXPECT_TRUE(table.contains(name)) << name << " is no page";
  const WhereTheTableRuns pages;
  host::HostOptions options = testing_support::QuietHostOptions();
  options.io_threads = 2;
  const SiteServer server(site.Path(), pages, options);
  HttpConnection connection(server.Port());
  for (const std::string& name : table) {
    SCOPED_TRACE(name);
    const std::string address = "/" + name + ".asp";
    // The first request of a page parses its template on the pool; from then on its row decides.
    EXPECT_EQ(connection.Get(address).body, kWorkerPool);
    const std::string_view expected = kPagesThatWait.contains(name) ? kWorkerPool : kReadingThread;
    EXPECT_EQ(connection.Get(address).body, expected);
    EXPECT_EQ(connection.Get(address).body, expected);
  }
}

// Waits as long as the test holds the gate: in the gate's turn of a user's statement (do=statement)
// or in a call to a mail relay that never answers, on the port `relay` (do=relay).
void WaitAsAskedAndSayWhere(host::Response& response, const std::string& what, const std::string& relay) {
  if (what == "statement") {
    const platform::WorkOwner owner("login slow");
    const platform::GatedWork run(std::chrono::steady_clock::now() + std::chrono::minutes(1), nullptr, false,
                                  platform::GateKind::kMember);
    host_test::Gate().Pass();
  } else if (what == "relay") {
    host_test::Gate().Pass();  // only says that the page has begun: the gate is open
    (void)platform::mail::SmtpVerifyLogin(platform::mail::LocalRelayAccount("127.0.0.1", std::stoi(relay)),
                                          platform::mail::SmtpTimes(std::chrono::minutes(1)));
  }
  response.Write(std::string(WhereThisRuns()));
}

// A page whose row says it may wait, and one whose row does not (a page that waits after all).
class cslow : public pelko::Page {
 public:
  void Execcslow() { WaitAsAskedAndSayWhere(Response(), Request()("do").ToText(), Request()("relay").ToText()); }
};
class cstray : public pelko::Page {
 public:
  void Execcstray() { WaitAsAskedAndSayWhere(Response(), Request()("do").ToText(), Request()("relay").ToText()); }
};
class cquick : public pelko::Page {
 public:
  void Execcquick() { Response().Write(std::string(WhereThisRuns())); }
};

const std::array<pelko::PageEntry, 3> kSlowPages = {
    PELKO_PAGE(slow, {.may_wait = true}),
    PELKO_PAGE(stray, {}),
    PELKO_PAGE(quick, {}),
};

TEST(PageDispatch, APageThatWaitsLongHoldsNoOtherRequestUp) {
  const pelko::PageRegistry pages{std::span<const pelko::PageEntry>(kSlowPages)};
  TempDir site;
  for (const pelko::PageEntry& entry : kSlowPages) WriteTemplate(site.Path(), entry.Name());
  host::HostOptions options = testing_support::QuietHostOptions();
  options.io_threads = 1;  // one thread reads: a page that held it would hold every connection
  options.worker_threads = 2;
  options.page_run_limit = 1;
  const SiteServer server(site.Path(), pages, options);
  for (const char* page : {"/slow.asp", "/stray.asp", "/quick.asp"}) HttpGet(server.Port(), page);  // parsed

  struct Case {
    const char* page;
    const char* what;
    std::string_view runs_on;
  } const cases[] = {
      {"/slow.asp", "statement", kWorkerPool},
      {"/slow.asp", "relay", kWorkerPool},
      {"/stray.asp", "statement", kReadingThread},
      {"/stray.asp", "relay", kReadingThread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.what);
    std::optional<testing_support::SilentServer> relay;
    relay.emplace();
    const bool statement = std::string_view(c.what) == "statement";
    host_test::Gate().Close();
    if (!statement) host_test::Gate().Open();
    const std::string address = std::string(c.page) + "?do=" + c.what + "&relay=" + std::to_string(relay->Port());
    auto slow = std::async(std::launch::async, [&] { return HttpGet(server.Port(), address).body; });
    ASSERT_TRUE(host_test::Gate().PageWaits());
    // While it waits, other connections are read and answered, pages and files alike; a page
    // that held the only reading thread would leave these reads to run out.
    HttpConnection other(server.Port());
    other.SetReadLimit(std::chrono::seconds(30));
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(other.Get("/quick.asp").status, 200);  // here or, while the slow page holds the turn, on the pool
      EXPECT_EQ(other.Get("/missing.png").status, 404);
    }
    EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the page did not wait";
    if (statement) host_test::Gate().Open();
    relay.reset();  // the relay's waiting connection is reset: the call ends
    EXPECT_EQ(slow.get(), c.runs_on);
  }
}

// Requests of one session run one after the other: the second waits for the first without
// holding the one reading thread.
TEST(PageDispatch, ASessionsSecondRequestWaitsForItsFirstWithoutHoldingTheReading) {
  host::HostOptions options;
  options.io_threads = 1;
  options.worker_threads = 2;
  host_test::HostFixture fixture(options);
  HttpConnection first(fixture.Port());
  const std::string cookie = first.Get("/probe.asp?do=set&k=a&v=1").Header("Set-Cookie");
  ASSERT_FALSE(cookie.empty());
  const std::vector<std::pair<std::string, std::string>> session = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
  host_test::Gate().Close();
  first.Write("GET", "/probe.asp?do=wait", session);
  ASSERT_TRUE(host_test::Gate().PageWaits());
  HttpConnection second(fixture.Port());
  second.Write("GET", "/probe.asp?do=get&k=a", session);  // waits for the first
  HttpConnection other(fixture.Port());
  other.SetReadLimit(std::chrono::seconds(30));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(other.Get("/probe.asp?do=end").body, "before end");
  host_test::Gate().Open();
  EXPECT_EQ(first.Read().body, "waited");
  EXPECT_EQ(second.Read().body.substr(0, 4), "<1>#");
}

// Each reading thread keeps the connections accepted into its loop (in turn: the first, third and
// fifth connection share one loop). A page waiting on one loop's thread leaves that loop to a
// stand-in: the loop's other connections are answered, in order when pipelined, and its deadlines
// still end a connection that sends no whole header.
TEST(PageDispatch, AWaitingPageLeavesTheConnectionsOfItsLoopServed) {
  host::HostOptions options;
  options.io_threads = 2;
  options.worker_threads = 2;
  options.header_timeout_seconds = 1;
  host_test::HostFixture fixture(options);
  EXPECT_EQ(HttpGet(fixture.Port(), "/probe.asp?do=end").body, "before end");  // parsed: pages run inline
  host_test::Gate().Close();
  HttpConnection waiting(fixture.Port());              // loop a
  HttpConnection other_loop(fixture.Port());           // loop b
  host_test::RawConnection pipelined(fixture.Port());  // loop a
  HttpConnection other_loop_too(fixture.Port());       // loop b
  host_test::RawConnection slow(fixture.Port());       // loop a
  waiting.Write("GET", "/probe.asp?do=wait");
  ASSERT_TRUE(host_test::Gate().PageWaits());

  std::string requests;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    requests += "GET /probe.asp?do=qs&n=i&i=" + std::to_string(i) + " HTTP/1.1\r\nHost: h\r\n" +
                (i == 39 ? "Connection: close\r\n" : "") + "\r\n";
    expected += "<" + std::to_string(i) + ">";
  }
  pipelined.Send(requests);
  slow.Send("GET /probe.asp HTTP/1.1\r\nHost: h\r\nX-Slow: ");  // and never more
  other_loop.SetReadLimit(std::chrono::seconds(30));
  other_loop_too.SetReadLimit(std::chrono::seconds(30));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(other_loop.Get("/probe.asp?do=end").body, "before end");
    EXPECT_EQ(other_loop_too.Get("/missing.png").status, 404);
  }
  const std::string answers = pipelined.ReadToClose();
  std::string bodies;
  for (std::size_t at = answers.find("\r\n\r\n"); at != std::string::npos; at = answers.find("\r\n\r\n", at)) {
    at += 4;
    const std::size_t next = answers.find("HTTP/1.1 ", at);
    bodies += answers.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }
  EXPECT_EQ(bodies, expected);
  EXPECT_EQ(slow.ReadToClose().substr(0, 12), "HTTP/1.1 408");
  host_test::Gate().Open();
  EXPECT_EQ(waiting.Read().body, "waited");
  EXPECT_EQ(other_loop.Get("/probe.asp?do=end").body, "before end");
}

}  // namespace
