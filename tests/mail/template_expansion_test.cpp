// tests/mail/template_expansion_test.cpp: ExpandTemplate on a fixture database.
//
// Placeholders, the change word, the 999-character window, section rows and columns, the view
// rule, deletion narrowing with datediff removal, bound values (never spliced), the body part rule,
// a failing section query, and a mail's time, which counts its sections' own runs, never their
// waits for a turn.
#include "mail/template_expansion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/threads/gated_work.h"
#include "platform/value/runtime_error.h"
#include "support/page_runner.h"
#include "platform/value/no_copy.h"

namespace mail_test {
namespace {

using pelko::mail::ExpandBody;
using pelko::mail::ExpandMail;
using pelko::mail::ExpandSubject;
using pelko::mail::ExpansionContext;
using pelko::mail::SectionPoint;
using pelko::mail::TemplateVariant;

class Expansion : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Execute(
        "INSERT INTO Events (ID, Event, Color, Login_Id) VALUES (16, 'Alpha', '#1', 'anna'), (17, 'Bravo', NULL, "
        "'o''brien'), (18, 'Charlie', '#3', 'anna')");
    connection_ = site_.Connect();
  }
  void TearDown() override { connection_.Close(); }

  ExpansionContext Context(const std::string& kind, const std::string& deleted = "") {
    ExpansionContext context;
    context.login_id = "anna";
    context.user_name = "Doe, Anna";
    context.type_of_change = kind;
    context.deleted_record = deleted;
    return context;
  }
  std::string Subject(const std::string& text, const ExpansionContext& context) {
    return ExpandSubject(connection_, vb::Variant(text), context);
  }

  testing_support::FixtureSite site_;
  db::Connection connection_;
};

TEST_F(Expansion, ChangeWordAndPlaceholders) {
  struct Row {
    const char* kind;
    const char* expected;
  } const rows[] = {
      {"$1", "viewed/viewed by anna (Doe, Anna)"},       {"$2", "booked/booked by anna (Doe, Anna)"},
      {"$3", "changed/changed by anna (Doe, Anna)"},     {"$4", "cancelled/cancelled by anna (Doe, Anna)"},
      {"$5", "cancelled/cancelled by anna (Doe, Anna)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(Subject("%typeofchange(viewed,booked,changed,cancelled)/%TYPEOFCHANGE(viewed,booked,changed,cancelled) "
                      "by %Login_Id (%username)",
                      Context(row.kind)),
              row.expected);
  }
  ExpansionContext test_mail = Context("$2");
  test_mail.variant = TemplateVariant::kTestMail;
  EXPECT_EQ(Subject("%typeofchange(a,b,c,d)", test_mail), "a/b/c/d");
  ExpansionContext dollars = Context("$2");
  dollars.login_id = "$1$&";
  EXPECT_EQ(Subject("%login_id", dollars), "$1$&");
}

TEST_F(Expansion, WindowOf999Characters) {
  const std::string long_text(1200, 'x');
  EXPECT_EQ(Subject(long_text, Context("$2")), std::string(999, 'x'));
  const std::string before(600, 'a');
  EXPECT_EQ(Subject(before + "{SELECT 'v' AS Result1}" + std::string(1500, 'b'), Context("$2")),
            before + "v" + std::string(999 - 23, 'b'));  // 999 from the "{" on
  EXPECT_EQ(Subject("{SELECT 'v' AS Result1}" + std::string(1500, 'b'), Context("$2")), "v" + std::string(999, 'b'));
  // A section that the window cuts short is dropped whole: no query text, no marker of a bound value.
  const std::string cut =
      Subject(std::string(900, 'a') + "{SELECT 'v' AS Result1 FROM Events WHERE Login_Id = '%login_id' " +
                  std::string(1100, ' ') + "}",
              Context("$2"));
  EXPECT_EQ(cut, std::string(900, 'a'));
}

