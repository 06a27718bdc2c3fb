// tests/mail_settings/mail_config_reply_test.cpp: the save and the test mail of the mail server form.
//
// The guard; the row store (ReplyTo fallback, switches "ON" only, the account only with a Chilkat
// component, the password protected, a blank one kept only for the login it was stored with, a
// port that is no port number refused); the field copy (fields and menu items that are not whole
// numbers skipped, host 1 and 2 by their boxes, a blank password copied as stored where the login
// stays); rows that do not exist; the test mail through a loopback SMTP server that checks the
// login (the stored password used for a blank one only with its own server, port and user,
// nothing of it on the page), a query section that would write, a port that is no number, and a
// server that never answers.
#include <chrono>
#include <string>

#include "mail_settings_fixture.h"
#include "support/smtp_sink.h"

namespace mail_settings_test {
namespace {

// Blocks of the result: the save message, a sent test mail, a mail not sent, a failed template,
// the reason nothing was stored or sent, the way back.
constexpr int kHeading = 156;
constexpr int kSaved = 160;
constexpr int kRemoved = 162;
constexpr int kSent = 164;
constexpr int kNotSent = 173;
constexpr int kTemplateFault = 176;
constexpr int kRefusal = 179;
constexpr int kBack = 181;

class MailServerReply : public MailSettingsSite {
 protected:
  void SetUp() override {
    MailSettingsSite::SetUp();
    site_.Execute(
        "UPDATE Mail_Configuration SET SMTPPassword = ?, SMTPHost = 'old', FromName = 'Old' WHERE MenuItemNumber IN "
        "(2, 4)",
        platform::ProtectSecret("stored-secret", key_));
  }
  // The server, port and user a row's password was stored with.
  void SetLogin(int item, int host, const std::string& server, const std::string& port, const std::string& user) {
    site_.Execute("UPDATE Mail_Configuration SET SMTPHost = ?, SMTPPort = ?, SMTPUsername = ? WHERE ID = ?", server,
                  port, user, (item - 1) * 2 + host);
  }

