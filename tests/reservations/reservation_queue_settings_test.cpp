// tests/reservations/reservation_queue_settings_test.cpp: the queue settings form and its store.
//
// The Chilkat rows and strings only under a Chilkat mail component, the stored password never in
// the page, the save button with "U"; the store's guard, its stored forms, the protected password
// (a blank one keeps it), the waiting time that must be whole hours, a post without submit.
#include <string>

#include "frame/installation.h"
#include "platform/crypto/crypto.h"
#include "reservation_fixture.h"

namespace reservations_test {
namespace {

constexpr int kChilkatRows = 258;  // first block of the Chilkat part
constexpr int kSave = 303;
constexpr int kReplyMessage = 157;  // the message follows its font run (157..159)

class QueueSettings : public ReservationSite {
 protected:
  void SetUp() override {
    ReservationSite::SetUp();
    key_ = platform::NewSecretKey();
    pelko::UseInstallation({.mail = {.secret_key = key_}});
    site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem12) VALUES ('Viewer', 'V'), ('Keeper', 'VU')");
    AddUser("viewer", "Vee", "Val", "Viewer");
    AddUser("keeper", "Kee", "Kay", "Keeper");
    site_.Execute(
        "UPDATE Reservation_Queue_Settings SET AddTo = ' a@club.test ', Subject = ' it''s &lt;x ', "
        "POP3Password = 'secret-pw', Confir_Waiting_Time = 24, Email = 1, Sms = NULL");
    SetTexts({"Queue", "Stored", "Back", "Bad hours", "Nothing stored", "Back"}, "reservation_queue_settings_reply");
  }
  void TearDown() override { pelko::UseInstallation({}); }

  PageRun Form(const std::string& user) {
    PageRequest request = PageRequest::SignedIn("reservation_queue_settings", user);
    return RunPage(site_, request);
  }
  PageRun Store(const std::string& user, const host::NameValueList& form, bool token = true) {
    PageRequest request = PageRequest::SignedIn("reservation_queue_settings_reply", user);
    request.form = form;
    if (token) request.headers = {{"Referer", "http://club.test/reservation_queue_settings.asp"}};
    return RunPage(site_, request);
  }
  std::string Setting(const std::string& column) { return Column("Reservation_Queue_Settings", 1, column); }