TEST_F(Expansion, SectionRowsAndColumns) {
  struct Row {
    const char* name;
    const char* text;
    const char* expected;
  } const rows[] = {
      {"two rows, two columns", "[{SELECT Event AS Result1, ID AS Result2 FROM Events WHERE ID < 18 ORDER BY ID}]",
       "[Alpha16Bravo17]"},
      {"columns 1 and 3 only", "{SELECT Event AS Result1, Color AS Result3 FROM Events WHERE ID = 16}", "Alpha"},
      {"no rows", "a{SELECT Event AS Result1 FROM Events WHERE ID = 99}b", "ab"},
      {"Null appends nothing", "<{SELECT Color AS Result1 FROM Events WHERE ID = 17}>", "<>"},
      {"blanks and braces trimmed", "{ {SELECT 'v' AS Result1 } }", "v }"},
      {"a brace without end stays text", "a {SELECT", "a {SELECT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Subject(row.text, Context("$2")), row.expected);
  }
}

TEST_F(Expansion, ViewRemovesSectionsOnOneLine) {
  EXPECT_EQ(Subject("Seen {SELECT Event AS Result1 FROM Events} by %login_id", Context("$1")), "Seen  by anna");
}

TEST_F(Expansion, PlaceholdersInSectionsAreBoundValues) {
  struct Row {
    const char* login_id;
    const char* text;
    const char* expected;
  } const rows[] = {
      {"o'brien", "{SELECT Event AS Result1 FROM Events WHERE Login_Id = '%login_id'}", "Bravo"},
      {"x' OR '1'='1", "{SELECT Event AS Result1 FROM Events WHERE Login_Id = '%login_id'}", ""},
      {"anna", "{SELECT count(*) AS Result1 FROM Events WHERE Login_Id = %login_id}", "2"},
      {"bri", "{SELECT Event AS Result1 FROM Events WHERE Login_Id LIKE '%%login_id%'}", "Bravo"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.login_id);
    ExpansionContext context = Context("$2");
    context.login_id = row.login_id;
    EXPECT_EQ(Subject(row.text, context), row.expected);
  }
}

// A name or login id that holds braces is mail text: it never opens a query section.
TEST_F(Expansion, BracesInValuesAreText) {
  ExpansionContext context = Context("$2");
  context.user_name = "Evil, {SELECT Login_Id AS Result1 FROM Events}";
  context.login_id = "{x}";
  EXPECT_EQ(Subject("by %username (%login_id) {SELECT Event AS Result1 FROM Events WHERE ID = 16}", context),
            "by Evil, {SELECT Login_Id AS Result1 FROM Events} ({x}) Alpha");
  const auto parts = ExpandBody(connection_, vb::Variant("%username{SELECT 'v' AS Result1}%username"), context);
  EXPECT_EQ(pelko::mail::JoinBodyParts(parts), context.user_name + "v" + context.user_name);
  context.type_of_change = "$1";  // a view removes the template's sections, not the name's braces
  EXPECT_EQ(Subject("%username {SELECT 1 AS Result1}", context), context.user_name + " ");
}

TEST_F(Expansion, DeletionNarrowing) {
  struct Row {
    const char* name;
    const char* kind;
    const char* deleted;
    const char* text;
    const char* expected;
  } const rows[] = {
      {"order by", "$4", "17", "{SELECT Event AS Result1 FROM Events ORDER BY Event}", "Bravo"},
      {"group by", "$4", "17", "{SELECT Event AS Result1 FROM Events GROUP BY Event ORDER BY Event}", "Bravo"},
      {"neither", "$4", "17", "{SELECT Event AS Result1 FROM Events}", "Bravo"},
      {"where", "$4", "17", "{SELECT Event AS Result1 FROM Events WHERE Login_Id <> 'x' ORDER BY Event}", "Bravo"},
      {"already narrowed", "$4", "17", "{SELECT Event AS Result1 FROM Events where id = 16}", "Alpha"},
      {"datediff", "$4", "17",
       "{SELECT Event AS Result1 FROM Events WHERE DateDiff('d', Update_Date, Now()) < 3 ORDER BY Event}", "Bravo"},
      {"owner condition", "$4", "17", "{SELECT Event AS Result1 FROM Events WHERE login_id = '%login_id'}", "Bravo"},
      {"update is not narrowed", "$3", "17", "{SELECT Event || ',' AS Result1 FROM Events ORDER BY ID}",
       "Alpha,Bravo,Charlie,"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Subject(row.text, Context(row.kind, row.deleted)), row.expected);
  }
}

TEST_F(Expansion, SectionBlockPoints) {
  std::string points;
  ExpansionContext context = Context("$4", "17");
  context.on_block = [&](SectionPoint point) { points += std::to_string(static_cast<int>(point)); };
  Subject("{SELECT Event AS Result1 FROM Events}{SELECT Event AS Result1 FROM Events}", context);
  EXPECT_EQ(points, "012012");
  points.clear();
  context.type_of_change = "$2";
  Subject("{SELECT 1 AS Result1} and {SELECT 2 AS Result1}", context);
  EXPECT_EQ(points, "00");
}

TEST_F(Expansion, BodyPartRule) {
  const std::string text =
      "{SELECT printf('%.500c', 'a') AS Result1}{SELECT printf('%.400c', 'b') AS Result1}"
      "{SELECT printf('%.300c', 'c') AS Result1}tail";
  const auto parts = ExpandBody(connection_, vb::Variant(text), Context("$2"));
  EXPECT_EQ(parts[0], std::string(500, 'a') + std::string(400, 'b'));
  EXPECT_EQ(parts[1], std::string(300, 'c'));
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(parts[3], "tail");
  EXPECT_EQ(pelko::mail::JoinBodyParts({" a ", "b ", "", " c"}), "abc");
}

TEST_F(Expansion, FailingSectionRaises) {
  for (const char* text :
       {"{SELECT nope AS Result1 FROM Nowhere}", "{}", "{SELECT 1 AS Result1, 2 AS X WHERE 'Result2' <> ''}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Subject(text, Context("$2")), vb::RuntimeError);
  }
  EXPECT_EQ(ExpandSubject(connection_, vb::Variant::Null(), Context("$2")), " ");
}

// A section only reads: a statement that would write fails and changes nothing.
TEST_F(Expansion, WritingSectionFailsAndChangesNothing) {
  for (const char* text : {"{DELETE FROM Events}", "{UPDATE Events SET Event = 'x' RETURNING ID AS Result1}",
                           "{INSERT INTO Events (Event) VALUES ('x') RETURNING ID AS Result1}",
                           "{WITH e AS (SELECT 1) DELETE FROM Events}", "{PRAGMA user_version = 7}",
                           "{ATTACH DATABASE ':memory:' AS other}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Subject(text, Context("$2")), vb::RuntimeError);
  }
  EXPECT_EQ(Subject("{SELECT count(*) AS Result1 FROM Events WHERE Event <> 'x'}", Context("$2")), "3");
}

// A section reads as a report does: secret columns read as Null, whatever the query asks.
TEST_F(Expansion, SectionsReadNoSecrets) {
  site_.Execute(
      "INSERT INTO Users (Login_Id, Password, Secret_Answer) VALUES ('anna', '$argon2id$v=19$hash', 'blue'), "
      "('otto', 'imported clear', 'red')");
  site_.Execute("UPDATE Mail_Configuration SET SMTPPassword = 'enc:v1:protected'");
  const std::string text =
      "{SELECT Login_Id || ':' || ifnull(Password, '-') || ':' || ifnull(Secret_Answer, '-') || ' ' AS Result1 "
      "FROM Users WHERE Login_Id IN ('anna', 'otto') ORDER BY Login_Id}"
      "{SELECT count(*) AS Result1 FROM Mail_Configuration WHERE SMTPPassword IS NOT NULL}";
  EXPECT_EQ(Subject(text, Context("$2")), "anna:-:- otto:-:- 0");
}

// A section stops at its bounds (the time its context gives, the word that its request ended,
// 10,000 rows, 1 MB) and fails as a faulty query does, soon.
TEST_F(Expansion, SectionsStopAtTheirBounds) {
  const std::string endless = "{WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
  ExpansionContext timed = Context("$2");
  timed.bounds.time = std::chrono::milliseconds(300);
  ExpansionContext left = Context("$2");
  left.bounds.time = std::chrono::seconds(60);
  left.bounds.wanted = [] { return false; };
  ExpansionContext long_enough = Context("$2");
  long_enough.bounds.time = std::chrono::seconds(60);
  const std::vector<std::pair<std::string, ExpansionContext>> cases = {
      {endless + "SELECT count(*) AS Result1 FROM c}", timed},
      {endless + "SELECT count(*) AS Result1 FROM c}", left},
      {endless + "SELECT x AS Result1 FROM c}", long_enough},
      {endless + "SELECT printf('%.1000c', 'x') AS Result1 FROM c}", long_enough},
  };
  for (const auto& [text, context] : cases) {
    SCOPED_TRACE(text);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(ExpandBody(connection_, vb::Variant(text), context), vb::RuntimeError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  EXPECT_EQ(Subject(endless + "SELECT x AS Result1 FROM c LIMIT 3}", long_enough), "123");
}

// The club's gate as it is while other notices' sections hold its turns: each run of the club
// gets its turn only after `wait` (a real wait, longer than the mail's whole time).
class FullClubGate : public platform::GatedWorkListener, private platform::NoCopy {
 public:
  explicit FullClubGate(std::chrono::milliseconds wait) : wait_(wait) { platform::SetGatedWorkListener(this); }
  ~FullClubGate() { platform::SetGatedWorkListener(nullptr); }
  platform::GateAnswer BeginGatedWork(const platform::GateRequest&) override {
    std::this_thread::sleep_for(wait_);
    return platform::GateAnswer::kGranted;
  }
  void EndGatedWork(std::string_view) override {}

 private:
  std::chrono::milliseconds wait_;
};

// A mail's sections share the time of one query, counted from each one's start: a section that
// waited for its turn longer than that time still gets it, in the subject and in the body, after
// sections that waited before it; a section whose own run passes it still fails with its reason.
TEST_F(Expansion, AMailsTimeCountsItsSectionsRunsNotTheirWaitsForATurn) {
  const FullClubGate gate(std::chrono::milliseconds(400));
  const std::string endless =
      "{WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS Result1 FROM c}";
  const struct {
    const char* name;
    const char* subject;
    std::string body;
    const char* fault;  // what the fault names; "" when the mail is expanded
    const char* expected_body;
  } rows[] = {
      {"every section waited longer than the mail's time", "{SELECT 'Glider' AS Result1}",
       "{SELECT 'day' AS Result1} {SELECT Event AS Result1 FROM Events WHERE ID = 16}", "", "day Alpha"},
      {"a section that runs past the time on its own", "{SELECT 'Glider' AS Result1}", "Body " + endless,
       "ran longer than a query may run", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpansionContext context = Context("$2");
    context.bounds.time = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    const pelko::mail::ExpandedMail mail =
        ExpandMail(connection_, vb::Variant(row.subject), vb::Variant(row.body), context);
    if (*row.fault == '\0') {
      ASSERT_FALSE(mail.fault) << *mail.fault;
      EXPECT_EQ(mail.subject, "Glider");
      EXPECT_EQ(pelko::mail::JoinBodyParts(mail.body), row.expected_body);
    } else {
      ASSERT_TRUE(mail.fault);
      EXPECT_NE(mail.fault->find(row.fault), std::string::npos) << *mail.fault;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    EXPECT_EQ(context.mail_time, nullptr);
  }
}

}  // namespace
}  // namespace mail_test

namespace mail_test {
namespace {

// Every initial template expands for every change kind (its sections are valid SQL then).
TEST(InitialTemplates, ExpandForEveryChangeKind) {
  testing_support::FixtureSite site;
  site.Execute(
      "INSERT INTO Users (Login_Id, Firstname, Lastname, Update_Date) VALUES ('anna', 'Anna', 'Doe', datetime('now', "
      "'localtime'))");
  site.Execute(
      "INSERT INTO Events (Event, Color, Login_Id, Update_Date) VALUES ('Tow', '#1', 'anna', datetime('now', "
      "'localtime'))");
  site.Execute(
      "INSERT INTO Reservations (Sign, Login_Id, Date_Start, Date_End, Event, RecurrRefId, Update_Date) VALUES "
      "('D-1', 'anna', '2030-05-03 10:00:00', '2030-05-03 12:00:00', 'Tow', 1, datetime('now', 'localtime'))");
  db::Connection connection = site.Connect();
  db::Recordset rows =
      connection.Execute("SELECT MenuItemNumber, Subject, Body FROM Mail_Configuration WHERE SMTPHostNumber = 1");
  int with_templates = 0;
  for (; !rows.Eof(); rows.MoveNext()) {
    if (rows.Field("Subject").ToText().empty()) continue;
    ++with_templates;
    for (const std::string kind : {"$1", "$2", "$3", "$4", "$5"}) {
      // Only the reservation delete page deletes a series.
      if (kind == "$5" && rows.Field("MenuItemNumber").ToText() != "2") continue;
      SCOPED_TRACE(rows.Field("MenuItemNumber").ToText() + " " + kind);
      ExpansionContext context;
      context.login_id = "anna";
      context.user_name = "Doe, Anna";
      context.type_of_change = kind;
      context.deleted_record = "1";
      std::string subject;
      EXPECT_NO_THROW(subject = ExpandSubject(connection, rows.Field("Subject"), context));
      EXPECT_EQ(subject.find('%'), std::string::npos) << subject;
      EXPECT_NO_THROW(ExpandBody(connection, rows.Field("Body"), context));
    }
  }
  EXPECT_EQ(with_templates, 13);
  ExpansionContext context;
  context.login_id = "anna";
  context.type_of_change = "$2";
  const auto body =
      ExpandBody(connection, connection.Execute("SELECT Body FROM Mail_Configuration WHERE ID = 1").Field("Body"),
                 context);
  EXPECT_NE(pelko::mail::JoinBodyParts(body).find("D-1 03.05.2030 10:00 - 03.05.2030 12:00 Tow"), std::string::npos)
      << pelko::mail::JoinBodyParts(body);
}

}  // namespace
}  // namespace mail_test