  PageRun Post(const std::string& user, host::NameValueList form, bool token = true) {
    PageRequest request = PageRequest::SignedIn("mail_config_reply", user);
    request.form = std::move(form);
    if (token) request.headers = {{"Referer", "http://club.test/mail_config.asp?menuitem=2&hostnumber=1"}};
    return RunPage(site_, request);
  }
  static bool Has(const PageRun& run, const std::string& piece) { return run.output.find(piece) != std::string::npos; }
  std::string Password(int item, int host) {
    return platform::RecoverSecret(ConfigValue(item, host, "SMTPPassword"), key_);
  }
};

// The save of the form of `item` and `host` as a browser posts it under a Chilkat component (or,
// with `chilkat` false, under another one): the fields that form does not show post nothing.
host::NameValueList SaveOf(int item, int host, bool chilkat = true) {
  host::NameValueList post = {{"submit", "save"},
                              {"menuitem", std::to_string(item)},
                              {"hostnumber", std::to_string(host)},
                              {"SMTPHost", "  mx.test "},
                              {"SMTPPort", " 2525 "},
                              {"SMTPUsername", " user "},
                              {"SMTPPassword", ""},
                              {"FromName", " Club "},
                              {"FromAdress", " club@test "},
                              {"ReplyTo", ""},
                              {"AddTo", " a@test "},
                              {"Subject", " it's {x} "},
                              {"NoMailToActor", "ON"},
                              {"ApplyIfPrimaryHostDown", "on"},
                              {"Notes", " it's &lt;n&gt; "}};
  for (auto& [name, value] : post) {
    const bool account = name == "SMTPPort" || name == "SMTPUsername" || name == "SMTPPassword" || name == "FromName";
    if ((account && !chilkat) || (name == "ApplyIfPrimaryHostDown" && host == 1)) value.clear();
  }
  return post;
}

TEST_F(MailServerReply, GuardRefusesWithoutTokenOrChangeRight) {
  EXPECT_EQ(Post("keeper", SaveOf(2, 1), false).redirect, "view_denied.asp");
  EXPECT_EQ(Post("viewer", SaveOf(2, 1)).redirect, "view_denied.asp");
  host::NameValueList test = SaveOf(2, 1);
  test.erase(test.begin());
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  EXPECT_EQ(Post("viewer", test).redirect, "view_denied.asp");  // a test needs "U" too
  EXPECT_EQ(ConfigValue(2, 1, "FromAdress"), "");
}

TEST_F(MailServerReply, StoreByComponent) {
  SetLogin(2, 1, "MX.test", "2525", "user");  // the post's login (the server's letter case aside)
  for (const char* component : {"MS CDONTS", " chilkatSmtpQ "}) {
    SCOPED_TRACE(component);
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", component);
    const bool chilkat = std::string(component) != "MS CDONTS";
    const PageRun run = Post("keeper", SaveOf(2, 1, chilkat));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_TRUE(Has(run, Block(kHeading) + "T2" + Block(157)));
    EXPECT_TRUE(Has(run, Block(kSaved) + "T8" + Block(kSaved + 1) + Block(kBack)));
    EXPECT_TRUE(Has(run, Block(kBack + 2) + "2" + Block(kBack + 3) + "1" + Block(kBack + 4) + "T9"));
    EXPECT_EQ(ConfigValue(2, 1, "SMTPHost"), "mx.test");  // the form shows the server under every component
    EXPECT_EQ(ConfigValue(2, 1, "SMTPPort"), "2525");
    EXPECT_EQ(ConfigValue(2, 1, "FromName"), chilkat ? "Club" : "Old");
    EXPECT_EQ(ConfigValue(2, 1, "FromAdress"), "club@test");
    EXPECT_EQ(ConfigValue(2, 1, "ReplyTo"), "club@test");  // empty: the sender address
    EXPECT_EQ(ConfigValue(2, 1, "Subject"), "it's {x}");
    EXPECT_EQ(ConfigValue(2, 1, "NoMailToActor"), "True");
    EXPECT_EQ(ConfigValue(2, 1, "ApplyIfPrimaryHostDown"), "False");
    EXPECT_EQ(ConfigValue(2, 1, "Notes"), " it's &lt;n&gt; ");
    EXPECT_EQ(ConfigValue(2, 2, "FromAdress"), "");  // the other host's row stays
    // A blank password keeps the stored one.
    EXPECT_EQ(Password(2, 1), "stored-secret");
  }
  // A typed password replaces it, stored protected; a ReplyTo of blanks is stored empty.
  host::NameValueList post = SaveOf(2, 1);
  post[6].second = " new-secret ";
  post[9].second = "   ";
  Post("keeper", post);
  EXPECT_NE(ConfigValue(2, 1, "SMTPPassword").find("enc:v1:"), std::string::npos);
  EXPECT_EQ(Password(2, 1), "new-secret");
  EXPECT_EQ(ConfigValue(2, 1, "ReplyTo"), "");
}

TEST_F(MailServerReply, FieldCopyToChosenMenuItemsAndHosts) {
  site_.Execute(
      "UPDATE Mail_Configuration SET SMTPPassword = 'clear-one' WHERE ID = 3");  // item 2, host 1: in the clear
  site_.Execute("UPDATE Mail_Configuration SET SMTPHost = 'mx.test', SMTPUsername = 'user'");  // the post's login
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ'");
  host::NameValueList post = SaveOf(2, 1);
  post[4].second = "25";  // the port an empty one reaches
  post.push_back({"ApplyMailConfigFields", "5, 8 ,12,05,5.0,13"});
  post.push_back({"ApplyToMenus", "4, x,, 6 ,99"});
  post.push_back({"mailhost1", "ON"});
  post.push_back({"mailhost2", "on"});
  const PageRun run = Post("keeper", post);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Has(run, Block(kSaved) + "T8"));
  for (const int item : {4, 6}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(ConfigValue(item, 1, "SMTPHost"), "  mx.test");  // leading blanks kept by the copy
    EXPECT_EQ(ConfigValue(item, 1, "FromAdress"), "club@test");
    EXPECT_EQ(ConfigValue(item, 1, "ReplyTo"), "club@test");
    EXPECT_EQ(ConfigValue(item, 1, "ApplyIfPrimaryHostDown"), "False");
    EXPECT_EQ(ConfigValue(item, 1, "SMTPPort"), "");  // not chosen ("05" chooses nothing)
    EXPECT_EQ(Password(item, 1), "clear-one");        // blank: the form row's stored password, protected
    EXPECT_NE(ConfigValue(item, 1, "Update_Date"), "");
    EXPECT_EQ(ConfigValue(item, 2, "FromAdress"), "");  // host 2 was not chosen exactly "ON"
  }
  EXPECT_EQ(ConfigValue(5, 1, "FromAdress"), "");
  // No host or no menu item: nothing is copied.
  for (const auto& [hosts, menus] : {std::pair{"", "5"}, std::pair{"ON", "  "}}) {
    host::NameValueList again = SaveOf(2, 1);
    again.push_back({"ApplyMailConfigFields", "12"});
    again.push_back({"ApplyToMenus", menus});
    again.push_back({"mailhost1", hosts});
    Post("keeper", again);
    EXPECT_EQ(ConfigValue(5, 1, "FromAdress"), "");
  }
}

// A port that no mail could use is refused with the page's message, and nothing of the post is
// stored: not in the row (under a Chilkat component), not in a copy of field 6 (under any).
TEST_F(MailServerReply, PortThatIsNoPortNumberStoresNothing) {
  SetLogin(2, 1, "mx.test", "2525", "user");
  struct Row {
    const char* component;
    const char* port;
    bool copies_port;
    bool refused;
    int text = 13;  // the refusal's page text: 20 for a port the form does not show
  } const rows[] = {
      {"ChilkatSmtpQ", "70000", false, true}, {"ChilkatSmtpQ", "25x", false, true},
      {"Chilkat", "0", false, true},          {"ChilkatSmtpQ", "-25", false, true},
      {"MS CDONTS", "70000", true, true, 20}, {"MS CDONTS", "70000", false, true, 20},
      {"MS CDONTS", "", true, true, 20},      {"ChilkatSmtpQ", " 65535 ", true, false},
      {"ChilkatSmtpQ", "", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.component) + " \"" + row.port + "\"" + (row.copies_port ? " copied" : ""));
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", row.component);
    site_.Execute("UPDATE Mail_Configuration SET SMTPPort = '2525', FromAdress = ''");
    const bool chilkat = std::string_view(row.component) != "MS CDONTS";
    host::NameValueList post = SaveOf(2, 1, chilkat);
    post[4].second = row.port;
    if (chilkat) post[6].second = "typed";  // the port alone decides
    if (row.copies_port) {
      post.push_back({"ApplyMailConfigFields", "6,12"});
      post.push_back({"ApplyToMenus", "4"});
      post.push_back({"mailhost1", "ON"});
    }
    const PageRun run = Post("keeper", post);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_TRUE(Has(run, Block(kHeading) + "T2" + Block(157)));
    EXPECT_EQ(Has(run, Block(kRefusal) + "T" + std::to_string(row.text) + Block(kRefusal + 1)), row.refused);
    EXPECT_EQ(Has(run, Block(kSaved) + "T8"), !row.refused);
    EXPECT_EQ(ConfigValue(2, 1, "FromAdress"), row.refused ? "" : "club@test");
    EXPECT_EQ(ConfigValue(4, 1, "FromAdress"), row.refused || !row.copies_port ? "" : "club@test");
    if (row.refused) {
      EXPECT_EQ(ConfigValue(2, 1, "SMTPPort"), "2525");
      EXPECT_EQ(ConfigValue(4, 1, "SMTPPort"), "2525");
    }
  }
}

