// tests/session/sign_in_http_test.cpp: the sign-in pages end to end over HTTP against the real
// host: the site's own templates, a fixture database in a page folder below a fixture parent
// folder (which holds the hosted-installation list), the installation settings file with the
// administrator password and the notice account, and a loopback SMTP server for the notices.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/page_rows.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "session/credentials.h"
#include "support/http_client.h"
#include "support/loops_together.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kPassword = "Tail-Wind 7";

class SignInHttp : public testing_support::ServedSiteTest {
 protected:
  void SetUp() override {
    // The database is made by the fixture site and copied into clubA below the parent folder.
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password, Email_1, "
        "Secret_Question, Secret_Answer) VALUES ('jane', 'Doe', 'Jane', 'Member', '_Eng', ?, 'jane@club.example', "
        "'First aircraft', ?)",
        pelko::PasswordStoredForm("Cub Pilot"), pelko::AnswerStoredForm("Piper Cub"));
    std::ostringstream settings;
    settings << "admin_password_hash = " << platform::HashPassword(kPassword) << "\n"
             << "notice_smtp_host = 127.0.0.1\n"
             << "notice_smtp_port = " << sink_.Port() << "\n"
             << "notice_sender = host@club.example\n"
             << "notice_recipient = admin@club.example\n"
             << "notice_sender_name = Hosting\n"
             << "notice_subject_prefix = Hosted:\n";
    Serve("signin-http",
          {"default.asp", "login.asp", "logout.asp", "loggedout.asp", "loggedin.asp", "pw_reset.asp",
           "view_denied.asp"},
          {.settings = settings.str(), .folder = "clubA"});
    port_ = Port();
  }

  void Execute(const std::string& sql) {
    db::Connection connection = Connect();
    connection.Execute(sql);
    connection.Close();
  }
  static testing_support::HttpReply SignIn(testing_support::Browser& browser, const std::string& id,
                                           const std::string& password) {
    const testing_support::HttpReply form = browser.Get("/default.asp");
    EXPECT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("name=\"http_referer\" value=\"default.asp_x\""), std::string::npos);
    return browser.Post("/login.asp", "ID=" + id + "&Password=" + password + "&http_referer=default.asp_x",
                        {{"Referer", browser.Address("/default.asp")}});
  }

  testing_support::SmtpSink sink_;
  int port_ = 0;
};

TEST_F(SignInHttp, AdministratorSignsInWithTheInstallationPasswordAndOut) {
  testing_support::Browser browser(port_);
  EXPECT_EQ(browser.Get("/").Header("Location"), "default.asp");
  const testing_support::HttpReply form = browser.Get("/default.asp");
  ASSERT_EQ(form.status, 200) << form.body;
  EXPECT_NE(form.body.find("<form class=\"signin-form\" method=\"post\" action=\"login.asp\""), std::string::npos);
  EXPECT_NE(form.body.find("Forgot your password?"), std::string::npos);
  const std::string cookie_before = browser.Cookie();
  ASSERT_FALSE(cookie_before.empty());

  const testing_support::HttpReply login = SignIn(browser, "Administrator", "Tail-Wind+7");
  EXPECT_EQ(login.status, 302);
  EXPECT_EQ(login.Header("Location"), "home.asp?origin=login");
  EXPECT_NE(browser.Cookie(), cookie_before);  // a new session token at the sign-in

  const testing_support::HttpReply inside = browser.Get("/loggedin.asp");
  EXPECT_EQ(inside.status, 200);
  EXPECT_NE(inside.body.find("You are signed in."), std::string::npos);

  const testing_support::HttpReply logout = browser.Get("/logout.asp");
  EXPECT_EQ(logout.status, 200);
  EXPECT_NE(logout.body.find("You are signed out."), std::string::npos);
  EXPECT_EQ(browser.Get("/loggedin.asp").Header("Location"), "loggedout.asp");
  const testing_support::HttpReply loggedout = browser.Get("/loggedout.asp");
  EXPECT_EQ(loggedout.status, 200);
  EXPECT_NE(loggedout.body.find("You are not signed in."), std::string::npos);
}

