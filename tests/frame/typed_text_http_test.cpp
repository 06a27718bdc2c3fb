// tests/frame/typed_text_http_test.cpp: typed text posted through the served forms, end to end.
//
// A typed "#:#", an apostrophe, "<", ">" and an entity text, posted through each served form of a
// typed text column, are stored as typed and served back the same, escaped once, on the form and
// on a page that lists it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/page_kit.h"
#include "support/served_site_test.h"

namespace {

using namespace testing_support::served_test;

constexpr const char* kTyped = "#:# it's <b> &lt;i&gt; @:@";
// The served form is worked out from kTyped by escaping each special character once. The
// apostrophe becomes &#39;, "<b>" becomes "&lt;b&gt;", and the ampersand of the typed "&lt;"
// becomes "&amp;", giving "&amp;lt;". Left unescaped, the typed entity would show as "<"; a second
// pass would turn "&lt;b" into "&amp;lt;b". The "#:#" and "@:@" marks stay as they are. Change
// both constants together.
constexpr const char* kServed = "#:# it&#39;s &lt;b&gt; &amp;lt;i&amp;gt; @:@";

class TypedTextHttp : public ServedSiteTest {
 protected:
  void SetUp() override {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'ChilkatSmtpQ', Restrict_Reservation = 0");
    // The reservation that the test inserts names this sign and the event below, so the spellings
    // must agree.
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
    // The login and password are those the test signs in with, and "Administrator" is also the
    // group whose notes the group form's query reads.
    testing_support::AddUser(site_, {"boss", "Boss", "Bea", "", "Administrator", "_Eng", "realuser", "Cub Pilot",
                                     "boss@club.test"});
    // This is the row that the mail form opens with menuitem=1 and hostnumber=1, and whose Notes
    // the test reads back.
    site_.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = 25, FromAdress = 'club@club.test', "
        "AddTo = 'office@club.test' WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1");
    // The queue's promotion mail has its sender.
    site_.Execute(
        "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = 25, FromAdress = 'club@club.test' "
        "WHERE MenuItemNumber = 2");
    // The list holds both the forms and the pages they post to, so a form added to the test's
    // table needs its pages here too.
    Serve("typed-text-http",
          {"default.asp", "login.asp", "home.asp", "view_denied.asp", "record_not_found.asp", "mail_settings.asp",
           "mail_settings_reply.asp", "mail_config.asp", "mail_config_reply.asp", "user_main.asp", "user_edit.asp",
           "user_edit_reply.asp", "group_settings.asp", "group_settings_reply.asp", "reservation_queue_settings.asp",
           "reservation_queue_settings_reply.asp", "reservation_edit.asp", "reservation_edit_reply.asp"});
  }
};

TEST_F(TypedTextHttp, EveryTypedTextComesBackAsTyped) {
  Browser boss(Port());
  SignInHome(boss, "boss", "Cub Pilot");
  const std::string boss_id = Stored("SELECT ID FROM Users WHERE Login_Id = 'boss'");
  {
    // The inner block ends the connection's life before the browser asks for the booking's page.
    db::Connection connection = Connect();
    connection.Execute(
        "INSERT INTO Reservations (Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, RecurrRefId) "
        "VALUES ('boss', 'Boss, Bea', '2030-05-20 10:00:00', '2030-05-20 12:00:00', 'D-EABC', 'Flight', 0)");
  }
  // The highest ID is the row just inserted, as long as no other reservation is added in between.
  const std::string booking = Stored("SELECT max(ID) FROM Reservations");
  // Rows are filled by position, so a new member belongs at the end. A row that stops before the
  // last member leaves it an empty string, and only the user form names a listing page.
  const struct Form {
    std::string address;
    std::string marker;  // of the form's start tag
    std::string reply;
    std::string field;
    std::string button;
    std::string stored;  // the column's value, read on the file
    std::string list;    // a page that lists it, or ""
  } forms[] = {
      {"/mail_settings.asp", "action=\"mail_settings_reply.asp\"", "/mail_settings_reply.asp", "MailSettingsNotes", "",
       "SELECT MailSettingsNotes FROM Mail_Settings"},
      {"/mail_config.asp?menuitem=1&hostnumber=1", "action=\"mail_config_reply.asp\"", "/mail_config_reply.asp",
       "Notes", "submit", "SELECT Notes FROM Mail_Configuration WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1"},
      {"/user_edit.asp?ID=" + boss_id, "action=\"user_edit_reply.asp\"", "/user_edit_reply.asp", "Notes", "",
       "SELECT Notes FROM Users WHERE ID = " + boss_id, "/user_main.asp?format=details&ID=" + boss_id},
      {"/group_settings.asp", "class=\"group-form\"", "/group_settings.asp", "GroupRightNotes",
       "BenutzergruppeAnpassen", "SELECT UserGroupNotes FROM Group_Rights WHERE UserGroup = 'Administrator'"},
      {"/reservation_queue_settings.asp", "action=\"reservation_queue_settings_reply.asp\"",
       "/reservation_queue_settings_reply.asp", "Notes", "submit",
       "SELECT Notes FROM Reservation_Queue_Settings WHERE ID = 1"},
      {"/reservation_edit.asp?ID=" + booking + "&type=1", "action=\"reservation_edit_reply.asp\"",
       "/reservation_edit_reply.asp", "Notes", "", "SELECT Notes FROM Reservations WHERE ID = " + booking},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.address);
    const HttpReply page = boss.Get(form.address, {{"Referer", boss.Address("/home.asp")}});
    // A failed ASSERT ends the whole test, so the forms after it are not tried; the trace tells
    // which address failed.
    ASSERT_EQ(page.status, 200) << page.body;
    ServedForm fields = ReadForm(page.body, form.marker);
    ASSERT_TRUE(fields.Has(form.field)) << page.body;
    // Only this one field changes; the post is built from the form as it was served.
    fields.Set(form.field, kTyped);
    const HttpReply saved = boss.Post(form.reply, fields.Body(form.button), {{"Referer", boss.Address(form.address)}});
    // Any status below 400 passes, redirects included, so the body is also searched for the word
    // "Nothing".
    ASSERT_LT(saved.status, 400) << saved.body;
    ASSERT_EQ(saved.body.find("Nothing"), std::string::npos) << saved.body;
    EXPECT_EQ(Stored(form.stored), kTyped);
    // The form is fetched anew, so the checks below look at a page built after the save, not at
    // the reply to the post.
    const HttpReply again = boss.Get(form.address, {{"Referer", boss.Address("/home.asp")}});
    EXPECT_EQ(ReadForm(again.body, form.marker).Value(form.field), kTyped);
    // The check above compares the field's value with the plain text; this one looks for the
    // escaped characters in the page itself.
    EXPECT_NE(again.body.find(kServed), std::string::npos) << again.body;
    if (!form.list.empty()) {
      const HttpReply list = boss.Get(form.list, {{"Referer", boss.Address("/home.asp")}});
      EXPECT_NE(list.body.find(kServed), std::string::npos) << list.body;
    }
  }
}

}  // namespace