// A blank password keeps the stored one only for the server, port and user it was stored with; a
// post that changes one of them must type the password, else it stores nothing and says why.
TEST_F(MailServerReply, BlankPasswordIsKeptOnlyForItsOwnLogin) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ'");
  struct Row {
    const char* name;
    const char* host;
    const char* port;
    const char* user;
    const char* typed;
    const char* stored_port;  // the port the password was stored with
    bool refused;
    const char* password;  // stored afterwards
  } const rows[] = {
      {"same login", "mx.test", "2525", "user", "", "2525", false, "stored-secret"},
      {"server in other letters", "MX.Test", "2525", "user", "", "2525", false, "stored-secret"},
      {"port 25 named or not", "mx.test", "25", "user", "", "", false, "stored-secret"},
      {"other server", "evil.test", "2525", "user", "", "2525", true, "stored-secret"},
      {"other port", "mx.test", "2526", "user", "", "2525", true, "stored-secret"},
      {"other user", "mx.test", "2525", "admin", "", "2525", true, "stored-secret"},
      {"other server, typed", "evil.test", "2525", "user", "new-secret", "2525", false, "new-secret"},
      {"no user: no login", "evil.test", "2525", "", "", "2525", false, "stored-secret"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetLogin(2, 1, "mx.test", row.stored_port, "user");
    site_.Execute("UPDATE Mail_Configuration SET SMTPPassword = ?, FromAdress = '' WHERE ID = 3",
                  platform::ProtectSecret("stored-secret", key_));
    host::NameValueList post = SaveOf(2, 1);
    post[3].second = row.host;
    post[4].second = row.port;
    post[5].second = row.user;
    post[6].second = row.typed;
    const PageRun run = Post("keeper", post);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Has(run, Block(kRefusal) + "T14" + Block(kRefusal + 1)), row.refused);
    EXPECT_EQ(ConfigValue(2, 1, "SMTPHost"), row.refused ? "mx.test" : row.host);
    EXPECT_EQ(ConfigValue(2, 1, "FromAdress"), row.refused ? "" : "club@test");
    EXPECT_EQ(Password(2, 1), row.password);
  }
}