TEST_F(SignInHttp, MemberWrongPasswordAndOfflineRefusal) {
  testing_support::Browser browser(port_);
  EXPECT_EQ(SignIn(browser, "jane", "cub+pilot").Header("Location"), "home.asp?origin=login");
  EXPECT_EQ(browser.Get("/loggedin.asp").status, 200);

  testing_support::Browser wrong(port_);
  EXPECT_EQ(SignIn(wrong, "jane", "piper").Header("Location"), "default.asp?SecondTry=True");
  EXPECT_EQ(wrong.Get("/loggedin.asp").Header("Location"), "loggedout.asp");
  EXPECT_NE(wrong.Get("/default.asp?SecondTry=True").body.find("The login ID or the password is not correct"),
            std::string::npos);
  // A post without the form's token goes back to the form.
  EXPECT_EQ(wrong.Post("/login.asp", "ID=jane&Password=Cub+Pilot").Header("Location"), "default.asp");

  Execute("UPDATE Program_Settings SET SetOffline = 1");
  testing_support::Browser offline(port_);
  const testing_support::HttpReply form = offline.Get("/default.asp");
  EXPECT_NE(form.body.find("offline for maintenance"), std::string::npos);
  EXPECT_EQ(form.body.find("pw_reset.asp"), std::string::npos);
  EXPECT_EQ(SignIn(offline, "jane", "Cub+Pilot").Header("Location"), "default.asp");
  EXPECT_EQ(offline.Get("/loggedin.asp").Header("Location"), "loggedout.asp");
  EXPECT_EQ(SignIn(offline, "Administrator", "Tail-Wind+7").Header("Location"), "home.asp?origin=login");
}

// A client that posts the sign-in form and then shuts its sending side (as a script that sends
// its request whole and waits for the answer does) is answered, right password and wrong alike:
// the end of its stream is not taken for a client that has gone. Its answer comes after an
// interim "100 Continue" that an HTTP/1.1 client reads past.
TEST_F(SignInHttp, ASignInWhoseClientShutsItsSendingSideIsAnswered) {
  const struct Case {
    const char* password;
    const char* location;
  } cases[] = {{"Cub Pilot", "home.asp?origin=login"}, {"piper", "default.asp?SecondTry=True"}};
  for (const Case& c : cases) {
    testing_support::Browser browser(port_);
    const testing_support::HttpReply page = browser.Get("/default.asp");
    ASSERT_EQ(page.status, 200);
    testing_support::ServedForm form = testing_support::ReadForm(page.body, "action=\"login.asp\"");
    form.Set("ID", "jane");
    form.Set("Password", c.password);
    const std::string body = form.Body();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request =
        "POST /" + form.action + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
        "\r\nCookie: " + browser.Cookie() + "\r\nReferer: " + browser.Address("/default.asp") +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char chunk[4096];
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t final_answer = answer.find("HTTP/1.1 302 ");
    EXPECT_NE(final_answer, std::string::npos) << c.password << ": " << answer;
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 302 ") || answer.starts_with("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 "))
        << c.password << ": " << answer;
    EXPECT_NE(answer.find("\r\nLocation: " + std::string(c.location) + "\r\n"), std::string::npos)
        << c.password << ": " << answer;
  }
}

