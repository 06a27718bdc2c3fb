// tests/pages/planted_links_http_test.cpp: links that change data, planted on this site's own pages, change nothing.
//
// Over HTTP against the real host, as browsers do it: a member saves an address of this very
// server that would delete another member, purge old bookings or choose a language as their
// profile's web address; the directory shows it to the administrator as a link, and the
// administrator follows it from there (same origin, the directory as referer). However the
// address is written, and even with the member's own link key, the host refuses it before the
// page runs: the refusal page opens and every table is as it was. So does a form that a holder
// of the calendar or text settings saves into the calendar's header or footer or into a page text
// of the directory, posted as its button posts it by the administrator on that page.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "support/database_snapshot.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/served_site_test.h"
#include "support/site_server.h"

namespace {

using namespace testing_support::served_test;

class PlantedLinks : public ServedSiteTest {
 protected:
  void SetUp() override {
    AddUser(site_, {"mallory", "Mallet", "Jo", "", "Member", "_Eng", "realuser", "Cub Pilot 12"});
    AddUser(site_, {"vic", "Victim", "Val", "", "Member", "_Eng", "realuser"});
    AddUser(site_, {"bea", "Boss", "Bea", "", "Administrator", "_Eng", "realuser", "Cub Pilot 12"});
    // A member may edit their own record; a clerk the calendar settings, a writer the page texts.
    site_.Execute("UPDATE Group_Rights SET Menuitem6 = 'V' WHERE UserGroup = 'Member'");
    testing_support::SetGroupRights(site_, "Clerks", {{13, "VU"}});
    testing_support::SetGroupRights(site_, "Writers", {{12, "VU"}});
    AddUser(site_, {"clerk", "Clerk", "Cy", "", "Clerks", "_Eng", "realuser", "Cub Pilot 12"});
    AddUser(site_, {"writer", "Writer", "Wyn", "", "Writers", "_Eng", "realuser", "Cub Pilot 12"});
    site_.Execute(
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Date_Start, Date_End, QueueNr) VALUES "
        "('Victim, Val', 'vic', 'HB-ONE', '2001-05-14 10:00:00', '2001-05-14 12:00:00', 1)");
    Serve("planted-links",
          {"default.asp", "login.asp", "home.asp", "view_denied.asp", "record_not_found.asp", "user_main.asp",
           "user_edit.asp", "user_edit_reply.asp", "user_delete_reply.asp", "reservation_delete_old.asp",
           "language_selection.asp", "calendar.asp", "calendar_settings.asp", "calendar_settings_reply.asp",
           "text_edit.asp", "text_edit_reply.asp"});
  }

  std::string UserId(const std::string& login) {
    return served_->Connect().Execute("SELECT ID FROM Users WHERE Login_Id = ?", login).Field(0).ToText();
  }
  // Everything the served database holds, as one text.
  std::string Rows() {
    db::Connection connection = served_->Connect();
    return testing_support::DatabaseSnapshot(connection);
  }
  // The member saves `address` as the web address of their own record, through its served form.
  void Plant(Browser& member, const std::string& address) {
    const std::string edit = "/user_edit.asp?ID=" + UserId("mallory");
    const HttpReply record = member.Get(edit, {{"Referer", member.Address("/home.asp")}});
    ASSERT_EQ(record.status, 200);
    ServedForm form = ReadForm(record.body, "action=\"user_edit_reply.asp\"");
    ASSERT_TRUE(form.Has("URL_1"));
    form.Set("URL_1", address);
    ASSERT_EQ(member.Post("/" + form.action, form.Body(), {{"Referer", member.Address(edit)}}).status, 200);
    ASSERT_EQ(served_->Connect().Execute("SELECT URL_1 FROM Users WHERE Login_Id = 'mallory'").Field(0).ToText(),
              pelko::TrimBlanks(address));  // as typed, leading blanks aside
  }

  // `person` opens the served form `marker` of `page` from the home page, puts `changed` into it
  // and posts it as its button does; the reply of the post.
  static HttpReply SaveThrough(Browser& person, const std::string& page, const std::string& marker,
                               const ServedForm::Fields& changed) {
    const HttpReply served = person.Get(page, {{"Referer", person.Address("/home.asp")}});
    EXPECT_EQ(served.status, 200);
    ServedForm form = ReadForm(served.body, marker);
    for (const auto& [name, value] : changed) {
      EXPECT_TRUE(form.Has(name)) << name;
      form.Set(name, value);
    }
    return person.Post("/" + form.action, form.Body(), {{"Referer", person.Address(page)}});
  }
};

