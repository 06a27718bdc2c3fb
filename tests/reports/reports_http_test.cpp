// tests/reports/reports_http_test.cpp: the report pages end to end over HTTP against the real host.
//
// A member without "S" on the reports item runs a stored report and sees only their own bookings,
// in the page and in the files of their private folder, which no other user may fetch. An
// administrator stores a new report, opens its report page, signs out, and reaches it again
// through the sign-in, which runs the report. Endless queries posted through the editor's form
// stop when their visitors leave, and tell a visitor who waits that they were stopped, while
// other visitors' pages are answered; one member's endless reports from many sessions hold no
// other visitor's page, file or report up. The files of a run on the whole tables go only to those who
// may run reports; a query runs only from the editor's post or a stored report's id; a query calls
// only the functions of the allow list. On a fresh site, reports with an empty result write empty
// files, reports whose names differ only in signs keep files of their own, a refused name (too long,
// or another report's in any language) writes and links no file. The editor's forms are read from the served pages and sent as a
// browser sends them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/installation.h"
#include "platform/db/connection.h"
#include "reports/report_files.h"
#include "reports/report_names.h"
#include "support/served_form.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

// The byte-order mark that opens the comma and semicolon files (meant for spreadsheets).
const std::string kUtf8Mark = "\xEF\xBB\xBF";

using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::ServedForm;

// The served copy of a site and a browser's way through the report editor.
class ReportsHttpSite : public ::testing::Test {
 protected:
  void TearDown() override { served_.reset(); }

  // Serves a copy of the site on the host `options`, in place of the one served so far.
  void Serve(host::HostOptions options) {
    served_.reset();
    served_ = std::make_unique<testing_support::ServedCopy>(
        site_.DatabaseFile(), "reports-http",
        std::initializer_list<std::string_view>{"default.asp", "login.asp", "logout.asp", "home.asp", "view_denied.asp",
                                                "report_gen.asp", "report_gen_result.asp", "report_file.asp"},
        "", std::move(options));
  }
  // The time a query may run, from now on.
  void QueryTime(std::chrono::milliseconds time) const {
    pelko::UseInstallation({.settings_file = served_->SettingsFile(), .query_time_limit = time});
  }
  // The editor's form as `browser` gets it with the report `name` chosen in its list (the first
  // for "").
  static ServedForm EditorForm(Browser& browser, const std::string& name = "") {
    HttpReply editor = browser.Get("/report_gen.asp");
    EXPECT_EQ(editor.status, 200);
    if (!name.empty()) {
      ServedForm choice = testing_support::ReadForm(editor.body, "class=\"report-choice\"");
      choice.Set("ReportName", name);
      editor = browser.Get("/" + choice.action + "?" + choice.Body());
      EXPECT_EQ(editor.status, 200);
    }
    return testing_support::ReadForm(editor.body, "class=\"report-form\"");
  }
  // The editor's form as `browser` gets it, with `sql` typed as the query of a new report.
  static std::string EditorPost(Browser& browser, const std::string& sql) {
    ServedForm fields = EditorForm(browser);
    fields.Set("ReportSQL", sql);
    fields.Set("NewReportName", "Endless");
    return fields.Body();
  }

  HttpReply SignIn(Browser& browser, const std::string& login) {
    return testing_support::SignIn(browser, login, "Cub Pilot 12");
  }

  // The editor's form of report `name` sent with a new name and query typed in.
  HttpReply Run(Browser& browser, const std::string& name, const std::string& new_name, const std::string& sql) {
    ServedForm form = EditorForm(browser, name);
    EXPECT_EQ(form.method, "post");
    form.Set("NewReportName", new_name);
    form.Set("ReportSQL", sql);
    return browser.Post("/" + form.action, form.Body(), {{"Referer", browser.Address("/report_gen.asp")}});
  }

  testing_support::FixtureSite site_;
  std::unique_ptr<testing_support::ServedCopy> served_;
};

class ReportsHttp : public ReportsHttpSite {
 protected:
  void SetUp() override {
    // The public calendar account in a group that may run reports: it is refused all the same.
    testing_support::SetGroupRights(site_, "Guest", {{1, "V"}});
    for (const auto& [login, group] : {std::pair{"jane", "Member"}, std::pair{"otto", "Member"},
                                       std::pair{"guest", "Guest"}, std::pair{"FreeCalendar", "Member"}}) {
      AddUser(site_, {.login_id = login, .firstname = login, .group = group, .password = "Cub Pilot 12"});
    }
    AddUser(site_, {.login_id = "boss",
                    .lastname = "Boss",
                    .firstname = "Bea",
                    .group = "Administrator",
                    .password = "Cub Pilot 12"});
    site_.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    site_.Execute("DELETE FROM Reports");
    site_.Execute(
        "INSERT INTO Reports (ReportName_Eng, SQL) VALUES ('Mine', 'SELECT Login_Id, Sign FROM Reservations ORDER BY "
        "Sign')");
    site_.Execute(
        "INSERT INTO Reservations (Login_Id, Sign, Date_Start, Date_End) VALUES "
        "('jane', 'HB-ONE', '2024-05-01 08:00:00', '2024-05-01 10:00:00'), "
        "('otto', 'HB-TWO', '2024-05-02 08:00:00', '2024-05-02 10:00:00')");
    Serve(testing_support::QuietHostOptions());
  }
};