  std::string key_;
};

TEST_F(QueueSettings, FormShowsTheRowAndTheChilkatPartOnlyForChilkat) {
  for (const char* component : {"MS CDONTS", " chilkatSMTPQ "}) {
    SCOPED_TRACE(component);
    site_.Execute("UPDATE Program_Settings SET MailComponent = ?", component);
    const PageRun run = Form("keeper");
    ASSERT_FALSE(run.failed()) << run.error;
    const bool chilkat = std::string(component) != "MS CDONTS";
    EXPECT_EQ(run.output.find(Block(kChilkatRows)) != std::string::npos, chilkat);
    EXPECT_EQ(run.output.find(Block(14)) != std::string::npos, chilkat);
    EXPECT_EQ(run.output.find("secret-pw"), std::string::npos);
    EXPECT_NE(run.output.find(" a@club.test " + Block(196)), std::string::npos);       // AddTo as stored
    EXPECT_NE(run.output.find("it&#39;s &amp;lt;x" + Block(228)), std::string::npos);  // Subject as stored, trimmed
    EXPECT_NE(run.output.find(Block(243) + Block(244)), std::string::npos);            // Email ticked
    EXPECT_EQ(run.output.find(Block(247)), std::string::npos);                         // Sms not
    EXPECT_NE(run.output.find(Block(kSave)), std::string::npos);
    EXPECT_EQ(run.session.Get("http_referer").ToText(), "reservation_queue_settings.asp_x");
  }
  EXPECT_EQ(Form("viewer").output.find(Block(kSave)), std::string::npos);
  EXPECT_EQ(Form("member").redirect, "view_denied.asp");
}

TEST_F(QueueSettings, StoreGuardAndStoredForms) {
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
  // The promotion mail's rows have their sender, so the store may take the hosts chosen.
  site_.Execute("UPDATE Mail_Configuration SET FromAdress = 'club@club.test' WHERE MenuItemNumber = 2");
  const host::NameValueList post = {{"submit", "save"},
                                    {"AddTo", "  b@club.test "},
                                    {"Subject", " Now 'first' "},
                                    {"Email", "on"},
                                    {"Sms", "ON"},
                                    {"Notes", " it's &lt;ok&gt; "},
                                    {"POP3Host", " pop "},
                                    {"POP3Password", " new-pw "},
                                    {"ConfirmationWaitingTime", "48"}};
  EXPECT_EQ(Store("keeper", post, false).redirect, "view_denied.asp");
  EXPECT_EQ(Store("viewer", post).redirect, "view_denied.asp");  // submit without U
  EXPECT_EQ(Setting("AddTo"), " a@club.test ");

  PageRun run = Store("keeper", post);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.redirect, "");
  EXPECT_EQ(Setting("AddTo"), "b@club.test");
  EXPECT_EQ(Setting("Subject"), "Now 'first'");
  EXPECT_EQ(Setting("Email"), "False");
  EXPECT_EQ(Setting("Sms"), "True");
  EXPECT_EQ(Setting("Notes"), " it's &lt;ok&gt; ");
  EXPECT_EQ(Setting("POP3Host"), "pop");
  EXPECT_EQ(Setting("Confir_Waiting_Time"), "48");
  const std::string stored = Setting("POP3Password");
  EXPECT_NE(stored, "new-pw");
  EXPECT_EQ(platform::RecoverSecret(stored, key_), "new-pw");

  // A blank password keeps the stored one; a waiting time that is no whole number stores nothing.
  host::NameValueList again = post;
  again[7].second = "  ";
  run = Store("keeper", again);
  EXPECT_EQ(Setting("POP3Password"), stored);
  again[8].second = "1.5";
  again[1].second = "c@club.test";
  run = Store("keeper", again);
  EXPECT_NE(run.output.find(Block(kReplyMessage + 2) + "Bad hours"), std::string::npos);
  EXPECT_EQ(Setting("AddTo"), "b@club.test");

  // Without submit nothing is stored, and the page says so.
  run = Store("viewer", {{"AddTo", "d@club.test"}});
  EXPECT_NE(run.output.find(Block(kReplyMessage + 2) + "Nothing stored"), std::string::npos);
  EXPECT_EQ(Setting("AddTo"), "b@club.test");
  // Only the posted form's button stores: an address that names it stores nothing.
  PageRequest linked = PageRequest::SignedIn("reservation_queue_settings_reply", "keeper");
  linked.query = {{"submit", "save"}, {"AddTo", "d@club.test"}};
  linked.headers = {{"Referer", "http://club.test/reservation_queue_settings.asp"}};
  run = RunPage(site_, linked);
  EXPECT_NE(run.output.find(Block(kReplyMessage + 2) + "Nothing stored"), std::string::npos);
  EXPECT_EQ(Setting("AddTo"), "b@club.test");

  // Under another mail component the Chilkat columns stay as they were.
  site_.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS'");
  again[8].second = "x";
  run = Store("keeper", again);
  EXPECT_NE(run.output.find(Block(kReplyMessage + 2) + "Stored"), std::string::npos);
  EXPECT_EQ(Setting("Confir_Waiting_Time"), "48");
  EXPECT_EQ(Setting("AddTo"), "c@club.test");

  // Without the settings row nothing is stored, and the page that names the missing row says so.
  site_.Execute("DELETE FROM Reservation_Queue_Settings");
  run = Store("keeper", again);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("<code>Reservation_Queue_Settings (ID = 1)</code>"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Stored"), std::string::npos);
}

}  // namespace
}  // namespace reservations_test