// A blank password copies the stored one only into rows whose login after the copy is the one it
// was stored with; a row whose login the copy leaves keeps its own password, and a row whose
// server, port or user the copy changes loses it, which the page says.
TEST_F(MailServerReply, FieldCopyCarriesTheStoredPasswordOnlyWithItsLogin) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ'");
  SetLogin(2, 1, "mx.test", "2525", "user");
  struct Row {
    const char* fields;
    const char* typed;
    const char* password;  // of item 4's host 1 row afterwards
  } const rows[] = {
      {"8,12", "", "own-secret"},        // the login stays: its own
      {"12", "", "own-secret"},          // no account field copied
      {"5,6,7,8", "", "stored-secret"},  // the form's login: the form's password
      {"5,6,7,8", "typed", "typed"},     // a typed password goes with the copied login
      {"5,8", "", ""},                   // another port than the form's: neither password
      {"5,6", "", ""},                   // server and port to another login
      {"6", "typed", ""},                // the typed password is the form's row's alone
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fields) + "/" + row.typed);
    SetLogin(4, 1, "other.test", "25", "user");
    site_.Execute("UPDATE Mail_Configuration SET SMTPPassword = ? WHERE ID = 7",
                  platform::ProtectSecret("own-secret", key_));
    host::NameValueList post = SaveOf(2, 1);
    post[6].second = row.typed;
    post.push_back({"ApplyMailConfigFields", row.fields});
    post.push_back({"ApplyToMenus", "4"});
    post.push_back({"mailhost1", "ON"});
    const PageRun run = Post("keeper", post);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_TRUE(Has(run, Block(kSaved) + "T8" + Block(kSaved + 1)));
    EXPECT_EQ(ConfigValue(4, 1, "SMTPPassword").empty(), std::string(row.password).empty());
    if (*row.password != '\0') {
      EXPECT_EQ(Password(4, 1), row.password);
    }
    EXPECT_EQ(Has(run, Block(kRemoved) +
                           "T16 Event\xC2\xA0"
                           "list, T17 1" +
                           Block(kRemoved + 1)),
              *row.password == '\0');
  }
}

TEST_F(MailServerReply, RowsThatDoNotExistStoreNothing) {
  for (const auto& [item, host] :
       {std::pair{"2", "3"}, std::pair{"x", "1"}, std::pair{"", ""}, std::pair{"2", "1 OR 1=1"}}) {
    SCOPED_TRACE(std::string(item) + "/" + host);
    host::NameValueList post = SaveOf(2, 1);
    post[1].second = item;
    post[2].second = host;
    const PageRun run = Post("keeper", post);
    EXPECT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, "record_not_found.asp?what=mailconfig");
  }
  EXPECT_EQ(Value("SELECT count(*) FROM Mail_Configuration WHERE FromAdress <> ''"), "0");
}