TEST_F(PlantedLinks, FollowedFromTheDirectoryTheyChangeNothing) {
  Browser mallory(served_->Port());
  ASSERT_EQ(testing_support::SignIn(mallory, "mallory", "Cub Pilot 12").status, 302);
  const std::string own_key = testing_support::LinkKeyOf(mallory);
  ASSERT_FALSE(own_key.empty());
  Browser bea(served_->Port());
  ASSERT_EQ(testing_support::SignIn(bea, "bea", "Cub Pilot 12").status, 302);

  const std::string server = "127.0.0.1:" + std::to_string(served_->Port());
  const std::string delete_victim = "/user_delete_reply.asp?ID=" + UserId("vic");
  const std::string planted[] = {
      "http://" + server + delete_victim,
      "HTTP://" + server + delete_victim,
      "   http://" + server + delete_victim,
      "Http://" + server + delete_victim + "&format=list&view=ALLE",
      "http://" + server + delete_victim + "&LinkKey=" + own_key,  // the member's own key
      "http://" + server + delete_victim + "&LinkKey=",
      "http://" + server + "/reservation_delete_old.asp?days=1",
      "HTTP://" + server + "/reservation_delete_old.asp?days=1&LinkKey=" + own_key,
      "http://" + server + "/language_selection.asp?language=_Esp",
      "http://" + server + "/user_edit.asp?ID=" + UserId("vic") + "&language=_Esp",  // the member form's flag
  };
  const std::string directory = "/user_main.asp?ID=" + UserId("mallory") + "&format=details";
  for (const std::string& address : planted) {
    SCOPED_TRACE(address);
    Plant(mallory, address);

    // The directory's card shows the address as a link.
    const HttpReply card = bea.Get(directory, {{"Referer", bea.Address("/home.asp")}});
    ASSERT_EQ(card.status, 200);
    const std::string link = testing_support::LinkStartingWith(card.body, pelko::TrimBlanks(address));
    ASSERT_FALSE(link.empty()) << "the address is shown as a link";
    const std::string target = link.substr(link.find('/', std::string("http://").size()));

    const std::string before = Rows();
    const HttpReply clicked = bea.Get(target, {{"Sec-Fetch-Site", "same-origin"}, {"Referer", bea.Address(directory)}});
    EXPECT_EQ(clicked.status, 302);
    EXPECT_EQ(clicked.Header("Location"), "view_denied.asp");
    EXPECT_EQ(Rows(), before);
    const HttpReply refusal = bea.Get("/view_denied.asp", {{"Referer", bea.Address(directory)}});
    EXPECT_EQ(refusal.status, 200);
    EXPECT_NE(refusal.body.find("Access denied"), std::string::npos);
  }
  EXPECT_EQ(UserId("vic").empty(), false);
  EXPECT_EQ(served_->Connect().Execute("SELECT count(*) FROM Reservations").Field(0).LongValue(), 1);
  EXPECT_EQ(served_->Connect().Execute("SELECT group_concat(DISTINCT UserLanguage) FROM Users").Field(0).ToText(),
            "_Eng");
}

// The forms are saved as their holders type them, through the served settings and text forms;
// whatever the page makes of stored markup, the administrator's post of such a form, from the
// page that shows it and with the site's Origin, changes nothing: it holds no link key.
TEST_F(PlantedLinks, FormsPlantedInStoredMarkupChangeNothing) {
  const std::string delete_form =
      "<form action=\"user_delete_reply.asp\" method=\"post\">"
      "<input type=\"hidden\" name=\"ID\" value=\"" +
      UserId("vic") + "\"><button>Show next month</button></form>";
  const std::string purge_form =
      "<form action=\"reservation_delete_old.asp\" method=\"post\"><input type=\"hidden\" name=\"days\" "
      "value=\"0\"><button>Older bookings</button></form>";
  Browser clerk(served_->Port());
  ASSERT_EQ(testing_support::SignIn(clerk, "clerk", "Cub Pilot 12").status, 302);
  ASSERT_EQ(SaveThrough(clerk, "/calendar_settings.asp", "id=\"csForm\"",
                        {{"Header", delete_form}, {"Footer", purge_form}})
                .status,
            200);
  Browser writer(served_->Port());
  ASSERT_EQ(testing_support::SignIn(writer, "writer", "Cub Pilot 12").status, 302);
  ASSERT_EQ(SaveThrough(writer, "/text_edit.asp?ProgramPage=user_main&language=_Eng", "action=\"text_edit_reply.asp\"",
                        {{"PageText1", delete_form}})
                .status,
            200);
  db::Connection connection = served_->Connect();
  ASSERT_EQ(connection.Execute("SELECT Header_Eng || Footer_Eng FROM Calendar_Settings").Field(0).ToText(),
            delete_form + purge_form);
  ASSERT_EQ(connection.Execute("SELECT user_main FROM Texts_Eng WHERE ID = 1").Field(0).ToText(), delete_form);

  Browser bea(served_->Port());
  ASSERT_EQ(testing_support::SignIn(bea, "bea", "Cub Pilot 12").status, 302);
  const std::string origin = bea.Address("");
  const std::pair<std::string, std::string> planted[] = {
      {"/calendar.asp", delete_form},
      {"/calendar.asp", purge_form},
      {"/user_main.asp", delete_form},
  };
  for (const auto& [page, markup] : planted) {
    SCOPED_TRACE(page + " " + markup);
    const HttpReply shown = bea.Get(page, {{"Referer", bea.Address("/home.asp")}});
    ASSERT_EQ(shown.status, 200);
    ASSERT_TRUE(shown.body.starts_with("<!DOCTYPE html>"));
    const ServedForm form = ReadForm(markup);  // what its button posts
    const std::string before = Rows();
    const HttpReply pressed =
        bea.Post("/" + form.action, form.Body(), {{"Origin", origin}, {"Referer", bea.Address(page)}});
    EXPECT_EQ(pressed.status, 302);
    EXPECT_EQ(pressed.Header("Location"), "view_denied.asp");
    EXPECT_EQ(Rows(), before);
    const HttpReply refusal = bea.Get("/view_denied.asp", {{"Referer", bea.Address(page)}});
    EXPECT_EQ(refusal.status, 200);
    EXPECT_NE(refusal.body.find("Access denied"), std::string::npos);
  }
  EXPECT_FALSE(UserId("vic").empty());
  EXPECT_EQ(served_->Connect().Execute("SELECT count(*) FROM Reservations").Field(0).LongValue(), 1);
}

}  // namespace
