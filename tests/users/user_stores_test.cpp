// tests/users/user_stores_test.cpp: user_edit_reply.asp and user_add_reply.asp through the page runner.
//
// The reply pages accept a post only with the form's token and their rights, find the edited row
// (record_not_found.asp?what=user otherwise), check the login id, the joined name and the field
// lengths, and store in one transaction: the update's field rules and hashes, who may set the
// account columns and the type, the reminder reset, the language of the own row only, the rename
// cascade (display names with Null parts, writer stamps from a non-empty login id), the session
// following a renamed own row and the change list; the creation's Null secrets and standard group.
#include <gtest/gtest.h>

#include "frame/installation.h"
#include "frame/session_names.h"
#include "session/credentials.h"
#include "user_forms_fixture.h"

namespace users_test {
namespace {

// Serves as the default Referer in Edit(). The guard test shows the update accepting a post with
// this header, so a test about anything else needs it, or it ends at view_denied.asp before its
// own check is reached.
const std::string kEditForm = "http://club.test/user_edit.asp?ID=1";
const std::string kAddForm = "http://club.test/user_add.asp";
// Section offsets are added to this base: a name refusal on the edit page starts at block 187 + 17
// = 204, on the add page at 185 + 17 = 202. If blocks are added or removed ahead of the outcome,
// the base has to move with them.
constexpr int kEditOutcome = 187;  // the first block after the heading of user_edit_reply.asp
constexpr int kAddOutcome = 185;   // of user_add_reply.asp

// The sections of the outcome: the one of a text and a value (too long, too short) and the one of
// a single refusal (a common password, the page's own refusal: text 13) are shared.
enum Section { kStored = 0, kLoginTaken = 7, kNameTaken = 17, kTooLong = 27, kCommonPassword = 32 };
// Same value as kTooLong, so Shows() cannot tell the two apart. A test that means one of them also
// looks at the text or value printed inside the section.
constexpr Section kTooShort = kTooLong;
// Same value as kCommonPassword. A test for either refusal must rule out the other through its
// data: a common-password case on the own row sends the right current password, and a
// current-password case sends an uncommon new one.
constexpr Section kOwnRefusal = kCommonPassword;

// Takes a section as shown when its first block is directly followed by "FF" in the output. For
// the edit page and kNameTaken that is Block(204) + "FF"; the block with anything else after it
// does not count.
bool Shows(const PageRun& run, int outcome, Section section) {
  return run.output.find(Block(outcome + section) + "FF") != std::string::npos;
}

class UserStores : public UserFormSite {
 protected:
  // The base has to set up first, because site_ and its user rows are used right after. The empty
  // middle names matter: a row with a Null middle name drops out of the joined-name check, as
  // LoginIdAndNameMustBeFree shows, and tests that want Null set it themselves.
  void SetUp() override {
    UserFormSite::SetUp();
    site_.Execute(
        "UPDATE Users SET UserType = 'realuser', Middlename = '' WHERE Login_Id IN ('member', 'other', 'boss')");
  }

  // Builds a signed-in post whose session already holds the display name "Doe, Jane", which the
  // rename test later expects to see replaced. An empty referer sends no Referer header at all
  // rather than an empty one.
  PageRequest Post(const std::string& page, const std::string& referer, host::NameValueList form,
                   const std::string& user = "member") {
    PageRequest request = PageRequest::SignedIn(page, user);
    request.session.emplace_back("UserName", vb::Variant("Doe, Jane"));
    request.form = std::move(form);
    request.method = "POST";
    if (!referer.empty()) request.headers = {{"Referer", referer}};
    return request;
  }

  // A post of the edit form for the row `id` with the name parts and `extra` fields.
  PageRequest Edit(long long id, host::NameValueList extra, const std::string& user = "member") {
    // The names are posted by default because an edit carries the whole form, and a test about
    // another field should not rename the row by leaving them out.
    host::NameValueList form = {{"ID", std::to_string(id)}, {"Firstname", "Jane"}, {"Lastname", "Doe"}};
    // The row other_ gets its own names; with Jane Doe it would be refused for the name of
    // member_. Any other id keeps Jane Doe, so a test editing the row of boss passes the names
    // itself.
    if (id == other_) form = {{"ID", std::to_string(id)}, {"Firstname", "Otto"}, {"Lastname", "Other"}};
    for (auto& field : extra) {
      // Removes an earlier field of the same name, so that a value from `extra` replaces the
      // default instead of being posted beside it: {"Firstname", "Anna"} leaves one Firstname,
      // Anna. Of two equal names within `extra`, the later wins.
      std::erase_if(form, [&](const auto& kept) { return kept.first == field.first; });
      form.push_back(std::move(field));
    }
    return Post("user_edit_reply", kEditForm, std::move(form), user);
  }

  // Works on its own copy and appends to the session list, after the entries made by Post(). The
  // administrator is the user boss, so an edit of the row of boss counts as an edit of the own row
  // even with administrator rights.
  static PageRequest AsAdmin(PageRequest request) {
    request.session.emplace_back("Admin_ID", vb::Variant("boss"));
    request.session.emplace_back("User_ID", vb::Variant(""));
    return request;
  }

