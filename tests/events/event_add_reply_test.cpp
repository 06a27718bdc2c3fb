// tests/events/event_add_reply_test.cpp: event_add_reply.asp in-process and end to end over HTTP.
//
// The referer token and the rights decide whether the post is stored; a stored event is written
// trimmed with its writer, notified and answered with page texts 1 to 3 in the frame.
#include <chrono>
#include <memory>

#include "frame/pages/view_denied.h"
#include "events/event_add_reply.h"
#include "mail/mail_fixture.h"
#include "pages/page_table.h"
#include "platform/db/recordset.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/site_server.h"

namespace mail_test {
namespace {

using pelko::cevent_add_reply;
using pelko::cview_denied;

// Runs the page in-process: Post builds a signed-in request, and StoredEvents reads back what the
// page left in the table, so a test can compare the reply with the stored rows.
class EventAddReply : public MailSite {
 protected:
  // An empty referer or field is left out of the request altogether, so a test can send either
  // token, both or neither. The form values carry blanks at their ends, inside the name and around
  // the group list's comma to show which of them storing removes.
  PageRequest Post(const std::string& user, const std::string& referer, const std::string& field) {
    PageRequest request = PageRequest::SignedIn("event_add_reply", user);
    request.form = {{"Event", " Tow  plane "}, {"Event_Color", " #00FF00 "}, {"Disable_Event", " Guest , Member "}};
    if (!field.empty()) request.form.emplace_back("http_referer", field);
    if (!referer.empty()) request.headers = {{"Referer", referer}};
    return request;
  }
  // Gives one text per row in ID order, the columns joined by "|". Update_Date is reduced to
  // "null" or "set", as its exact time could not be compared.
  std::vector<std::string> StoredEvents() {
    db::Connection connection = site_.Connect();
    db::Recordset rows =
        connection.Execute("SELECT Login_Id, Event, Color, Disabled, Update_Date FROM Events ORDER BY ID");
    std::vector<std::string> events;
    for (; !rows.Eof(); rows.MoveNext()) {
      events.push_back(rows.Field("Login_Id").ToText() + "|" + rows.Field("Event").ToText() + "|" +
                       rows.Field("Color").ToText() + "|" + rows.Field("Disabled").ToText() + "|" +
                       (rows.Field("Update_Date").IsNull() ? "null" : "set"));
    }
    return events;
  }
};

// The viewer holds V and the adder I, each with a valid referer, so their refusals show that
// neither letter is enough alone.
TEST_F(EventAddReply, RefererAndRights) {
  testing_support::AddUser(site_, {.login_id = "viewer", .group = "Viewer"});
  testing_support::AddUser(site_, {.login_id = "adder", .group = "Adder"});
  site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem3) VALUES ('Viewer', 'V'), ('Adder', 'I')");
  struct Row {
    const char* name;
    const char* user;
    const char* referer;
    const char* field;
    bool stored;
  } const rows[] = {
      {"form's referer", "member", "http://club.test/event_add.asp?x=1", "", true},
      {"hidden field without referer", "member", "", "event_add.asp_x", true},
      {"other page's referer wins over the field", "member", "http://club.test/item_add.asp", "event_add.asp_x", false},
      {"no token at all", "member", "", "", false},
      {"right V only", "viewer", "http://club.test/event_add.asp", "", false},
      {"right I only", "adder", "http://club.test/event_add.asp", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row posts the same event name. Without the delete, a later post would be refused
    // because the name is taken, and the count would include earlier rows.
    site_.Execute("DELETE FROM Events");
    const PageRun run = RunPage(site_, Post(row.user, row.referer, row.field));
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.redirect, row.stored ? "" : "view_denied.asp");
    EXPECT_EQ(StoredEvents().size(), row.stored ? 1u : 0u);
  }
  // Two of the six rows store an event, so two messages are due. Waiting first gives delivery
  // time; the exact count then shows that the refused posts had added none.
  EXPECT_EQ(sink_.WaitForMessages(2, std::chrono::seconds(5)), true);
  EXPECT_EQ(sink_.Messages().size(), 2u);
}

// The first post loses its outer blanks and those around the comma, but keeps the two blanks
// inside "Tow  plane". The second shows that Admin_ID in the session is written as the writer
// instead of the login id, and that absent fields are stored empty.
TEST_F(EventAddReply, StoresTrimmedValuesAndTheWriter) {
  ASSERT_FALSE(RunPage(site_, Post("member", "http://club.test/event_add.asp", "")).failed());
  PageRequest admin = Post("member", "http://club.test/event_add.asp", "");
  admin.session.emplace_back("Admin_ID", vb::Variant("boss"));
  // Replaces the whole form, so colour and groups are absent. The new name also avoids a refusal
  // for repeating the first event.
  admin.form = {{"Event", "Solo"}};
  // Set after the first post, so it bears on the administrator's run alone, whose output is
  // checked below.
  SetTriggers(3, "");
  const PageRun run = RunPage(site_, admin);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_EQ(StoredEvents(),
            (std::vector<std::string>{"member|Tow  plane|#00FF00|Guest,Member|null", "boss|Solo|||null"}));
  // Without the trigger letter the point's block and the sender's blocks are skipped.
  EXPECT_EQ(run.output.find("[14]"), std::string::npos);
  // Block 37 directly after the document start shows that nothing in between was written.
  EXPECT_NE(run.output.find("[13]" + testing_support::DocumentStart() + "[37]"), std::string::npos);
}

// The result box after the menu (blocks 43 to 180): page texts 1 to 3 in the skin's font; the
// page's template holds 213 blocks (0 to 212), the refusal box (189 to 197) skipped.
TEST_F(EventAddReply, ResultTextsAfterTheMenu) {
  // Short values that are easy to spot in the output, where they must appear before each of texts
  // 2 and 3.
  site_.Execute("UPDATE Program_Settings SET Font = 'FF', Font_Size = '2' WHERE Skin_Selected = 1");
  PageRequest request = Post("member", "http://club.test/event_add.asp", "");
  const PageRun run = RunPage(site_, request);
  ASSERT_FALSE(run.failed()) << run.error;
  EXPECT_NE(run.output.find("[180][181]The event has been added[182]FF[183]2[184]The new event is stored and can "
                            "now be chosen for reservations.[185]FF[186]2[187]You can add another event from the "
                            "menu.[188][198]"),
            std::string::npos)
      << run.output;
  // The last marker shows that the page ran on to its end after the result box.
  EXPECT_TRUE(run.output.ends_with("[213]")) << run.output;
}

// Bad input stores nothing and sends nothing: the refusal box names the reason and leads back.
TEST_F(EventAddReply, BadInputIsRefusedWithItsReason) {
  site_.Execute(
      "UPDATE Program_Settings SET Font = 'FF', Font_Size = '2', Menu_Color = 'Maroon' WHERE Skin_Selected = 1");
  // This row makes " glider camp " a taken name, and it is the one event that must remain after
  // each refusal.
  site_.Execute("INSERT INTO Events (Login_Id, Event) VALUES ('boss', 'Glider Camp')");
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> form;
    const char* reason;
  } const rows[] = {
      {"empty name", {{"Event", "   "}}, "Please enter the event's name."},
      {"a name that shows nothing",
       {{"Event", "\t\xE3\x80\x80\xE2\x80\x8E\xEF\xBB\xBF"}},
       "Please enter the event's name."},
      {"name taken in another letter case",
       {{"Event", " glider camp "}},
       "Another event already has this name; please choose another one."},
      {"colour no value list offers",
       {{"Event", "Tow plane"}, {"Event_Color", "#ABCDEF"}},
       "Please choose a colour from the list."},
      {"colour without a colour",
       {{"Event", "Tow plane"}, {"Event_Color", "green-ish"}},
       "Please choose a colour from the list."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PageRequest request = Post("member", "http://club.test/event_add.asp", "");
    // Replaces the form only; the valid referer stays in the header, so the refusal comes from the
    // input and not from a missing token.
    request.form = row.form;
    const PageRun run = RunPage(site_, request);
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(StoredEvents().size(), 1u);
    // Block 180 is followed at once by 189: the result texts are skipped, the refusal box takes
    // their place, and the page goes on at 198 as it does after a stored event.
    EXPECT_NE(run.output.find("[180][189]Maroon[190]The event has not been saved[191]FF[192]2[193]" +
                              std::string(row.reason) + "[194]FF[195]2[196]Back to the event form[197][198]"),
              std::string::npos)
        << run.output;
  }
  // Absence can only be shown by letting time pass, so this waits once, after all the refusals,
  // instead of once per row.
  EXPECT_FALSE(sink_.WaitForMessages(1, std::chrono::milliseconds(300)));
}

// Serves the page through a real server, so sign-in, headers, redirects and the reply's body pass
// over HTTP.
class EventAddReplyHttp : public MailSite {
 protected:
  // The page files and the sign-in hook are put under the root before the server starts on it; the
  // port is known only once the server exists.
  void SetUp() override {
    MailSite::SetUp();
    testing_support::CopySiteFiles(site_.Root(), {"event_add_reply.asp", "view_denied.asp"});
    testing_support::AddSignInHook(site_.Root());
    server_ = std::make_unique<testing_support::SiteServer>(site_.Root(), Registry());
    port_ = server_->Port();
  }
  // Stops the server while the site it serves still exists.
  void TearDown() override { server_.reset(); }
  // Both objects are static because the registry holds a span, which does not own the entries: the
  // array must live as long as the registry, and the registry is handed to the server.
  static const pelko::PageRegistry& Registry() {
    // The page's own row: its guard (menu item 3, "VI") comes from it.
    static const pelko::PageEntry pages[] = {PELKO_PAGE(event_add_reply,
                                                        pelko::Pages().Find("Pelko.cevent_add_reply")->row),
                                             PELKO_PAGE(view_denied, {}), testing_support::kSignInHookPage};
    static const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(pages)};
    return registry;
  }