class TestMail : public MailServerReply {
 protected:
  void SetUp() override {
    MailServerReply::SetUp();
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ'");
  }
  host::NameValueList TestOf(int port, const std::string& password, const std::string& subject,
                             const std::string& body) {
    return {{"menuitem", "2"},
            {"hostnumber", "1"},
            {"SMTPHost", " 127.0.0.1 "},
            {"SMTPPort", std::to_string(port)},
            {"SMTPUsername", "clubuser"},
            {"SMTPPassword", password},
            {"SMTPAuthMethod", "PLAIN"},
            {"FromName", "Club"},
            {"FromAdress", "club@club.test"},
            {"AddTo", "a@club.test"},
            {"Subject", subject},
            {"Body", body}};
  }
};

TEST_F(TestMail, SentWithTheStoredPasswordAndTheExpandedTemplates) {
  testing_support::SmtpSink sink({.username = "clubuser", .password = "stored-secret"});
  SetLogin(2, 1, "127.0.0.1", std::to_string(sink.Port()), "clubuser");
  const PageRun run = Post("keeper", TestOf(sink.Port(), "", " Booking %typeofchange(new,changed,deleted,removed) ",
                                            "Users: {SELECT count(*) AS Result1 FROM Users} done"));
  ASSERT_FALSE(run.failed()) << run.error;
  ASSERT_TRUE(sink.WaitForMessages(1));
  const testing_support::ReceivedMail mail = sink.Messages().front();
  EXPECT_EQ(mail.subject, "Testmail: Booking new/changed/deleted/removed");
  EXPECT_EQ(mail.body, "Users: 2done");
  EXPECT_EQ(sink.AuthLog().front().substr(sink.AuthLog().front().size() - 2), "ok");
  EXPECT_TRUE(Has(run, Block(kHeading) + "T1" + Block(157)));
  EXPECT_TRUE(Has(run, Block(kSent) + "T3" + Block(kSent + 1)));
  EXPECT_TRUE(Has(run, Block(kSent + 5) + "Booking new/changed/deleted/removed" + Block(kSent + 6) + "T7" +
                           Block(kSent + 7) + "Users: 2done" + Block(kSent + 8)));
  EXPECT_TRUE(Has(run, "SendEmail: "));
  EXPECT_FALSE(Has(run, "stored-secret"));
  EXPECT_FALSE(Has(run, "AUTH"));
  EXPECT_EQ(ConfigValue(2, 1, "FromAdress"), "");  // a test stores nothing
}

// The test mail's sections read as a report does: no password hash, imported clear password,
// secret answer or protected SMTP password reaches the page or the mail.
TEST_F(TestMail, SectionsReadNoSecrets) {
  site_.Execute("UPDATE Users SET Password = '$argon2id$v=19$m=65536$hash', Secret_Answer = 'blue'");
  site_.Execute("UPDATE Users SET Password = 'imported-clear' WHERE ID = (SELECT min(ID) FROM Users)");
  testing_support::SmtpSink sink({.username = "clubuser", .password = "stored-secret"});
  SetLogin(2, 1, "127.0.0.1", std::to_string(sink.Port()), "clubuser");
  const PageRun run =
      Post("keeper",
           TestOf(sink.Port(), "", "S",
                  "{SELECT group_concat(Login_Id || ':' || ifnull(Password, '-') || ':' || "
                  "ifnull(Secret_Answer, '-'), ' ') AS Result1 FROM Users}"
                  "{SELECT ' ' || group_concat(ifnull(SMTPPassword, '-'), '') AS Result1 FROM Mail_Configuration}"));
  ASSERT_FALSE(run.failed()) << run.error;
  ASSERT_TRUE(sink.WaitForMessages(1));
  const std::string body = sink.Messages().front().body;
  EXPECT_NE(body.find(":-:-"), std::string::npos) << body;
  EXPECT_NE(body.find(" ----"), std::string::npos) << body;
  for (const std::string secret : {"argon2id", "imported-clear", "blue", "enc:v1", "stored-secret"}) {
    EXPECT_EQ(body.find(secret), std::string::npos) << secret;
    EXPECT_FALSE(Has(run, secret)) << secret;
  }
}