TEST_F(ReportsHttp, AMemberWithoutTheRightToSeeAllSeesOnlyOwnBookings) {
  Browser jane(served_->Port());
  ASSERT_EQ(SignIn(jane, "jane").status, 302);
  const HttpReply editor = jane.Get("/report_gen.asp");
  ASSERT_EQ(editor.status, 200);
  EXPECT_NE(editor.body.find("action=\"report_gen_result.asp\""), std::string::npos);
  const HttpReply result = Run(jane, "Mine", "Mine", "SELECT Login_Id, Sign FROM Reservations ORDER BY Sign");
  ASSERT_EQ(result.status, 200) << result.body;
  EXPECT_NE(result.body.find("janeHB-ONE"), std::string::npos);
  EXPECT_EQ(result.body.find("HB-TWO"), std::string::npos);
  const std::string folder = "/reports/" + pelko::reports::RunFolder("jane") + "/";
  const HttpReply csv = jane.Get(folder + "Mine_c.csv");
  ASSERT_EQ(csv.status, 200);
  EXPECT_EQ(csv.body, kUtf8Mark + "janeHB-ONE\r\n");

  Browser otto(served_->Port());
  ASSERT_EQ(SignIn(otto, "otto").status, 302);
  EXPECT_EQ(otto.Get(folder + "Mine_c.csv").status, 404);
  Browser stranger(served_->Port());
  EXPECT_EQ(stranger.Get(folder + "Mine_c.csv").status, 302);
}

TEST_F(ReportsHttp, AnAdministratorStoresAReportAndReachesItsPageThroughTheSignIn) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const HttpReply stored = Run(boss, "Mine", "Club hours", "SELECT Sign FROM Reservations ORDER BY Sign");
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_NE(stored.body.find("The report has been stored."), std::string::npos);
  EXPECT_NE(stored.body.find("reports/Club_hours.asp"), std::string::npos);
  const HttpReply page = boss.Get("/reports/Club_hours.asp");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("HB-ONE"), std::string::npos);
  EXPECT_NE(page.body.find("HB-TWO"), std::string::npos);
  EXPECT_NE(page.body.find("report_gen_result.asp?RepId="), std::string::npos);

  boss.Get("/logout.asp");
  const HttpReply signed_out = boss.Get("/reports/Club_hours.asp");
  ASSERT_EQ(signed_out.status, 302);
  EXPECT_EQ(signed_out.Header("Location"), "/default.asp");
  const HttpReply again = SignIn(boss, "boss");
  ASSERT_EQ(again.status, 302);
  const std::string location = again.Header("Location");
  ASSERT_NE(location.find("report_gen_result.asp?RepId="), std::string::npos) << location;
  // Followed as a browser follows the sign-in's redirect: a request of this very origin.
  const HttpReply rerun =
      boss.Get("/" + location.substr(location.find("report_gen_result.asp")), {{"Sec-Fetch-Site", "same-origin"}});
  ASSERT_EQ(rerun.status, 200);
  EXPECT_NE(rerun.body.find("HB-TWO"), std::string::npos);
}

constexpr const char* kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";