  std::unique_ptr<testing_support::SiteServer> server_;
  int port_ = 0;
};

// Sends one accepted post and two refused ones, each refused for a single reason, then checks that
// exactly one event and one message remain.
TEST_F(EventAddReplyHttp, StoresNotifiesAndRefuses) {
  testing_support::AddUser(site_, {.login_id = "viewer", .group = "Viewer"});
  site_.Execute("INSERT INTO Group_Rights (UserGroup, Menuitem3) VALUES ('Viewer', 'V')");
  testing_support::Browser member(port_);
  ASSERT_EQ(testing_support::SignInThroughHook(member, "member").status, 200);
  // In the form body %23 stands for "#", which would otherwise not be sent encoded; the mail below
  // shows the decoded colour #123456.
  const testing_support::HttpReply stored = member.Post("/event_add_reply.asp", "Event=Glider&Event_Color=%23123456",
                                                        {{"Referer", member.Address("/event_add.asp")}});
  ASSERT_EQ(stored.status, 200) << stored.body;
  EXPECT_TRUE(stored.body.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(stored.body.find("The event has been added"), std::string::npos);
  // On failure prints the last 600 characters. The size test keeps the unsigned subtraction from
  // wrapping: a body of 1000 starts at 400, one of 500 at 0.
  EXPECT_NE(stored.body.find("</body>"), std::string::npos)
      << stored.body.substr(stored.body.size() > 600 ? stored.body.size() - 600 : 0);
  // An assertion, because the next line indexes the first message and needs it to exist.
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_EQ(sink_.Messages()[0].body, "New event:Glider (#123456).");

  // The same signed-in member as before, so only the missing token can cause the refusal.
  const testing_support::HttpReply no_token = member.Post("/event_add_reply.asp", "Event=Sneaky");
  EXPECT_EQ(no_token.status, 302);
  EXPECT_EQ(no_token.Header("Location"), "view_denied.asp");

  // A second browser keeps the viewer's session apart from the member's.
  testing_support::Browser viewer(port_);
  ASSERT_EQ(testing_support::SignInThroughHook(viewer, "viewer").status, 200);
  // The hidden field supplies a valid token, so what is lacking is the right: the viewer's group
  // has V without I.
  const testing_support::HttpReply no_right =
      viewer.Post("/event_add_reply.asp", "Event=Sneaky&http_referer=event_add.asp_x");
  EXPECT_EQ(no_right.Header("Location"), "view_denied.asp");

  db::Connection connection = site_.Connect();
  EXPECT_EQ(connection.Execute("SELECT count(*) AS n FROM Events").Field("n").LongValue(), 1);
  EXPECT_EQ(sink_.Messages().size(), 1u);
}

}  // namespace
}  // namespace mail_test