// A wrong password posted without a session (a guess that keeps no cookie) leaves no session
// behind: no cookie comes back, so a flood of such posts fills no session table; the message is
// shown all the same. A visitor who read the form keeps the session it came with.
TEST_F(SignInHttp, WrongPasswordsLeaveOnlyTheSessionsTheyCameWith) {
  testing_support::Browser reader(port_);
  testing_support::ServedForm form = testing_support::ReadForm(reader.Get("/default.asp").body, "action=\"login.asp\"");
  form.Set("ID", "nobody");
  form.Set("Password", "wrong");
  struct Row {
    const char* what;
    bool read_the_form;
  };
  for (const Row& row : {Row{"a visitor who read the form", true}, Row{"posts without a cookie", false}}) {
    for (int post = 0; post < 3; ++post) {
      testing_support::Browser browser(port_);
      if (row.read_the_form) {
        ASSERT_EQ(browser.Get("/default.asp").status, 200) << row.what;
      }
      const std::string cookie = browser.Cookie();
      const testing_support::HttpReply reply =
          browser.Post("/" + form.action, form.Body(), {{"Referer", browser.Address("/default.asp")}});
      EXPECT_EQ(reply.Header("Location"), "default.asp?SecondTry=True") << row.what;
      EXPECT_EQ(reply.Header("Set-Cookie"), "") << row.what;
      EXPECT_EQ(browser.Cookie(), cookie) << row.what;
      EXPECT_NE(browser.Get("/default.asp?SecondTry=True").body.find("The login ID or the password is not correct"),
                std::string::npos)
          << row.what;
      if (row.read_the_form) {
        EXPECT_EQ(browser.Cookie(), cookie) << row.what << ": its session goes on";
      }
      EXPECT_EQ(browser.Get("/loggedin.asp").Header("Location"), "loggedout.asp") << row.what;
    }
  }
}

TEST_F(SignInHttp, ForgottenPasswordDialogueAndItsThreeAttempts) {
  testing_support::Browser browser(port_);
  browser.Get("/default.asp");
  const std::vector<std::pair<std::string, std::string>> from_form = {{"Referer", browser.Address("/default.asp")}};
  const testing_support::HttpReply step1 = browser.Get("/pw_reset.asp?step=1", from_form);
  ASSERT_EQ(step1.status, 200) << step1.body;
  EXPECT_NE(step1.body.find("name=\"User_Info\""), std::string::npos);
  const testing_support::HttpReply step2 =
      browser.Post("/pw_reset.asp", "step=2&http_referer=pw_reset.asp_x&User_Info=+JANE%40club.example+");
  ASSERT_EQ(step2.status, 200);
  EXPECT_NE(step2.body.find("First aircraft?"), std::string::npos);
  // The posted ID is not what is checked: the user step 2 found is.
  const testing_support::HttpReply step3 =
      browser.Post("/pw_reset.asp", "step=3&http_referer=pw_reset.asp_x&ID=999&Secret_Answer=piper+cub");
  EXPECT_EQ(step3.status, 302);
  const std::string location = step3.Header("Location");
  EXPECT_TRUE(location.starts_with("user_edit.asp?ID=")) << location;
  EXPECT_NE(location, "user_edit.asp?ID=999");
  EXPECT_EQ(browser.Get("/loggedin.asp").status, 200);

  testing_support::Browser guesser(port_);
  guesser.Get("/default.asp");
  guesser.Post("/pw_reset.asp", "step=2&http_referer=pw_reset.asp_x&User_Info=jane%40club.example");
  // The datum typed first is kept in the session for the questions that follow.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const testing_support::HttpReply wrong =
        guesser.Post("/pw_reset.asp", "step=3&http_referer=pw_reset.asp_x&Secret_Answer=cessna&User_Info=" +
                                          std::string(attempt == 1 ? "jane%40club.example" : ""));
    EXPECT_EQ(wrong.Header("Location"), "pw_reset.asp?step=2") << attempt;
    const testing_support::HttpReply again =
        guesser.Get("/pw_reset.asp?step=2", {{"Referer", guesser.Address("/pw_reset.asp")}});
    if (attempt < 3) {
      EXPECT_NE(again.body.find("First aircraft?"), std::string::npos) << attempt;
    } else {
      EXPECT_EQ(again.Header("Location"), "default.asp");
    }
  }
  EXPECT_EQ(guesser.Get("/pw_reset.asp?step=1", from_form).Header("Location"), "default.asp");
  EXPECT_EQ(guesser.Get("/default.asp").body.find("pw_reset.asp"), std::string::npos);
  // The right answer no longer helps in this session.
  EXPECT_EQ(
      guesser.Post("/pw_reset.asp", "step=3&http_referer=pw_reset.asp_x&Secret_Answer=piper+cub").Header("Location"),
      "default.asp");
}