// Visitors who post an endless report and leave: each query stops with its request, although a
// query may run a minute, so that with one page running at a time another visitor's page is
// answered at once. With or without "S" (a run on the whole tables, and one on private copies).
TEST_F(ReportsHttp, EndlessReportsStopWhenTheirVisitorsLeave) {
  host::HostOptions one_at_a_time = testing_support::QuietHostOptions();
  one_at_a_time.page_run_limit = 1;
  Serve(one_at_a_time);
  QueryTime(std::chrono::seconds(60));
  Browser boss(served_->Port());
  Browser jane(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  ASSERT_EQ(SignIn(jane, "jane").status, 302);
  const std::string boss_post = EditorPost(boss, kEndless);
  const std::string jane_post = EditorPost(jane, kEndless);
  for (Browser* visitor : {&boss, &jane, &boss}) {
    visitor->PostAndLeave("/report_gen_result.asp", visitor == &jane ? jane_post : boss_post,
                          {{"Referer", visitor->Address("/report_gen.asp")}});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first of them runs now
  testing_support::HttpConnection other(served_->Port());
  other.SetReadLimit(std::chrono::seconds(10));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(other.Get("/default.asp").status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// A visitor who waits for an endless report is told, once the query's time has passed, that the
// query was stopped; the report is not stored.
TEST_F(ReportsHttp, AVisitorWhoWaitsIsToldTheQueryWasStopped) {
  QueryTime(std::chrono::seconds(1));
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const std::string post = EditorPost(boss, kEndless);
  const auto start = std::chrono::steady_clock::now();
  const HttpReply stopped = boss.Post("/report_gen_result.asp", post, {{"Referer", boss.Address("/report_gen.asp")}});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(stopped.status, 200);
  EXPECT_NE(stopped.body.find("The query was stopped"), std::string::npos);
  EXPECT_GE(took, std::chrono::seconds(1));
  EXPECT_LT(took, std::chrono::seconds(6));
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) FROM Reports WHERE ReportName_Eng = 'Endless'").Field(0).LongValue(),
            0);
}

// One member posts the endless report from four times as many sessions as pages may run at
// once, each again as soon as it is answered. All the while another member's home page and the
// style sheet are answered at once, and an administrator's report runs and gives its rows; the
// member's runs beyond the login's share are refused with the page's message, a whole page.
TEST_F(ReportsHttp, OneMembersEndlessReportsHoldNobodyElseUp) {
  host::HostOptions options = testing_support::QuietHostOptions();
  options.worker_threads = 16;
  options.page_run_limit = 2;
  options.user_query_limit = 2;
  options.user_query_login_limit = 1;
  options.user_query_seconds = 2;
  Serve(options);
  QueryTime(std::chrono::seconds(2));
  Browser otto(served_->Port());
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(otto, "otto").status, 302);
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  ServedForm boss_form = EditorForm(boss, "Mine");
  boss_form.Set("ReportSQL", "SELECT Sign FROM Reservations ORDER BY Sign");
  const std::string boss_post = boss_form.Body();

  constexpr int kSessions = 8;
  std::vector<std::unique_ptr<Browser>> janes;
  std::vector<std::string> posts;
  for (int i = 0; i < kSessions; ++i) {
    janes.push_back(std::make_unique<Browser>(served_->Port()));
    ASSERT_EQ(SignIn(*janes.back(), "jane").status, 302);
    posts.push_back(EditorPost(*janes.back(), kEndless));
  }
  // Each page's time before the reports, under the same load: beside them a page takes 1 s at
  // most, or, on a machine so loaded that it took longer alone, three times that.
  std::map<std::string, std::chrono::steady_clock::duration> bound;
  for (const char* address : {"/home.asp", "/css/site.css"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(otto.Get(address).status, 200) << address;
    bound[address] = std::max<std::chrono::steady_clock::duration>(std::chrono::seconds(1),
                                                                   3 * (std::chrono::steady_clock::now() - start));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::atomic<int> not_whole{0};
  std::vector<std::thread> reporters;
  for (int i = 0; i < kSessions; ++i) {
    reporters.emplace_back([&, i] {
      Browser& jane = *janes[static_cast<std::size_t>(i)];
      while (!stop) {
        const HttpReply reply = jane.Post("/report_gen_result.asp", posts[static_cast<std::size_t>(i)],
                                          {{"Referer", jane.Address("/report_gen.asp")}});
        if (reply.status != 200 || !reply.body.starts_with("<!DOCTYPE html>")) ++not_whole;
        if (reply.body.find("The query did not start: too many queries") != std::string::npos) ++refused;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the member's reports hold what they can

  for (int round = 0; round < 3; ++round) {
    for (const char* address : {"/home.asp", "/css/site.css"}) {
      const auto start = std::chrono::steady_clock::now();
      const HttpReply reply = otto.Get(address);
      EXPECT_EQ(reply.status, 200) << address;
      EXPECT_LT(std::chrono::steady_clock::now() - start, bound[address]) << address << " waited";
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const HttpReply report =
      boss.Post("/report_gen_result.asp", boss_post, {{"Referer", boss.Address("/report_gen.asp")}});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the second login waited";
  EXPECT_NE(report.body.find("HB-TWO"), std::string::npos) << report.body;

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (refused == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop = true;
  for (std::thread& reporter : reporters) reporter.join();
  EXPECT_GT(refused, 0) << "the member ran more than the login's share at once";
  EXPECT_EQ(not_whole, 0);
}

// The files of a run on the whole tables (a group with "S") hold every member's rows: they go to
// those who may run reports, never to the public calendar account, and to nobody signed out.
TEST_F(ReportsHttp, SharedResultFilesGoOnlyToThoseWhoMayRunReports) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const HttpReply run = Run(boss, "Mine", "Contacts", "SELECT Login_Id, ',', Lastname FROM Users ORDER BY Login_Id");
  ASSERT_EQ(run.status, 200) << run.body;
  ASSERT_NE(run.body.find("reports/Contacts_c.csv"), std::string::npos);

  struct Case {
    std::string login;  // "" signed out
    int status;
  };
  for (const Case& c :
       {Case{"boss", 200}, Case{"jane", 200}, Case{"guest", 404}, Case{"FreeCalendar", 404}, Case{"", 302}}) {
    Browser browser(served_->Port());
    if (!c.login.empty()) {
      ASSERT_EQ(SignIn(browser, c.login).status, 302) << c.login;
    }
    for (const char* file : {"/reports/Contacts_c.csv", "/reports/Contacts.Tab.txt", "/reports/Contacts.asp"}) {
      const HttpReply reply = browser.Get(file);
      EXPECT_EQ(reply.status, c.status) << c.login << " " << file;
      EXPECT_EQ(reply.body.find("otto") != std::string::npos, c.status == 200) << c.login << " " << file;
    }
  }
}

// A query runs from the editor's post or from a stored report's id; the editor's fields sent in an
// address run nothing and lead to the editor.
TEST_F(ReportsHttp, AQueryRunsOnlyFromThePostOrAStoredReportsId) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  ServedForm form = EditorForm(boss, "Mine");
  ASSERT_EQ(form.method, "post");
  form.Set("ReportSQL", "SELECT 'typed'");
  const std::string csv = "/reports/Mine_c.csv";
  const std::vector<std::pair<std::string, std::string>> same_origin = {{"Sec-Fetch-Site", "same-origin"},
                                                                        {"Referer", boss.Address("/report_gen.asp")}};

  const HttpReply by_address = boss.Get("/" + form.action + "?" + form.Body(), same_origin);
  ASSERT_EQ(by_address.status, 302);
  EXPECT_EQ(by_address.Header("Location"), "report_gen.asp");
  EXPECT_EQ(boss.Get(csv).status, 404);

  db::Connection connection = served_->Connect();
  const std::string id = connection.Execute("SELECT ID FROM Reports WHERE ReportName_Eng = 'Mine'").Field(0).ToText();
  const HttpReply by_id = boss.Get("/" + form.action + "?RepId=" + id + "&lng=_Eng", same_origin);
  ASSERT_EQ(by_id.status, 200);
  EXPECT_EQ(boss.Get(csv).body, kUtf8Mark + "janeHB-ONE\r\nottoHB-TWO\r\n");

  const HttpReply posted = boss.Post("/" + form.action, form.Body(), same_origin);
  ASSERT_EQ(posted.status, 200);
  EXPECT_EQ(boss.Get(csv).body, kUtf8Mark + "typed\r\n");
}

// A member's rows and the report "Mine" are no matter here: a report calls only the functions of
// the allow list, and a refused one changes nothing and stores nothing.
TEST_F(ReportsHttp, AReportCallsOnlyTheFunctionsOfTheAllowList) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  for (const std::string sql :
       {"SELECT hex(fts3_tokenizer('simple'))", "SELECT fts3_tokenizer('simple', x'4141414141414141')",
        "SELECT sqlite_compileoption_get(0)"}) {
    const HttpReply refused = Run(boss, "Mine", "Probe", sql);
    ASSERT_EQ(refused.status, 200) << sql;
    EXPECT_NE(refused.body.find("The report could not run"), std::string::npos) << sql;
    EXPECT_NE(refused.body.find("not authorized to use function"), std::string::npos) << sql;
    EXPECT_EQ(refused.body.find("reports/Probe"), std::string::npos) << sql;
  }
  const HttpReply allowed =
      Run(boss, "Mine", "Probe", "SELECT lower('X') || DateAdd('d', 1, '2024-05-01') || count(*) FROM Reservations");
  ASSERT_EQ(allowed.status, 200);
  EXPECT_NE(allowed.body.find("x2024-05-02 00:00:002"), std::string::npos);
  db::Connection connection = served_->Connect();
  EXPECT_EQ(connection.Execute("SELECT group_concat(ReportName_Eng, '|') FROM Reports").Field(0).ToText(),
            "Mine|Probe");
}

// A site as a club starts it: the seeded reports, no bookings, one administrator.
class FreshSiteReportsHttp : public ReportsHttpSite {
 protected:
  void SetUp() override {
    testing_support::NewUser boss = testing_support::Person("boss", "Boss", "Bea", "Administrator");
    boss.password = "Cub Pilot 12";
    testing_support::AddUser(site_, boss);
    Serve(testing_support::QuietHostOptions());
  }

  // The addresses below reports/ that the page links.
  static std::vector<std::string> ResultLinks(const std::string& page) {
    std::vector<std::string> links;
    for (const std::string& link : testing_support::LinksOf(page))
      if (link.starts_with("reports/")) links.push_back(link);
    return links;
  }

  // Every file below the served reports/ folder with its content.
  std::map<std::string, std::string> ReportFolder() const {
    std::map<std::string, std::string> files;
    const std::filesystem::path folder = served_->Root() / "reports";
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      files[std::filesystem::relative(entry.path(), folder).string()] = content.str();
    }
    return files;
  }

  std::string StoredReports() const {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT group_concat(ReportName_Eng || ':' || SQL, '|') FROM Reports").Field(0).ToText();
  }
};

// The seeded reports on a site without bookings, each shown with its notes as written and run
// from the editor as it stands, and a new report whose query finds nothing: the page answers with
// its result, the six files are written (empty) and the report page file holds its head and the
// favourites link.
TEST_F(FreshSiteReportsHttp, ReportsWithAnEmptyResultWriteEmptyFiles) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  struct Case {
    std::string chosen, new_name, sql, stem, notes;
  };
  const std::vector<Case> cases = {
      {"Booked hours per member", "", "", "Booked_hours_per_member", "Hours of all bookings, per login id."},
      {"Bookings per aircraft", "", "", "Bookings_per_aircraft",
       "Number of bookings, first start and last end per item."},
      {"Stored reports", "Nothing found", "SELECT 'x' WHERE 0", "Nothing_found",
       "The reports in the reader's language."},
  };
  for (const Case& c : cases) {
    ServedForm form = EditorForm(boss, c.chosen);
    EXPECT_EQ(form.Value("ReportNotes"), c.notes) << c.chosen;
    if (!c.new_name.empty()) {
      form.Set("NewReportName", c.new_name);
      form.Set("ReportSQL", c.sql);
    }
    const HttpReply run = boss.Post("/" + form.action, form.Body(), {{"Referer", boss.Address("/report_gen.asp")}});
    ASSERT_EQ(run.status, 200) << c.chosen << ": " << run.body;
    const std::vector<std::string> links = ResultLinks(run.body);
    ASSERT_EQ(links.size(), 6u) << c.chosen;
    for (const std::string& link : links) {
      EXPECT_NE(link.find(c.stem), std::string::npos) << link;
      const HttpReply file = boss.Get("/" + link);
      ASSERT_EQ(file.status, 200) << link;
      if (!link.ends_with(".asp")) EXPECT_EQ(file.body, "") << link;
      else EXPECT_NE(file.body.find("report_gen_result.asp?RepId="), std::string::npos) << link;
    }
  }
  EXPECT_NE(StoredReports().find("Nothing found:SELECT 'x' WHERE 0"), std::string::npos);
}

// Names that differ only in signs or accents (also names of accented letters alone, which keep no
// letter in a file name): each stored report keeps files of its own, from the editor's post and
// from its favourites link alike, and its report page shows its own rows.
TEST_F(FreshSiteReportsHttp, ReportsWhoseNamesDifferOnlyInSignsKeepFilesOfTheirOwn) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const std::vector<std::pair<std::string, std::string>> twins = {{"Stunden (Mitglied)", "first"},
                                                                  {"Stunden [Mitglied]", "second"},
                                                                  {"\xC3\x84\xC3\x96\xC3\x9C", "third"},
                                                                  {"\xC3\xA9\xC3\xA8\xC3\xA0", "fourth"}};
  std::vector<std::vector<std::string>> links;
  for (const auto& [name, value] : twins) {
    const HttpReply stored = Run(boss, "", name, "SELECT '" + value + "'");
    ASSERT_EQ(stored.status, 200) << name;
    EXPECT_NE(stored.body.find("The report has been stored."), std::string::npos) << name;
    links.push_back(ResultLinks(stored.body));
    ASSERT_EQ(links.back().size(), 6u) << name;
  }
  // Each stem keeps what it can of its name and ends in a hash of the name: none is another's.
  EXPECT_TRUE(links[0][0].starts_with("reports/Stunden__Mitglied_-")) << links[0][0];
  EXPECT_TRUE(links[1][0].starts_with("reports/Stunden__Mitglied_-")) << links[1][0];
  EXPECT_TRUE(links[2][0].starts_with("reports/___-")) << links[2][0];
  EXPECT_TRUE(links[3][0].starts_with("reports/___-")) << links[3][0];
  // Each twin rerun by its favourites link, read from its report page.
  for (std::size_t i = 0; i < twins.size(); ++i) {
    const HttpReply page = boss.Get("/" + links[i][3]);
    ASSERT_EQ(page.status, 200) << links[i][3];
    std::string favourite;
    for (const std::string& link : testing_support::LinksOf(page.body))
      if (link.find("report_gen_result.asp?RepId=") != std::string::npos) favourite = link;
    ASSERT_NE(favourite, "") << twins[i].first;
    const HttpReply rerun =
        boss.Get("/" + favourite.substr(favourite.find("report_gen_result.asp")), {{"Sec-Fetch-Site", "same-origin"}});
    ASSERT_EQ(rerun.status, 200) << twins[i].first;
    EXPECT_EQ(ResultLinks(rerun.body), links[i]) << twins[i].first;
  }
  std::set<std::string> all;
  for (std::size_t i = 0; i < twins.size(); ++i) {
    for (const std::string& link : links[i]) EXPECT_TRUE(all.insert(link).second) << link << " is shared";
    EXPECT_EQ(boss.Get("/" + links[i][0]).body, kUtf8Mark + twins[i].second + "\r\n") << links[i][0];
    const HttpReply page = boss.Get("/" + links[i][3]);
    for (std::size_t other = 0; other < twins.size(); ++other) {
      EXPECT_EQ(page.body.find(twins[other].second) != std::string::npos, other == i)
          << links[i][3] << " and " << twins[other].second;
    }
  }
}

// A report's files keep their names whatever happens to another report: its twin (a name of the
// same letters) deleted, its stem stays. A rename takes its files to the new name's stem and the
// old ones go; a deletion leaves only the files of the run that deleted it, which its page links.
TEST_F(FreshSiteReportsHttp, AReportsFilesStayAcrossAnotherDeletionAndGoWithItsRename) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  const auto links_of = [&](const std::string& name, const std::string& new_name, const std::string& sql) {
    const HttpReply run = Run(boss, name, new_name, sql);
    EXPECT_EQ(run.status, 200) << name;
    return ResultLinks(run.body);
  };
  const std::vector<std::string> first = links_of("", "Stunden (Mitglied)", "SELECT 'first'");
  const std::vector<std::string> second = links_of("", "Stunden [Mitglied]", "SELECT 'second'");
  ASSERT_EQ(first.size(), 6u);
  ASSERT_EQ(second.size(), 6u);
  const std::vector<std::string> deleting = links_of("Stunden (Mitglied)", "", "SELECT 'first'");
  EXPECT_EQ(deleting, first);
  EXPECT_EQ(StoredReports().find("Stunden (Mitglied)"), std::string::npos);
  EXPECT_EQ(links_of("Stunden [Mitglied]", "Stunden [Mitglied]", "SELECT 'second'"), second);
  EXPECT_EQ(boss.Get("/" + second[0]).body, kUtf8Mark + "second\r\n");

  const std::vector<std::string> renamed = links_of("Stunden [Mitglied]", "Stunden {Mitglied}", "SELECT 'second'");
  ASSERT_EQ(renamed.size(), 6u);
  EXPECT_NE(renamed[0], second[0]);
  EXPECT_EQ(boss.Get("/" + renamed[0]).body, kUtf8Mark + "second\r\n");
  std::set<std::string> left;
  for (const auto& [file, content] : ReportFolder()) left.insert("reports/" + file);
  const std::set<std::string> expected = [&] {
    std::set<std::string> files(renamed.begin(), renamed.end());
    files.insert(deleting.begin(), deleting.end());
    return files;
  }();
  EXPECT_EQ(left, expected);
}

// A new name that is refused (too long, or another report's) stores nothing, writes no file and
// links none: the report folder stays as it was, the other report's files included.
TEST_F(FreshSiteReportsHttp, ARefusedNameWritesAndLinksNoFiles) {
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  ASSERT_EQ(Run(boss, "", "Hours", "SELECT 'hours'").status, 200);
  const std::map<std::string, std::string> folder = ReportFolder();
  ASSERT_EQ(folder.at("Hours_c.csv"), kUtf8Mark + "hours\r\n");
  const std::string stored = StoredReports();
  const std::string too_long = "The report name is longer than 255 characters: nothing has been stored.";
  for (const auto& [name, message] :
       {std::pair{std::string(256, 'n'), too_long}, std::pair{std::string("Hours"), std::string("already")}}) {
    const HttpReply refused = Run(boss, "Booked hours per member", name, "SELECT 'not stored'");
    ASSERT_EQ(refused.status, 200) << name.size();
    EXPECT_NE(refused.body.find(message), std::string::npos) << name.size();
    EXPECT_EQ(ResultLinks(refused.body), std::vector<std::string>{}) << name.size();
    EXPECT_EQ(ReportFolder(), folder) << name.size();
    EXPECT_EQ(StoredReports(), stored) << name.size();
  }
}

// A report's files follow from its name alone, so a new name or a rename that another report
// bears in any language, compared as the store compares names (letter case aside), is refused in
// the poster's language: nothing is stored and no file is written. A new report stored from the
// editor showing another is a report of its own (the shown one's name is taken for it); the
// edited report's own name in another language is its own to take.
TEST_F(FreshSiteReportsHttp, ANameAnotherReportBearsInAnotherLanguageIsRefused) {
  testing_support::NewUser chef = testing_support::Person("chef", "Chef", "Karl", "Administrator");
  chef.language = "_Ger";
  chef.password = "Cub Pilot 12";
  db::Connection served = served_->Connect();
  testing_support::AddUser(served, chef);
  Browser boss(served_->Port());
  Browser karl(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);
  ASSERT_EQ(SignIn(karl, "chef").status, 302);
  // The page after the sign-in takes up the member's own language.
  ASSERT_EQ(karl.Get("/home.asp?origin=login", {{"Referer", karl.Address("/default.asp")}}).status, 200);
  const auto reports = [&] {
    db::Connection connection = served_->Connect();
    return connection
        .Execute(
            "SELECT group_concat(ID || quote(ReportName_Eng) || quote(ReportName_Ger) || quote(ReportName_Fra) || "
            "quote(ReportName_Ita) || quote(ReportName_Esp) || SQL, '|') FROM Reports")
        .Field(0)
        .ToText();
  };
  // The editor's form of report `name` sent with only its name changed: a rename.
  const auto rename = [&](Browser& browser, const std::string& name, const std::string& new_name) {
    ServedForm form = EditorForm(browser, name);
    form.Set("NewReportName", new_name);
    return browser.Post("/" + form.action, form.Body(), {{"Referer", browser.Address("/report_gen.asp")}});
  };
  const HttpReply stored = Run(karl, "", "Stunden", "SELECT 'stunden'");
  ASSERT_NE(stored.body.find("Die Auswertung wurde gespeichert."), std::string::npos) << stored.body;
  const std::map<std::string, std::string> folder = ReportFolder();
  const std::string before = reports();

  const std::string english = "The report name is already the name of another report in another language";
  const std::string german = "Der Name der Auswertung ist schon der Name einer anderen Auswertung";
  const std::string taken = "A report of this name exists already";
  struct Case {
    const char* what;
    HttpReply reply;
    const std::string& message;
  } const refused[] = {
      {"a new report under another's German name", Run(boss, "", "STUNDEN", "SELECT 'new'"), english},
      {"a rename to another's German name", rename(boss, "Bookings per aircraft", "gebuchte stunden je mitglied"),
       english},
      {"a new report under another's English name", Run(karl, "", "Bookings per aircraft", "SELECT 'new'"), german},
      {"a rename to another's English name", rename(karl, "Stunden", "Booked Hours Per Member"), german},
      {"a new report under the shown one's name in other letters",
       Run(boss, "Bookings per aircraft", "bookings per aircraft", "SELECT 'new'"), taken},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.reply.status, 200);
    EXPECT_TRUE(c.reply.body.starts_with("<!DOCTYPE html>")) << c.reply.body;
    EXPECT_NE(c.reply.body.find(c.message), std::string::npos) << c.reply.body;
    EXPECT_EQ(ResultLinks(c.reply.body), std::vector<std::string>{});
  }
  EXPECT_EQ(ReportFolder(), folder);
  EXPECT_EQ(reports(), before);

  const HttpReply own = rename(boss, "Booked hours per member", "Gebuchte Stunden je Mitglied");
  EXPECT_NE(own.body.find("The report has been renamed."), std::string::npos) << own.body;
}

}  // namespace

// A name typed with the notes' and the names' markers, markup and an entity text: stored as typed
// from the editor's post, listed, chosen, run, rerun by its favourites link, changed, renamed and
// deleted by that name, run by a member into their own folder, and on every served page written
// where it shows, escaped once, and nowhere in another form.
TEST_F(FreshSiteReportsHttp, ANameIsStoredAndServedAsTyped) {
  const std::string typed = "#:# it's <b> &lt;i&gt; @;@ @:@ \xC2\xAC:\xC2\xAC";
  const std::string served = "#:# it&#39;s &lt;b&gt; &amp;lt;i&amp;gt; @;@ @:@ \xC2\xAC:\xC2\xAC";
  const std::string renamed = typed + " 2";
  // The escaped name `times` times (and the renamed one's as often as it is written), and beside
  // them no part of it in any form: no marker read as a character, no second escape, nothing raw.
  const auto expect_shown = [&](const HttpReply& page, int times) {
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_TRUE(page.body.starts_with("<!DOCTYPE html>")) << page.body;
    std::string rest = page.body;
    int found = 0;
    for (std::size_t at = rest.find(served); at != std::string::npos; at = rest.find(served), ++found)
      rest.erase(at, served.size());
    EXPECT_EQ(found, times) << page.body;
    for (const char* part : {"it's", "it&#39;s", "&lt;b&gt;", "&lt;i", "<i>", "@;@", "@:@", "\xC2\xAC:\xC2\xAC", "#:#"})
      EXPECT_EQ(rest.find(part), std::string::npos) << part << " in " << page.body;
  };
  const auto stored_names = [&] {
    db::Connection connection = served_->Connect();
    return connection.Execute("SELECT group_concat(ReportName_Eng, '|') FROM Reports WHERE SQL LIKE '%typed%'")
        .Field(0)
        .ToText();
  };
  Browser boss(served_->Port());
  ASSERT_EQ(SignIn(boss, "boss").status, 302);

  const HttpReply stored = Run(boss, "", typed, "SELECT 'typed'");
  expect_shown(stored, 2);  // the heading and the store message's name
  EXPECT_NE(stored.body.find("The report has been stored."), std::string::npos) << stored.body;
  EXPECT_EQ(stored_names(), typed);
  const std::vector<std::string> files = ResultLinks(stored.body);
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[0], "reports/" + pelko::reports::FileStem(typed) + "_c.csv");
  EXPECT_EQ(boss.Get("/" + files[0]).body, kUtf8Mark + "typed\r\n");

  // The way back opens the editor on it; the list offers it under its name.
  const std::string back = testing_support::LinkStartingWith(stored.body, "report_gen.asp?ReportName=");
  const HttpReply editor = boss.Get("/" + back);
  expect_shown(editor, 4);  // the list's option value and text, the hidden name, the name's field
  const std::vector<std::string> offered = testing_support::OptionValues(editor.body, "ReportName");
  EXPECT_NE(std::find(offered.begin(), offered.end(), typed), offered.end());
  ServedForm form = testing_support::ReadForm(editor.body, "class=\"report-form\"");
  EXPECT_EQ(form.Value("ReportName"), typed);
  EXPECT_EQ(form.Value("NewReportName"), typed);
  EXPECT_EQ(form.Value("ReportSQL"), "SELECT 'typed'");

  // Run as it stands from the editor, and rerun by the favourites link of its report page.
  const HttpReply rerun = boss.Post("/" + form.action, form.Body(), {{"Referer", boss.Address("/report_gen.asp")}});
  expect_shown(rerun, 2);
  EXPECT_EQ(ResultLinks(rerun.body), files);
  const HttpReply page = boss.Get("/" + files[3]);
  ASSERT_EQ(page.status, 200);
  std::string favourite;
  for (const std::string& link : testing_support::LinksOf(page.body))
    if (link.find("report_gen_result.asp?RepId=") != std::string::npos) favourite = link;
  ASSERT_NE(favourite, "") << page.body;
  const HttpReply linked =
      boss.Get("/" + favourite.substr(favourite.find("report_gen_result.asp")), {{"Sec-Fetch-Site", "same-origin"}});
  expect_shown(linked, 2);
  EXPECT_EQ(ResultLinks(linked.body), files);

  // A change of its query, by the editor's form of that name.
  const HttpReply changed = Run(boss, typed, typed, "SELECT 'typed again'");
  expect_shown(changed, 2);
  EXPECT_NE(changed.body.find("The report's query has been changed."), std::string::npos) << changed.body;
  EXPECT_EQ(boss.Get("/" + files[0]).body, kUtf8Mark + "typed again\r\n");

  // A member who may run reports on their own rows alone runs it by that name into their own folder.
  {
    db::Connection connection = served_->Connect();
    testing_support::AddUser(connection, {.login_id = "jane", .password = "Cub Pilot 12"});
    connection.Execute("UPDATE Group_Rights SET Menuitem10 = 'V' WHERE UserGroup = 'Member'");
  }
  Browser jane(served_->Port());
  ASSERT_EQ(SignIn(jane, "jane").status, 302);
  ServedForm own = EditorForm(jane, typed);
  EXPECT_EQ(own.Value("ReportName"), typed);
  const HttpReply mine = jane.Post("/" + own.action, own.Body(), {{"Referer", jane.Address("/report_gen.asp")}});
  expect_shown(mine, 2);
  const std::string private_stem =
      "reports/" + pelko::reports::RunFolder("jane") + "/" + pelko::reports::FileStem(typed);
  ASSERT_EQ(ResultLinks(mine.body).size(), 6u);
  EXPECT_EQ(ResultLinks(mine.body)[0], private_stem + "_c.csv");
  EXPECT_EQ(jane.Get("/" + private_stem + "_c.csv").body, kUtf8Mark + "typed again\r\n");

  // A rename takes the files to the new name's stem; a deletion by that name leaves no row.
  ServedForm rename = EditorForm(boss, typed);
  rename.Set("NewReportName", renamed);
  const HttpReply moved = boss.Post("/" + rename.action, rename.Body(), {{"Referer", boss.Address("/report_gen.asp")}});
  expect_shown(moved, 2);
  EXPECT_NE(moved.body.find("The report has been renamed."), std::string::npos) << moved.body;
  EXPECT_EQ(stored_names(), renamed);
  EXPECT_EQ(ResultLinks(moved.body)[0], "reports/" + pelko::reports::FileStem(renamed) + "_c.csv");
  EXPECT_EQ(ReportFolder().count(pelko::reports::FileStem(typed) + "_c.csv"), 0u);
  ServedForm deletion = EditorForm(boss, renamed);
  EXPECT_EQ(deletion.Value("ReportName"), renamed);
  deletion.Set("NewReportName", "");
  const HttpReply deleted =
      boss.Post("/" + deletion.action, deletion.Body(), {{"Referer", boss.Address("/report_gen.asp")}});
  expect_shown(deleted, 1);  // the heading; the editor is offered with no report chosen
  EXPECT_NE(deleted.body.find("The report has been deleted."), std::string::npos) << deleted.body;
  EXPECT_EQ(stored_names(), "");
  expect_shown(boss.Get("/report_gen.asp"), 0);
}