  // The update notification through the Mailqueue way (the host rows name no recipient).
  void NotifyUpdates() {
    site_.Execute("UPDATE Program_Settings SET MailComponent = 'Chilkat' WHERE Skin_Selected = 1");
    // There is no WHERE here, so all rows of Mail_Settings get the letter, while the statement
    // before touches just the selected skin.
    site_.Execute("UPDATE Mail_Settings SET Menuitem6 = 'U'");
  }
};

// Walks through the guards by their redirects: a wrong origin or a missing right ends at
// view_denied.asp, an id that finds no row at record_not_found.asp. The rows with a bad id have
// full rights, so the lookup alone can refuse them.
TEST_F(UserStores, UpdateGuardRecordAndChangeRight) {
  struct Row {
    const char* name;
    const char* item6;
    std::string id;
    std::string referer;
    // Value of the hidden http_referer field; empty means the field is not posted. It stands in
    // for a missing header but does not overrule one: with user_add.asp as the Referer the same
    // value is still denied.
    const char* field;
    // An empty redirect means the post is expected to be stored, so this one column drives both
    // the redirect check and the row count below.
    const char* redirect;
  } const rows[] = {
      {"own row by the form's referer", "V", std::to_string(member_), kEditForm, "", ""},
      {"own row by the hidden field", "V", std::to_string(member_), "", "user_edit.asp_x", ""},
      {"another page's referer", "V", std::to_string(member_), "http://club.test/user_add.asp", "user_edit.asp_x",
       "view_denied.asp"},
      {"no V", "SU", std::to_string(member_), kEditForm, "", "view_denied.asp"},
      {"another's row without U", "VS", std::to_string(other_), kEditForm, "", "view_denied.asp"},
      {"another's row with U", "VSU", std::to_string(other_), kEditForm, "", ""},
      {"no number", "VSU", "7x", kEditForm, "", "record_not_found.asp?what=user"},
      {"no row", "VSU", "99999", kEditForm, "", "record_not_found.asp?what=user"},
      {"empty", "VSU", "", kEditForm, "", "record_not_found.asp?what=user"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first string is the right for item 5, which the creation tests vary; the second is item
    // 6, which decides the update.
    SetRights("VI", row.item6);
    // Clears what an earlier row stored, on all users, so the count of 'New' below belongs to this
    // post alone.
    site_.Execute("UPDATE Users SET City = 'Old'");
    // The row's description doubles as the first name to keep the joined names different. With a
    // fixed name, the later post to other_ could be refused for the name already stored on
    // member_.
    host::NameValueList form = {{"ID", row.id}, {"City", "New"}, {"Firstname", row.name}, {"Lastname", "Y"}};
    if (*row.field) form.emplace_back("http_referer", row.field);
    const PageRun run = RunPage(site_, Post("user_edit_reply", row.referer, form));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.redirect);
    // The count runs over the whole table, so it also catches a post that writes to more rows than
    // the one named by its id.
    EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE City = 'New'"), *row.redirect ? 0 : 1);
  }
}

TEST_F(UserStores, LoginIdAndNameMustBeFree) {
  // Three rows for the name check: a normal one, one with a Null middle name and one with an empty
  // login id. The last two carry names that are posted again below and still count as free.
  site_.Execute(
      "INSERT INTO Users (Login_Id, Firstname, Middlename, Lastname) VALUES "
      "('Ann1', 'Ann', 'a', 'Smith'), ('nomid', 'Max', NULL, 'Null'), ('', 'Eve', '', 'Empty')");
  struct Row {
    const char* name;
    const char* login_id;
    const char* first;
    const char* middle;
    const char* last;
    bool login_free;
    // The name is compared as first, middle and last joined without separators, ignoring letter
    // case: "Anna" + "" + "SMITH" meets "Ann" + "a" + "Smith", as both give "annasmith". A Null
    // part never matches.
    bool name_free;
  } const rows[] = {
      {"own login id in other case", "MEMBER", "Jane", "", "Doe", true, true},
      {"another's login id in other case", "ANN1", "Jane", "", "Doe", false, true},
      {"administrator, any case, blanks around", " AdMinistrator ", "Jane", "", "Doe", false, true},
      {"a longer id that begins with it", "administrator2", "Jane", "", "Doe", true, true},
      {"joined name, split otherwise", "member", "Anna", "", "SMITH", true, false},
      {"a Null middle name never matches", "member", "Max", "", "Null", true, true},
      {"rows without login id are left out", "member", "Eve", "", "Empty", true, true},
      {"both taken", "ann1", "Ann", "a", "Smith", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // City goes along as a probe: it reaches the row when both checks pass and stays out when
    // either refuses, which shows that a refusal stores nothing at all.
    const PageRun run = RunPage(site_, Edit(member_, {{"Login_Id", row.login_id},
                                                      {"Firstname", row.first},
                                                      {"Middlename", row.middle},
                                                      {"Lastname", row.last},
                                                      {"City", "Changed"}}));
    ASSERT_FALSE(run.failed()) << run.error;
    const bool stored = row.login_free && row.name_free;
    EXPECT_EQ(Stored(member_, "City") == "Changed", stored);
    EXPECT_EQ(Shows(run, kEditOutcome, kStored), stored);
    // The two refusals are checked apart because the update reports both at once; the last row,
    // with login id and name taken, expects both sections.
    EXPECT_EQ(Shows(run, kEditOutcome, kLoginTaken), !row.login_free);
    EXPECT_EQ(Shows(run, kEditOutcome, kNameTaken), !row.name_free);
    // Puts the row back after a stored rename. The next request signs in as 'member' again, so
    // with "administrator2" left on the row it would no longer be an edit of the own row.
    site_.Execute("UPDATE Users SET Login_Id = 'member', Firstname = 'Jane', Lastname = 'Doe', City = '' WHERE ID = ?",
                  member_);
  }
  // Creation: the same checks without a row left out; a taken login id is the one refusal shown.
  SetRights("VI", "VS");
  // The last value is the number of rows with that login id afterwards: 1 for "member" because the
  // existing row stays, 1 for "new2" because it was created. The first case has both login id and
  // name taken, with "Ann" + "a" + "Smith", and expects the login id refusal alone.
  for (const auto& [login_id, first, last, section, rows_after] : {std::tuple{"member", "Ann", "Smith", kLoginTaken, 1},
                                                                   {"new1", "ann", "SMITH", kNameTaken, 0},
                                                                   {"administrator", "New", "Person", kLoginTaken, 0},
                                                                   {"new2", "New", "Person", kStored, 1}}) {
    SCOPED_TRACE(login_id);
    const PageRun run =
        RunPage(site_, Post("user_add_reply", kAddForm,
                            {{"Login_Id", login_id}, {"Firstname", first}, {"Middlename", "a"}, {"Lastname", last}}));
    ASSERT_FALSE(run.failed()) << run.error;
    for (Section shown : {kStored, kLoginTaken, kNameTaken, kTooLong}) {
      // Compares every listed section with the expected one, so an additional section fails the
      // test just as a missing one does.
      EXPECT_EQ(Shows(run, kAddOutcome, shown), shown == section) << shown;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = '" + std::string(login_id) + "'"), rows_after);
  }
}

TEST_F(UserStores, TooLongFieldsStoreNothing) {
  // One character more than the 255 that a text column takes further down.
  const std::string long_text(256, 'x');
  // City alone causes the refusal. The 512 characters of Notes are allowed, yet they are not
  // stored either, since the post is refused as a whole.
  PageRun run = RunPage(site_, Edit(member_, {{"City", long_text}, {"Notes", long_text + long_text}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Shows(run, kEditOutcome, kTooLong));
  // The offending field is named between blocks 187 + 27 + 3 = 217 and 218.
  EXPECT_NE(run.output.find(Block(kEditOutcome + kTooLong + 3) + "City" + Block(kEditOutcome + kTooLong + 4)),
            std::string::npos);
  // Stored() gives the text "null" for a column that holds Null, so this says that the column was
  // never written.
  EXPECT_EQ(Stored(member_, "City"), "null");
  // Notes are a memo: any length is stored; 255 characters fit a text column.
  run = RunPage(site_, Edit(member_, {{"City", std::string(255, 'y')}, {"Notes", long_text + long_text}}));
  EXPECT_TRUE(Shows(run, kEditOutcome, kStored));
  run = RunPage(site_,
                Post("user_add_reply", kAddForm, {{"Login_Id", "long"}, {"Lastname", "Long"}, {"Misc_3", long_text}}));
  EXPECT_TRUE(Shows(run, kAddOutcome, kTooLong));
  EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = 'long'"), 0);
}

// A common password is never stored: not by an administrator's creation or update, not by the
// row's own user; a post that may not set the password is not refused for it.
TEST_F(UserStores, CommonPasswordsStoreNothing) {
  // Both rows start from this stored form. At the end the one of other_ must be unchanged, after a
  // refused post by an administrator and an accepted post by a member who may not set it.
  const std::string own_hash = pelko::PasswordStoredForm("Own Pass 8");
  site_.Execute("UPDATE Users SET Password = ? WHERE ID IN (?, ?)", own_hash, member_, other_);
  struct Row {
    const char* name;
    PageRequest request;
    long long id;
    // The one section expected. Because kCommonPassword and kOwnRefusal are equal, the own rows
    // send the right current password; "own pass 8" for "Own Pass 8" is accepted, as letter case
    // does not count.
    Section section;
  } const rows[] = {
      {"own row", Edit(member_, {{"Current_Password", "own pass 8"}, {"Password", " Password1234 "}, {"City", "Bern"}}),
       member_, kCommonPassword},
      {"administrator", AsAdmin(Edit(other_, {{"Password", "qwertyuiop123"}, {"City", "Bern"}})), other_,
       kCommonPassword},
      {"another's row, no right to set it", Edit(other_, {{"Password", "aaaaaaaa"}, {"City", "Bern"}}), other_,
       kStored},
      {"own row, an uncommon one",
       Edit(member_, {{"Current_Password", "Own Pass 8"}, {"Password", "Glider Tow 7"}, {"City", "Bern"}}), member_,
       kStored},
  };
  // The U lets the member save another's row, so the third case gets as far as storing and shows
  // the password being ignored rather than the whole post denied.
  SetRights("VI", "VSU");
  // The order counts: the uncommon password comes last because it replaces "Own Pass 8", which the
  // first row gives as its current password.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    site_.Execute("UPDATE Users SET City = '' WHERE ID IN (?, ?)", member_, other_);
    const PageRun run = RunPage(site_, row.request);
    ASSERT_FALSE(run.failed()) << run.error;
    for (Section shown : {kStored, kLoginTaken, kNameTaken, kTooLong, kCommonPassword}) {
      EXPECT_EQ(Shows(run, kEditOutcome, shown), shown == row.section) << shown;
    }
    EXPECT_EQ(Stored(row.id, "City") == "Bern", row.section == kStored);
  }
  EXPECT_EQ(Stored(other_, "Password"), own_hash);
  // The typed password was "Glider Tow 7"; the capitals here check that letter case is ignored
  // when it is compared.
  EXPECT_TRUE(pelko::PasswordAccepts(vb::Variant(Stored(member_, "Password")), "GLIDER TOW 7"));
  // Twelve digits are longer than the default least length of 8, so this creation is refused for
  // being common and not for being short.
  const PageRun run =
      RunPage(site_,
              Post("user_add_reply", kAddForm,
                   {{"Login_Id", "new3"}, {"Firstname", "New"}, {"Lastname", "Three"}, {"Password", "123456789012"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Shows(run, kAddOutcome, kCommonPassword));
  EXPECT_FALSE(Shows(run, kAddOutcome, kStored));
  EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = 'new3'"), 0);
}

// The field rules of the update, and what an editor may set: the account columns (administrator
// or own row), the type (administrator only), the language (own row only).
TEST_F(UserStores, UpdateFieldRules) {
  // Gives all users the same known state, with a sent reminder, so that each check below can tell
  // a kept value from a written one.
  site_.Execute(
      "UPDATE Users SET Password = ?, Secret_Answer = ?, UserGroup = 'Member', UserLanguage = '_Eng', "
      "ReminderDate = '2030-01-02 10:00:00', ReminderMessage = 'old', remindersent = 3",
      pelko::PasswordStoredForm("Old Pass"), pelko::AnswerStoredForm("old answer"));
  // Has to follow the statement above, which made everybody a Member.
  site_.Execute("UPDATE Users SET UserGroup = 'Administrator' WHERE Login_Id = 'boss'");  // AsAdmin's row
  // Most values have blanks at the ends to show the trimming. "ut" and "UserGroup" are posted
  // although the member may not set them, and the invalid reminder date comes with a new message
  // to show that the two are kept together.
  PageRequest own = Edit(member_, {{"Login_Id", " member "},
                                   {"Current_Password", " old pass "},
                                   {"Password", " new pass "},
                                   {"Secret_Question", " Q? "},
                                   {"Secret_Answer", " Piper  Cub "},
                                   {"City", " Bern "},
                                   {"InformMeAbout", " 2, 4 , 9 "},
                                   {"Notes", " it's &lt;b&gt; <i> "},
                                   {"ut", "d"},
                                   {"ReminderDate", "not a date"},
                                   {"ReminderMessage", "new"},
                                   {"UserGroup", "Administrator"}});
  // The language is taken from the session and not from a form field. It differs from the stored
  // "_Eng" so that the write can be seen.
  own.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
  PageRun run = RunPage(site_, own);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(pelko::PasswordAccepts(vb::Variant(Stored(member_, "Password")), "NEW PASS"));
  // Typed as " Piper  Cub " with two blanks inside: answers are compared without regard to letter
  // case, outer blanks or the length of inner gaps.
  EXPECT_TRUE(pelko::AnswerAccepts(Stored(member_, "Secret_Answer"), "piper cub"));
  // What was typed must not be readable in the stored column.
  EXPECT_EQ(Stored(member_, "Password").find("new"), std::string::npos);
  EXPECT_EQ(Stored(member_, "Secret_Question"), "Q?");
  EXPECT_EQ(Stored(member_, "City"), "Bern");
  // The list " 2, 4 , 9 " loses the blanks around its numbers as well as those at its ends.
  EXPECT_EQ(Stored(member_, "InformMeAbout"), "2,4,9");
  // Entities and tags are stored as they were posted, neither decoded nor encoded; only the outer
  // blanks go.
  EXPECT_EQ(Stored(member_, "Notes"), "it's &lt;b&gt; <i>");
  EXPECT_EQ(Stored(member_, "UserType"), "realuser") << "only an administrator sets the type";
  EXPECT_EQ(Stored(member_, "UserGroup"), "Member");
  EXPECT_EQ(Stored(member_, "UserLanguage"), "_Ger");
  EXPECT_EQ(Stored(member_, "ReminderMessage"), "old") << "an invalid date keeps the reminder";
  EXPECT_EQ(Stored(member_, "remindersent"), "3");
  EXPECT_NE(Stored(member_, "Update_Date"), "null");

  // The same reminder date keeps the sent mark; a new one resets it.
  run = RunPage(site_, Edit(member_, {{"ReminderDate", "2.1.2030 10:00"}, {"ReminderMessage", "again"}}));
  // "2.1.2030 10:00" is read day first and gives the stored 2030-01-02 10:00:00. The message is
  // replaced, but the date has not changed, so the sent mark stays at 3.
  EXPECT_EQ(Stored(member_, "ReminderMessage"), "again");
  EXPECT_EQ(Stored(member_, "remindersent"), "3");
  // One day later than the stored date, which makes it a new reminder: the mark goes back to 0 so
  // that it counts as not yet sent.
  run = RunPage(site_, Edit(member_, {{"ReminderDate", "3.1.2030 10:00"}, {"ReminderMessage", "later"}}));
  EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE ReminderDate = '2030-01-03 10:00:00'"), 1);
  EXPECT_EQ(Stored(member_, "remindersent"), "0");

  // A member with "U" on another's row: no account columns; an empty password keeps the hash.
  SetRights("VI", "VSU");
  const std::string other_hash = Stored(other_, "Password");
  // "x" is far below the least length, but the post is not refused for it: a member may not set
  // this column on another's row, so the value is ignored before any password rule applies. The
  // new login id is dropped in the same way.
  PageRequest by_member = Edit(other_, {{"Login_Id", "taken"}, {"Password", "x"}, {"City", "Basel"}});
  by_member.session.emplace_back("UserLanguage", vb::Variant("_Fra"));
  run = RunPage(site_, by_member);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Stored(other_, "Login_Id"), "other");
  EXPECT_EQ(Stored(other_, "Password"), other_hash);
  EXPECT_EQ(Stored(other_, "City"), "Basel");
  EXPECT_EQ(Stored(other_, "UserLanguage"), "_Eng") << "the editor's language stays out of another's row";

  // An administrator sets the account columns and the type of another's row.
  PageRequest by_admin =
      AsAdmin(Edit(other_, {{"Login_Id", "other"}, {"Password", ""}, {"Secret_Answer", ""}, {"ut", "d"}}));
  // Another language than the row's, to show that administrator rights do not carry the editor's
  // language into another's row either.
  by_admin.session.emplace_back("UserLanguage", vb::Variant("_Ita"));
  run = RunPage(site_, by_admin);
  ASSERT_FALSE(run.failed()) << run.error;
  // The same "ut" value "d" left the type at "realuser" when the member posted it for the own row.
  EXPECT_EQ(Stored(other_, "UserType"), "dummyuser");
  EXPECT_EQ(Stored(other_, "Password"), other_hash) << "an empty password keeps the stored one";
  EXPECT_EQ(Stored(other_, "UserLanguage"), "_Eng");
}

// A change of the own row's password or secret answer needs the current password (or the grant
// of the forgotten-password dialogue); an administrator changes another's without it. A stored
// new password ends the user's other sessions, under the old and the new login id.
TEST_F(UserStores, OwnSecretsNeedTheCurrentPasswordAndANewPasswordEndsOtherSessions) {
  // Needed for the case of an administrator editing the own row, where the rule of the current
  // password holds in spite of the administrator rights.
  const long long boss = IdOf("boss");
  SetRights("VI", "VSU");
  struct Row {
    const char* name;
    PageRequest request;
    long long id;
    Section section;
    // Login ids whose other sessions the page ends, in the expected order. A list that is not
    // empty also means that a new password was stored, which the checks below rely on.
    std::vector<std::string> ended;
  } const rows[] = {
      {"own password, the current one right",
       Edit(member_, {{"Current_Password", " old PASS "}, {"Password", "New Wings 1"}}),
       member_,
       kStored,
       {"member"}},
      {"own password, the current one wrong",
       Edit(member_, {{"Current_Password", "Old Pas"}, {"Password", "New Wings 1"}}),
       member_,
       kOwnRefusal,
       {}},
      {"own password without the current one", Edit(member_, {{"Password", "New Wings 1"}}), member_, kOwnRefusal, {}},
      {"own secret answer without the current one",
       Edit(member_, {{"Secret_Answer", "Cessna"}}),
       member_,
       kOwnRefusal,
       {}},
      {"own row, no secret changed", Edit(member_, {{"Password", "  "}, {"Secret_Answer", ""}}), member_, kStored, {}},
      {"own password and login id",
       Edit(member_, {{"Login_Id", "jane2"}, {"Current_Password", "Old Pass"}, {"Password", "New Wings 1"}}),
       member_,
       kStored,
       {"member", "jane2"}},
      {"administrator on another's row",
       AsAdmin(Edit(other_, {{"Password", "New Wings 1"}})),
       other_,
       kStored,
       {"other"}},
      {"administrator on the own row, the current one wrong",
       AsAdmin(Edit(
           boss, {{"Firstname", "Max"}, {"Lastname", "Boss"}, {"Current_Password", "x"}, {"Password", "New Wings 1"}})),
       boss,
       kOwnRefusal,
       {}},
      {"another's password without the right to set it",
       Edit(other_, {{"Password", "New Wings 1"}}),
       other_,
       kStored,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One case renames the row to "jane2". Later requests sign in as "member" and would not find
    // it as their own row without this.
    site_.Execute("UPDATE Users SET Login_Id = 'member' WHERE ID = ?", member_);
    // Every case needs "Old Pass" as the current password, whatever the case before stored. The
    // Null answer lets the check below show that the refused "Cessna" was not written and that an
    // empty answer changes nothing.
    site_.Execute("UPDATE Users SET Password = ?, Secret_Answer = NULL, City = ''",
                  pelko::PasswordStoredForm("Old Pass"));
    PageRequest request = row.request;
    // Added to a copy, since the rows are const. None of the cases posts a City of its own, so the
    // field stays single, and it shows whether the rest of the form was stored.
    request.form.emplace_back("City", "Bern");
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    for (Section shown : {kStored, kLoginTaken, kNameTaken, kTooLong, kOwnRefusal}) {
      EXPECT_EQ(Shows(run, kEditOutcome, shown), shown == row.section) << shown;
    }
    EXPECT_EQ(Stored(row.id, "City") == "Bern", row.section == kStored);
    // Taken from the expected sessions: "member" with "jane2" means a new password, while an empty
    // list covers refusals, saves without a secret and a password that was ignored.
    const bool new_password = !row.ended.empty();
    EXPECT_EQ(pelko::PasswordAccepts(vb::Variant(Stored(row.id, "Password")), "NEW WINGS 1"), new_password);
    EXPECT_EQ(Stored(row.id, "Secret_Answer"), "null");
    EXPECT_EQ(run.other_sessions_ended, row.ended);
  }
  // The dialogue's grant stands for the current password on its row, once.
  PageRequest granted = Edit(member_, {{"Password", "Fresh Start 2"}});
  // The grant is the id of the row, as text, in the session. No Current_Password is posted, so it
  // is the grant that lets the change through.
  granted.session.emplace_back(pelko::session_names::kPasswordResetId, vb::Variant(std::to_string(member_)));
  const PageRun run = RunPage(site_, granted);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_TRUE(Shows(run, kEditOutcome, kStored));
  EXPECT_TRUE(pelko::PasswordAccepts(vb::Variant(Stored(member_, "Password")), "FRESH START 2"));
  EXPECT_EQ(run.other_sessions_ended, std::vector<std::string>{"member"});
  // The grant is emptied once it has been used; otherwise one pass through the dialogue would
  // allow any number of changes.
  EXPECT_EQ(run.session.Get(pelko::session_names::kPasswordResetId).ToText(), "");
  // The grant was appended last, so back() is its entry. It now names other_ while the form still
  // edits member_, and the page must refuse it although a grant is present.
  granted.session.back().second = vb::Variant(std::to_string(other_));
  EXPECT_TRUE(Shows(RunPage(site_, granted), kEditOutcome, kOwnRefusal)) << "a grant for another row";
}

// A new password has the installation's least length (8 unless set), counted in characters
// without the blanks at both ends; the refusal names the length. Passwords stored before are not
// touched by it.
TEST_F(UserStores, NewPasswordsHaveTheLeastLength) {
  // The fixed texts let the refusal be recognised by its wording: "e12" tells a short password
  // from a long field, which shares the section.
  SetTexts("user_edit_reply",
           std::vector<std::string>{"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11", "e12", "e13"});
  site_.Execute("UPDATE Users SET Password = ?", pelko::PasswordStoredForm("Old Pass"));
  SetRights("VI", "VSU");
  struct Row {
    const char* name;
    // Least length set for this case. Without its outer blanks " Tail 77 " has 7 characters and is
    // refused at 8, " Tail 777 " has exactly 8 and passes, and "Eleven 1234" has 11 and fails at
    // 12.
    int least;
    PageRequest request;
    long long id;
    bool stored;
  } const rows[] = {
      {"own, seven characters", 8, Edit(member_, {{"Current_Password", "Old Pass"}, {"Password", " Tail 77 "}}),
       member_, false},
      {"own, eight", 8, Edit(member_, {{"Current_Password", "Old Pass"}, {"Password", " Tail 777 "}}), member_, true},
      {"own, eight letters of two bytes", 8,
       Edit(member_,
            {{"Current_Password", "Old Pass"}, {"Password", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4 \xC3\xB6\xC3\xBCx"}}),
       member_, true},
      {"administrator on another's row", 8, AsAdmin(Edit(other_, {{"Password", "Short 1"}})), other_, false},
      {"an installation asking for twelve", 12, AsAdmin(Edit(other_, {{"Password", "Eleven 1234"}})), other_, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pelko::Installation installation;
    installation.min_password_length = row.least;
    pelko::UseInstallation(installation);
    // Read before the post, so that the check below sees whether this very request replaced the
    // password.
    const std::string before = Stored(row.id, "Password");
    const PageRun run = RunPage(site_, row.request);
    // The setting outlives the request, so it is put back right after the run and before the
    // ASSERT, which could leave the test early and hand a least length of 12 to the tests that
    // follow.
    pelko::UseInstallation(pelko::Installation{});
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Shows(run, kEditOutcome, kStored), row.stored);
    EXPECT_EQ(Shows(run, kEditOutcome, kTooShort), !row.stored);
    // For 8 characters this is Block(216) + "e12" + Block(217) + "8" + Block(218). The length
    // stands in the place where the refusal of a long field prints the field's name.
    const std::string named = Block(kEditOutcome + kTooShort + 2) + "e12" + Block(kEditOutcome + kTooShort + 3) +
                              std::to_string(row.least) + Block(kEditOutcome + kTooShort + 4);
    EXPECT_EQ(run.output.find(named) != std::string::npos, !row.stored);
    EXPECT_EQ(Stored(row.id, "Password") == before, !row.stored);
    // A stored case has replaced the password, and the next one gives "Old Pass" as its current
    // password again.
    site_.Execute("UPDATE Users SET Password = ?", pelko::PasswordStoredForm("Old Pass"));
  }
  // "Tiny 12" has 7 characters and the default installation is back in force, so the creation
  // follows the same limit of 8.
  const PageRun added = RunPage(site_, Post("user_add_reply", kAddForm,
                                            {{"Login_Id", "new4"}, {"Lastname", "Four"}, {"Password", "Tiny 12"}}));
  EXPECT_TRUE(Shows(added, kAddOutcome, kTooShort));
  EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = 'new4'"), 0);
}

// The public calendar account's id is an administrator's to give (any letter case counts for
// everybody else); the fixed administrator's id is nobody's.
TEST_F(UserStores, ReservedLoginIdsAreRefused) {
  // With these rights the member gets past the guards of both pages, which leaves the reserved id
  // as the reason for a refusal.
  SetRights("VI", "VSU");
  struct Row {
    const char* name;
    PageRequest request;
    bool stored;
  } const rows[] = {
      {"a member renames the own row", Edit(member_, {{"Login_Id", "FreeCalendar"}}), false},
      {"a member, other letter case", Edit(member_, {{"Login_Id", " freeCALENDAR "}}), false},
      {"a member creates it", Post("user_add_reply", kAddForm, {{"Login_Id", "FreeCalendar"}, {"Lastname", "Public"}}),
       false},
      {"an administrator sets it on a row", AsAdmin(Edit(other_, {{"Login_Id", "FreeCalendar"}})), true},
      {"an administrator, the fixed administrator's id", AsAdmin(Edit(other_, {{"Login_Id", "Administrator"}})), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The table mixes both reply pages, and their outcome sections start at different blocks.
    const bool add = row.request.page == "user_add_reply";
    const PageRun run = RunPage(site_, row.request);
    ASSERT_FALSE(run.failed()) << run.error;
    // A reserved id is reported as a taken login id, though no row holds it.
    EXPECT_EQ(Shows(run, add ? kAddOutcome : kEditOutcome, kLoginTaken), !row.stored);
    // LIKE without wildcards ignores letter case here, so an id stored as "freeCALENDAR" would be
    // counted too.
    EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id LIKE 'freecalendar'"), row.stored ? 1 : 0);
    // Gives other_ its id back after the administrator's rename. Otherwise "FreeCalendar" would
    // really be taken, both for the count of the next case and for the creation after the loop.
    site_.Execute("UPDATE Users SET Login_Id = 'other' WHERE ID = ?", other_);
  }
  const PageRun by_admin =
      RunPage(site_,
              AsAdmin(Post("user_add_reply", kAddForm, {{"Login_Id", "FreeCalendar"}, {"Lastname", "Calendar"}})));
  EXPECT_TRUE(Shows(by_admin, kAddOutcome, kStored));
}

// A new user needs a login id and a first or last name: an empty post stores nothing and says
// so; a user stored without a password is told that nobody can sign in with it yet.
TEST_F(UserStores, CreationNeedsALoginIdAndANameAndTellsOfAMissingPassword) {
  // Three of these texts are looked for: "a13" for the refusal, "a14" as the note on a missing
  // password and "a3" as the note when one was given.
  SetTexts("user_add_reply", std::vector<std::string>{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10",
                                                      "a11", "a12", "a13", "a14"});
  struct Row {
    const char* name;
    host::NameValueList form;
    bool stored;
    const char* note;  // the stored section's second text
  } const rows[] = {
      {"an empty post", {}, false, ""},
      {"a login id alone", {{"Login_Id", "solo"}}, false, ""},
      {"a name alone", {{"Firstname", "Solo"}, {"Lastname", "Person"}}, false, ""},
      {"a blank login id", {{"Login_Id", "  "}, {"Lastname", "Blank"}}, false, ""},
      {"a login id and a first name, no password", {{"Login_Id", "first"}, {"Firstname", "Only"}}, true, "a14"},
      {"a login id, a last name and a password",
       {{"Login_Id", "last"}, {"Lastname", "Last"}, {"Password", "Glider Tow 7"}},
       true,
       "a3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Counts all users instead of one login id, because some of the posts have none to search by.
    const long long before = Count("SELECT count(*) FROM Users");
    const PageRun run = RunPage(site_, Post("user_add_reply", kAddForm, row.form));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(Count("SELECT count(*) FROM Users"), before + (row.stored ? 1 : 0));
    EXPECT_EQ(Shows(run, kAddOutcome, kStored), row.stored);
    EXPECT_EQ(Shows(run, kAddOutcome, kOwnRefusal), !row.stored);
    EXPECT_EQ(run.output.find("a13") != std::string::npos, !row.stored);
    for (Section other : {kLoginTaken, kNameTaken, kTooLong}) EXPECT_FALSE(Shows(run, kAddOutcome, other)) << other;
    if (row.stored) {
      // The note stands between blocks 185 + 5 = 190 and 191 of the stored section.
      EXPECT_NE(run.output.find(Block(kAddOutcome + 5) + row.note + Block(kAddOutcome + 6)), std::string::npos);
    }
  }
}

// The field that holds too much is named by its label in the page's language, as the form shows
// it (without its colon); where the form has no label, by its column.
TEST_F(UserStores, TheTooLongFieldIsNamedByItsLabel) {
  // All texts but one per page stay empty, so any other field counts as having no label. The label
  // of City has index 17 on the edit form and 15 on the entry form.
  std::vector<std::string> english(55), german(55), entry(53);
  english[17] = "City:";
  // The blanks and the colon must be gone in the message, which names the field "Ort".
  german[17] = " Ort: ";
  // Worded differently from the edit form's "City:", so that the creation is seen to take the
  // label from its own form.
  entry[15] = "Town:";
  SetTexts("user_edit", english);
  SetTexts("user_edit", german, "_Ger");
  SetTexts("user_add", entry);
  const std::string long_text(256, 'x');
  struct Row {
    const char* name;
    PageRequest request;
    int outcome;
    const char* named;
  } const rows[] = {
      {"English", Edit(member_, {{"City", long_text}}), kEditOutcome, "City"},
      {"German", Edit(member_, {{"City", long_text}}), kEditOutcome, "Ort"},
      {"no label", Edit(member_, {{"Misc_2", long_text}}), kEditOutcome, "Misc_2"},
      {"the entry form's label",
       Post("user_add_reply", kAddForm, {{"Login_Id", "long"}, {"Lastname", "Long"}, {"City", long_text}}), kAddOutcome,
       "Town"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRequest request = row.request;
    // This request is the same as the English one until the session language is added, so the
    // language alone changes the label.
    if (std::string(row.name) == "German") request.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    // The name stands between blocks 217 and 218 on the edit page and between 215 and 216 on the
    // add page.
    EXPECT_NE(run.output.find(Block(row.outcome + kTooLong + 3) + row.named + Block(row.outcome + kTooLong + 4)),
              std::string::npos);
  }
}

TEST_F(UserStores, RenameCascadeAndTheSessionFollowing) {
  site_.Execute("UPDATE Program_Settings SET Referential_Integrity = 1 WHERE Skin_Selected = 1");
  // Undoes the empty middle name from SetUp, so that the old display name "Doe, Jane" has to be
  // built from a Null part in order to find the bookings.
  site_.Execute("UPDATE Users SET Middlename = NULL WHERE ID = ?", member_);
  // A coming booking, a past one stamped in capitals and one without a stamp. The display name
  // follows in the coming one, the stamp in the first two, and the third must stay as it is.
  site_.Execute(
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Date_Start, Date_End) VALUES "
      "('Doe, Jane', 'member', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+2 day')), "
      "('Doe, Jane', 'MEMBER', datetime('now', 'localtime', '-2 day'), datetime('now', 'localtime', '-1 day')), "
      "('Nobody', '', datetime('now', 'localtime', '+1 day'), datetime('now', 'localtime', '+2 day'))");
  site_.Execute("INSERT INTO Events (Event, Login_Id) VALUES ('Flight', 'member'), ('Open', '')");
  site_.Execute("INSERT INTO Aircrafts (Sign, Login_Id) VALUES ('HB-ONE', 'member')");
  site_.Execute("INSERT INTO Comments (Login_Id) VALUES ('member')");
  // Changes login id and name in one post: "member" becomes "jane2" without its blanks, and "Doe,
  // Jane" becomes "Dow, Jane M", with the middle name after the first.
  const PageRun run =
      RunPage(site_, Edit(member_,
                          {{"Login_Id", " jane2 "}, {"Firstname", "Jane"}, {"Middlename", "M"}, {"Lastname", "Dow"}}));
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE Reservation_Name = 'Dow, Jane M' AND Date_Start > "
                  "datetime('now')"),
            1)
      << "a Null middle name counts as empty text";
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE Reservation_Name = 'Doe, Jane'"), 1)
      << "past bookings keep it";
  // Stamps follow in past bookings as well, unlike the display name, and 'MEMBER' is matched in
  // spite of its letter case.
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE Login_Id = 'jane2'"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM Events WHERE Login_Id = 'jane2'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Aircrafts WHERE Login_Id = 'jane2'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Comments WHERE Login_Id = 'jane2'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Events WHERE Login_Id = ''"), 1);
  // The session must take over the new login id and name, or the signed-in user would go on under
  // an id that no row has any more.
  EXPECT_EQ(run.session.Get("User_ID"), vb::Variant("jane2"));
  EXPECT_EQ(run.session.Get("UserName"), vb::Variant("Dow, Jane M"));

  // From an empty login id nothing is carried: the unstamped rows stay nobody's.
  site_.Execute("UPDATE Users SET Login_Id = '' WHERE Login_Id = 'other'");
  SetRights("VI", "VSU");
  const PageRun from_empty = RunPage(site_, AsAdmin(Edit(other_, {{"Login_Id", "otto"}})));
  ASSERT_FALSE(from_empty.failed()) << from_empty.error;
  EXPECT_EQ(Stored(other_, "Login_Id"), "otto");
  // The event 'Open' and one booking have an empty login id. If the old empty id were matched like
  // any other, they would now belong to "otto".
  EXPECT_EQ(Count("SELECT count(*) FROM Events WHERE Login_Id = 'otto'"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM Reservations WHERE Login_Id = 'otto'"), 0);
  // Renaming another's row leaves the administrator's own session as it was.
  EXPECT_EQ(from_empty.session.Get("Admin_ID"), vb::Variant("boss"));
}

TEST_F(UserStores, ChangeListOfTheUpdateNotification) {
  NotifyUpdates();
  // Sets the old side of each comparison: City equals what is posted, Fax is Null, and Notes and
  // the language differ.
  site_.Execute(
      "UPDATE Users SET City = 'Bern', Notes = 'a#:#b', UserLanguage = '_Eng', Fax = NULL, Password = ? WHERE ID = ?",
      pelko::PasswordStoredForm("Old Pass"), member_);
  PageRequest request = Edit(member_, {{"Lastname", "Dow"},
                                       {"City", "Bern"},
                                       {"Notes", "a'b!"},
                                       {"Fax", "123"},
                                       {"Current_Password", "Old Pass"},
                                       {"Password", "tow plane 9"},
                                       {"InformMeAbout", "2"}});
  request.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
  PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  // One line per change, as old, arrow and new. City is missing because it stayed "Bern", and a
  // Null Fax gives an empty left side. The new password and the changed InformMeAbout do not
  // appear in the list, although both were posted.
  EXPECT_EQ(run.session.Get("Change").ToText(), "Doe -> Dow\n_Eng -> _Ger\n -> 123\na#:#b -> a'b!\n");
  EXPECT_EQ(run.session.Get("InformOthersAbout"), vb::Variant("nobody"));
  // Another's row: the language is not written, so it is no change; a city where none was is one.
  SetRights("VI", "VSU");
  // Assigning a new request also drops the session entries of the one before. The names posted for
  // other_ are the stored ones, so City is the sole change.
  request = Edit(other_, {{"City", "Zug"}});
  request.session.emplace_back("UserLanguage", vb::Variant("_Ger"));
  run = RunPage(site_, request);
  EXPECT_EQ(run.session.Get("Change").ToText(), " -> Zug\n");
}

TEST_F(UserStores, CreationStoresTheNewUser) {
  struct Row {
    const char* name;
    // The right for creating users: "V" alone is denied, and "I" has to be there as well.
    const char* item5;
    std::string referer;
    bool stored;
  } const rows[] = {
      {"the form's referer", "VI", kAddForm, true},
      {"V without I", "V", kAddForm, false},
      {"another page's referer", "VI", "http://club.test/user_edit.asp", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetRights(row.item5, "VS");
    const PageRun run =
        RunPage(site_, Post("user_add_reply", row.referer, {{"Login_Id", "fresh"}, {"Lastname", "Fresh"}}));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(Count("SELECT count(*) FROM Users WHERE Login_Id = 'fresh'"), row.stored ? 1 : 0);
    // Frees the login id and brings the count back to zero, so the denied cases cannot pass or
    // fail on the row stored by the first.
    site_.Execute("DELETE FROM Users WHERE Login_Id = 'fresh'");
  }
  SetRights("VI", "VS");
  // Blanks, entities and a date without a time are posted together, while middle name, group and
  // type are left out to show what the creation fills in itself.
  PageRequest request = Post("user_add_reply", kAddForm,
                             {{"Login_Id", " neu "},
                              {"Password", " Cub Glider "},
                              {"Secret_Answer", ""},
                              {"Firstname", " Nina "},
                              {"Lastname", "Neu"},
                              {"Notes", "it's &gt;"},
                              {"InformOthersAbout", "2, 6"},
                              {"ReminderDate", "5.6.2031"},
                              {"ReminderMessage", " hi "}});
  request.session.emplace_back("UserLanguage", vb::Variant("_Fra"));
  PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  const long long id = IdOf("neu");
  EXPECT_TRUE(pelko::PasswordAccepts(vb::Variant(Stored(id, "Password")), "CUB GLIDER"));
  // An empty answer is stored as Null and not as the stored form of an empty text.
  EXPECT_EQ(Stored(id, "Secret_Answer"), "null");
  EXPECT_EQ(Stored(id, "Firstname"), "Nina");
  // A middle name that was not posted becomes an empty text, not Null, so the new user takes part
  // in later checks for a free name.
  EXPECT_EQ(Stored(id, "Middlename"), "");
  EXPECT_EQ(Stored(id, "Notes"), "it's &gt;");
  EXPECT_EQ(Stored(id, "InformOthersAbout"), "2,6");
  EXPECT_EQ(Stored(id, "ReminderMessage"), "hi");
  EXPECT_EQ(Stored(id, "UserGroup"), "Member");
  EXPECT_EQ(Stored(id, "UserType"), "realuser");
  EXPECT_EQ(Stored(id, "UserLanguage"), "_Fra");
  // Stays Null on creation; the update is what sets it.
  EXPECT_EQ(Stored(id, "Update_Date"), "null");
  EXPECT_EQ(run.session.Get("InformOthersAbout"), vb::Variant("nobody"));
  // An empty password stores Null, which never signs in.
  run = RunPage(site_, Post("user_add_reply", kAddForm, {{"Login_Id", "nopass"}, {"Lastname", "Nopass"}}));
  EXPECT_EQ(Stored(IdOf("nopass"), "Password"), "null");
  // Typing nothing must not match a password that was never set.
  EXPECT_FALSE(pelko::PasswordAccepts(vb::Variant::Null(), ""));
}

}  // namespace
}  // namespace users_test