// The stored password goes only to the server, port and user it was stored with: a test posted
// with a blank password and another of them is refused before any connection, and no server sees
// the password; a typed password goes wherever the post says.
TEST_F(TestMail, StoredPasswordGoesOnlyWithItsOwnLogin) {
  testing_support::SmtpSink home({.username = "clubuser", .password = "stored-secret"});
  testing_support::SmtpSink other({.username = "clubuser", .password = "stored-secret"});
  SetLogin(2, 1, "127.0.0.1", std::to_string(home.Port()), "clubuser");
  struct Row {
    const char* name;
    const char* host;
    const testing_support::SmtpSink* server;
    const char* user;
    const char* typed;
    bool sent;
  } const rows[] = {
      {"its own login", "127.0.0.1", &home, "clubuser", "", true},
      {"another port", "127.0.0.1", &other, "clubuser", "", false},
      {"another server name", "localhost", &home, "clubuser", "", false},
      {"another user", "127.0.0.1", &home, "boss", "", false},
      {"typed for another port", "127.0.0.1", &other, "clubuser", "stored-secret", true},
  };
  std::size_t home_logins = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t other_logins = other.AuthLog().size();
    home_logins = home.AuthLog().size();
    host::NameValueList post = TestOf(row.server->Port(), row.typed, "S", "B");
    post[2].second = row.host;
    post[4].second = row.user;
    const PageRun run = Post("keeper", post);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Has(run, Block(kSent) + "T3"), row.sent);
    EXPECT_EQ(Has(run, Block(kRefusal) + "T15" + Block(kRefusal + 1)), !row.sent);
    EXPECT_FALSE(Has(run, "stored-secret"));
    if (!row.sent) {
      EXPECT_EQ(other.AuthLog().size(), other_logins);  // no server was asked
      EXPECT_EQ(home.AuthLog().size(), home_logins);
    }
  }
  EXPECT_EQ(home.Messages().size(), 1u);
  EXPECT_EQ(other.Messages().size(), 1u);
}

// With "Also to" empty the test goes to the signed-in user's own address (the first of the two
// that holds an "@"); without one it has no recipient and is not sent.
TEST_F(TestMail, GoesToTheUsersOwnAddressWhenAlsoToIsEmpty) {
  testing_support::SmtpSink sink;
  struct Row {
    const char* also_to;
    const char* email_1;
    const char* email_2;
    const char* recipient;  // "" when not sent
  } const rows[] = {{"", "keeper@club.test", "", "keeper@club.test"},
                    {"  ", "0791234567", " second@club.test ", "second@club.test"},
                    {"a@club.test", "keeper@club.test", "", "a@club.test"},
                    {"", "0791234567", "", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.also_to + "\" " + row.email_1 + " " + row.email_2);
    site_.Execute("UPDATE Users SET Email_1 = ?, Email_2 = ? WHERE Login_Id = 'keeper'", row.email_1, row.email_2);
    const std::size_t before = sink.Messages().size();
    host::NameValueList post = TestOf(sink.Port(), "", "S", "B");
    post[4].second = "";  // no login
    post[9].second = row.also_to;
    const PageRun run = Post("keeper", post);
    ASSERT_FALSE(run.failed()) << run.error;
    const bool sent = std::string(row.recipient) != "";
    EXPECT_EQ(Has(run, Block(kSent) + "T3"), sent);
    if (sent) {
      ASSERT_TRUE(sink.WaitForMessages(before + 1));
      EXPECT_EQ(sink.Messages().back().rcpt_to, std::vector<std::string>{row.recipient});
    } else {
      EXPECT_TRUE(Has(run, Block(kNotSent) + "T10"));
    }
  }
}

