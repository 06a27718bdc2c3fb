// tests/users/long_change_lists_test.cpp: user_edit_reply.asp and the group editor's save with a
// change list past the session's bound.
//
// With the update notification on, a change of notes of hundreds of thousands of characters is
// stored, the page reports it as it reports any save, and the notification goes out with a change
// list cut to its bound and marked as cut; the session's values stay within the host's bound.
#include <gtest/gtest.h>

#include "mail/notification_point.h"
#include "users/users_fixture.h"

namespace users_test {
namespace {

constexpr std::size_t kHostSessionBytes = 64 * 1024;  // the host's bound on one session's values

class LongChangeLists : public UserSite {
 protected:
  void SetUp() override {
    UserSite::SetUp();
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat'");
    site_.Execute("UPDATE Mail_Settings SET Menuitem6 = 'U', Menuitem7 = 'U'");
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', "
        "SMTPHost = '127.0.0.1' WHERE MenuItemNumber IN (6, 7) AND SMTPHostNumber = 1");
    site_.Execute("UPDATE Users SET Firstname = 'Max', Lastname = 'Boss' WHERE Login_Id = 'boss'");
    site_.Execute("UPDATE Users SET Notes = 'Pilot' WHERE Login_Id = 'member'");
  }

  // The body of the one notification queued.
  std::string QueuedBody() {
    db::Connection connection = site_.Connect();
    EXPECT_EQ(connection.Execute("SELECT count(*) FROM Mailqueue").Field(0).LongValue(), 1);
    return connection.Execute("SELECT Body FROM Mailqueue").Field(0).ToText();
  }
};

TEST_F(LongChangeLists, ALongChangeListIsCutAndTheSaveReported) {
  const std::string notes(200000, 'n');
  const long long member = IdOf("member");
  struct Row {
    const char* name;
    PageRequest request;
    const char* redirect;
    std::string stored_sql;
  };
  PageRequest edit = Member("user_edit_reply");
  edit.form = {{"ID", std::to_string(member)}, {"Firstname", "Jane"}, {"Lastname", "Doe"}, {"Notes", notes}};
  edit.headers = {{"Referer", "http://club.test/user_edit.asp?ID=" + std::to_string(member)}};
  PageRequest group = Member("group_settings");
  group.session.emplace_back("Admin_ID", vb::Variant("Administrator"));
  group.form = {{"BenutzergruppeAnpassen", "1"},
                {"GroupBox", "Member"},
                {"RightsGroup", "Member"},
                {"StandardGroupBox", "Member"},
                {"GroupRightNotes", std::string(100000, 'g')},
                {"C1_Visible", "ON"}};
  group.blocks = 402;
  const Row rows[] = {
      {"a member's notes", edit, "", "SELECT length(Notes) FROM Users WHERE Login_Id = 'member'"},
      {"a group's notes", group, "group_settings_reply.asp?UserGroup=Member",
       "SELECT length(UserGroupNotes) FROM Group_Rights WHERE UserGroup = 'Member'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("DELETE FROM Mailqueue");
    PageRequest request = row.request;
    request.session_max_bytes = kHostSessionBytes;
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    if (*row.redirect == '\0') {
      EXPECT_NE(run.output.find("The changes are stored."), std::string::npos);
    }
    EXPECT_GE(Count(row.stored_sql), 100000);
    const std::string change = run.session.Get("Change").ToText();
    EXPECT_LE(change.size(), pelko::mail::kChangeListBytes);
    EXPECT_TRUE(change.ends_with(pelko::mail::kChangeListCutMark));
    const std::string body = QueuedBody();
    EXPECT_NE(body.find(change), std::string::npos) << "the notification carries the cut list";
  }
}

// Notes that were never set (Null) and are now filled in are a change: the notification is queued
// with the line of the new notes, whatever their length; notes left empty on a row without them
// are none.
TEST_F(LongChangeLists, NotesFilledInWhereNoneWereSetAreNotified) {
  const long long member = IdOf("member");
  for (const std::size_t length : {std::size_t{100}, std::size_t{200000}}) {
    SCOPED_TRACE(length);
    site_.Execute("DELETE FROM Mailqueue");
    site_.Execute("UPDATE Users SET Notes = NULL WHERE Login_Id = 'member'");
    const std::string notes(length, 'n');
    PageRequest edit = Member("user_edit_reply");
    edit.form = {{"ID", std::to_string(member)}, {"Firstname", "Jane"}, {"Lastname", "Doe"}, {"Notes", notes}};
    edit.headers = {{"Referer", "http://club.test/user_edit.asp?ID=" + std::to_string(member)}};
    edit.session_max_bytes = kHostSessionBytes;
    const PageRun run = RunPage(site_, edit);
    ASSERT_FALSE(run.failed()) << run.error;
    const std::string change = run.session.Get("Change").ToText();
    EXPECT_TRUE(change.starts_with(" -> nnn")) << change.substr(0, 40);
    EXPECT_NE(QueuedBody().find(change.substr(0, 60)), std::string::npos);
  }
  site_.Execute("DELETE FROM Mailqueue");
  site_.Execute("UPDATE Users SET Notes = NULL WHERE Login_Id = 'member'");
  PageRequest unchanged = Member("user_edit_reply");
  unchanged.form = {{"ID", std::to_string(member)}, {"Firstname", "Jane"}, {"Lastname", "Doe"}, {"Notes", ""}};
  unchanged.headers = {{"Referer", "http://club.test/user_edit.asp?ID=" + std::to_string(member)}};
  const PageRun run = RunPage(site_, unchanged);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(run.session.Get("Change").ToText(), "");
  EXPECT_EQ(Count("SELECT count(*) FROM Mailqueue"), 0);
}

}  // namespace
}  // namespace users_test