TEST_F(SignInHttp, SignInKeepsTheHostedInstallationListAndSendsNotices) {
  const fs::path list = served_->Parent() / "folders.txt";
  const auto day = [](int days_ago) { return vb::FormatShortDate(vb::DateAdd("d", -days_ago, vb::Date())); };
  std::ofstream(list) << "1,a,clubA,b," << day(10) << ",REQUEST_DELETION\r\n2,a,b,clubZ," << day(150) << ",IN_DUTY\r\n";
  std::ofstream(served_->Parent() / "marked_for_deletion_mailbody.txt") << "Installation <name> is marked.\r\n";
  struct timespec times[2] = {{::time(nullptr) - 86400L, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, list.c_str(), times, 0), 0);

  testing_support::Browser browser(port_);
  EXPECT_EQ(SignIn(browser, "jane", "Cub+Pilot").Header("Location"), "home.asp?origin=login");
  std::ifstream in(list, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1,a,clubA,b," + day(0) + ",IN_DUTY\r\n2,a,b,clubZ," + day(150) + ",MARKED_FOR_DELETION\r\n");
  ASSERT_TRUE(sink_.WaitForMessages(1));
  const auto mails = sink_.Messages();
  EXPECT_EQ(mails[0].subject, "Hosted:clubA");
  EXPECT_EQ(mails[0].body, "Installation clubA is marked.");
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"admin@club.example"});
}

// The database's version, kept between requests, is the one stored when the page is read: readers
// on three threads, each a browser of its own, get the sign-in box or the upgrade hand-off whole
// while another connection moves the version between this program's and an older one, and the
// writer's request after each commit shows what it wrote.
TEST_F(SignInHttp, ReadersSeeTheStoredVersionWhileAnotherConnectionChangesIt) {
  constexpr const char* kVersions[] = {"3.2", "3.1"};
  const auto shows = [](const std::string& body, std::size_t version) {
    const bool box = body.find("<form class=\"signin-form\"") != std::string::npos;
    const bool hand_off = body.find("migration_file=db_upgrade_3.1_to_3.2.ini") != std::string::npos;
    return body.rfind("<!DOCTYPE html>", 0) == 0 && (version == 0 ? box && !hand_off : hand_off && !box);
  };
  db::Connection writer;
  writer.OpenFile(served_->Root() / "database" / "Reservation.mdb");
  const auto write = [&](std::size_t version) {
    writer.Execute("UPDATE Program_Settings SET Version = ?", kVersions[version]);
  };
  constexpr std::size_t kReaders = 3;
  std::vector<std::unique_ptr<testing_support::Browser>> browsers;
  for (std::size_t reader = 0; reader <= kReaders; ++reader)
    browsers.push_back(std::make_unique<testing_support::Browser>(port_));
  for (const std::size_t version : {std::size_t{1}, std::size_t{0}}) {
    write(version);
    const testing_support::HttpReply page = browsers[0]->Get("/default.asp");
    ASSERT_EQ(page.status, 200);
    ASSERT_TRUE(shows(page.body, version)) << page.body;
  }

  std::vector<std::function<std::string()>> loops;
  for (std::size_t reader = 0; reader < kReaders; ++reader) {
    loops.push_back([&, reader] {
      const std::string body = browsers[reader]->Get("/default.asp").body;
      return shows(body, 0) || shows(body, 1) ? std::string() : body;
    });
  }
  std::size_t next = 1;
  loops.push_back([&] {
    write(next);
    const std::string body = browsers[kReaders]->Get("/default.asp").body;
    const bool shown = shows(body, next);
    next = 1 - next;
    return shown ? std::string() : "after the commit of version " + std::string(kVersions[1 - next]) + ": " + body;
  });
  for (const std::string& failure : testing_support::RunLoopsTogether(std::chrono::milliseconds(1000), 20, loops))
    EXPECT_EQ(failure, "");
  writer.Close();
}

}  // namespace