TEST_F(TestMail, TypedPasswordWrongLoginIsNotSentAndShowsTheLog) {
  testing_support::SmtpSink sink({.username = "clubuser", .password = "stored-secret"});
  const PageRun run = Post("keeper", TestOf(sink.Port(), "typed-wrong", "S", "B"));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Has(run, Block(kNotSent) + "T10" + Block(kNotSent + 1) + "SendEmail: "));
  EXPECT_FALSE(Has(run, "typed-wrong"));
  EXPECT_FALSE(Has(run, Block(kSent)));
  EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(TestMail, WritingSectionBadPortAndNoChilkat) {
  const PageRun writing = Post("keeper", TestOf(25, "typed", "S", "{DELETE FROM Users}"));
  ASSERT_FALSE(writing.failed()) << writing.error;
  EXPECT_TRUE(Has(writing, Block(kTemplateFault) + "T11" + Block(kTemplateFault + 1)));
  EXPECT_EQ(Value("SELECT count(*) FROM Users"), "2");

  host::NameValueList bad_port = TestOf(25, "", "S", "B");
  bad_port[3].second = "25x";
  EXPECT_TRUE(Has(Post("keeper", bad_port), Block(kRefusal) + "T12" + Block(kRefusal + 1)));

  site_.Execute("UPDATE Program_Settings SET MailComponent = ''");  // no component: no test mail
  const PageRun nothing = Post("keeper", TestOf(25, "", "S", "B"));
  ASSERT_FALSE(nothing.failed()) << nothing.error;
  EXPECT_TRUE(Has(nothing, Block(kHeading) + Block(157) + "FF" + Block(158) + "2" + Block(159) + Block(kBack)));
}

// The relay choice sends its test mail through the installation's local relay (no account of the
// form's is used); a save without a sender address is refused and stores nothing.
TEST_F(TestMail, TheRelayChoiceTestsThroughTheRelayAndNeedsASender) {
  testing_support::SmtpSink relay;
  pelko::UseInstallation({.mail = {.local_relay_port = relay.Port(), .secret_key = key_}});
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS'");
  const PageRun tested = Post("keeper", TestOf(testing_support::UnusedPort(), "", "Hello %login_id",
                                               "Users: {SELECT count(*) AS Result1 FROM Users}"));
  ASSERT_FALSE(tested.failed()) << tested.error;
  ASSERT_TRUE(relay.WaitForMessages(1)) << tested.output;
  EXPECT_EQ(relay.Messages().front().subject, "Testmail: Hello keeper");
  EXPECT_EQ(relay.Messages().front().body, "Users: 2");
  EXPECT_EQ(relay.Messages().front().mail_from, "club@club.test");
  EXPECT_TRUE(Has(tested, Block(kSent) + "T3" + Block(kSent + 1)));

  for (const char* sender : {"", "   "}) {
    SCOPED_TRACE(std::string("sender '") + sender + "'");
    host::NameValueList save = SaveOf(2, 1, false);
    save[8].second = sender;
    const PageRun refused = Post("keeper", save);
    ASSERT_FALSE(refused.failed()) << refused.error;
    EXPECT_TRUE(Has(refused, Block(kRefusal) + "T18" + Block(kRefusal + 1)));
    EXPECT_FALSE(Has(refused, Block(kSaved) + "T8"));
    EXPECT_NE(ConfigValue(2, 1, "Subject"), "it's {x}");  // the posted subject is not stored
  }
  const PageRun saved = Post("keeper", SaveOf(2, 1, false));
  EXPECT_TRUE(Has(saved, Block(kSaved) + "T8"));
  EXPECT_EQ(ConfigValue(2, 1, "FromAdress"), "club@test");
}

TEST_F(TestMail, ServerThatNeverAnswersHoldsThePageOnlyForTheMailBound) {
  pelko::UseInstallation(
      {.mail = {.secret_key = key_, .timeout = std::chrono::seconds(20), .page_wait = std::chrono::milliseconds(700)}});
  testing_support::SilentServer silent;
  const auto start = std::chrono::steady_clock::now();
  const PageRun run = Post("keeper", TestOf(silent.Port(), "typed", "S", "B"));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Has(run, Block(kNotSent) + "T10"));
  EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace mail_settings_test
