// tests/mail/template_turns_test.cpp: the club's templates go out while members' reports fill their gate.
//
// The thread's gate for members' statements answers every member's run "busy", as it does while
// reports hold every turn and the waiting room. Every way a template is expanded (the notification of
// each kind of change whose mail runs sections, the promotion mail, the mail server form's test mail) still sends its mail
// with the section's rows; a section that fails on its own (an SQL error, its time) keeps its
// mail in the queue folder's failed/ with the reason, counted for the home page with its kind. While
// the club's gate has no free turn, a notice told of a stored change (an insert, an update) is
// handed over and finished afterwards on another thread, as the club's worker does, with what the
// page read (the change list included), held in the queue folder meanwhile; one the server stops
// before waits there and is sent once after the next start; a deletion's, composed inside its transaction, and the other mails are never handed over.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mail/kept_mails.h"
#include "mail/notify_sender.h"
#include "mail_fixture.h"
#include "mail_settings/mail_config_store.h"
#include "mail_settings/test_mail.h"
#include "platform/mail/mail_queue.h"
#include "platform/threads/gated_work.h"
#include "platform/vb/dates.h"
#include "reservations/queue_promotion.h"
#include "platform/value/no_copy.h"

namespace mail_test {

// Runs what the request value "kind" names: the promotion mail of the reservation "id", or the
// test mail of the posted form.
class ctemplate_probe : public pelko::Page {
 public:
  void Execctemplate_probe() {
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    const std::string kind = Request()("kind").ToText();
    if (kind == "promotion") {
      const long long ids[] = {std::stoll(Request()("id").ToText())};
      pelko::reservations::MailPromoted(frame_, ids, {.type_of_change = "$4", .deleted_record = "1"});
    }
    if (kind == "testmail") {
      const pelko::mail_settings::TestMailOutcome outcome = pelko::mail_settings::TestMailSend(frame_, {});
      Response().Write(outcome.reason + outcome.log);
    }
    frame_.DbClose();
  }

 private:
  pelko::Frame frame_;
};

namespace {

using platform::GateAnswer;

// The gate of members' statements with every turn taken: each member's run is refused at once;
// the club's runs take turns of their own.
class SaturatedGate : public platform::GatedWorkListener, private platform::NoCopy {
 public:
  SaturatedGate() { platform::SetGatedWorkListener(this); }
  ~SaturatedGate() { platform::SetGatedWorkListener(nullptr); }
  GateAnswer BeginGatedWork(const platform::GateRequest& request) override {
    return request.kind == platform::GateKind::kClub ? GateAnswer::kGranted : GateAnswer::kBusy;
  }
  void EndGatedWork(std::string_view) override {}
};

const pelko::PageRegistry& Registry() {
  static const pelko::PageEntry pages[] = {PELKO_PAGE(mail_probe, {}), PELKO_PAGE(template_probe, {})};
  static const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(pages)};
  return registry;
}

class TemplateTurns : public MailSite {
 protected:
  void SetUp() override {
    MailSite::SetUp();
    site_.Execute("INSERT INTO Events (ID, Event, Color, Login_Id) VALUES (17, 'Glider day', '#2', 'boss')");
    site_.Execute(
        "INSERT INTO Reservations (ID, Login_Id, Reservation_Name, Sign, Date_Start, Date_End, RecurrRefId) VALUES "
        "(40, 'anna', 'Glider day', 'D-1', '2030-05-15 10:00:00', '2030-05-15 12:00:00', 40)");
    site_.Execute("UPDATE Reservation_Queue_Settings SET Email = 1, Sms = 0, AddTo = 'queue@club.test'");
  }

  // The request of a kind of expansion, with its rows set to send `section`'s rows, and a section
  // that gives "Glider day" there (a deletion's is narrowed to the deleted record or series).
  struct Kind {
    const char* name;
    std::function<PageRequest(TemplateTurns&, const std::string& section)> prepare;
    const char* section = "{SELECT Event AS Result1 FROM Events}";
  };

  // A section that gives "Glider day" in a booking's notice (a deletion's narrowed to booking 40).
  static constexpr const char* kBookingSection = "{SELECT Reservation_Name AS Result1 FROM Reservations}";

  static std::vector<Kind> EveryKind() {
    const auto point = [](const char* point, const char* script, int item, const char* letter, const char* id) {
      return [=](TemplateTurns& test, const std::string& section) {
        test.SetTriggers(item, letter);
        test.SetHost(item, 1, "to@club.test", "", "", "Notice " + section, "Body " + section);
        PageRequest request = test.Probe(point, script);
        if (*id != '\0') request.query.emplace_back("id", id);
        request.query.emplace_back("change", "Color: #1 -> #2\n");
        return request;
      };
    };
    return {
        {"insert", point("insert", "/event_add_reply.asp", 3, "I", "")},
        {"update", point("update", "/event_edit_reply.asp", 4, "U", "")},
        {"delete", point("delete", "/event_delete_reply.asp", 4, "D", "17")},
        {"booking added", point("booked", "/reservation_add_reply.asp", 1, "I", "40"), kBookingSection},
        {"booking changed", point("rebooked", "/reservation_edit_reply.asp", 2, "U", "40"), kBookingSection},
        {"booking deleted", point("unbooked", "/reservation_delete_reply.asp", 2, "D", "40"), kBookingSection},
        {"series deletion", point("series", "/reservation_delete_reply.asp", 2, "D", "40"), kBookingSection},
        {"promotion",
         [](TemplateTurns& test, const std::string& section) {
           test.site_.Execute("UPDATE Reservation_Queue_Settings SET Subject = ?, Body = ?", "Notice " + section,
                              "Body " + section);
           test.SetHost(2, 1, "", "", "", "", "");
           PageRequest request = PageRequest::SignedIn("template_probe", test.member_);
           request.session.emplace_back("UserName", vb::Variant(test.member_name_));
           request.query = {{"kind", "promotion"}, {"id", "40"}};
           return request;
         }},
        {"test mail",
         [](TemplateTurns& test, const std::string& section) {
           PageRequest request = PageRequest::SignedIn("template_probe", test.member_);
           request.session.emplace_back("UserName", vb::Variant(test.member_name_));
           request.query = {{"kind", "testmail"}};
           request.form = {{"Subject", "Notice " + section},
                           {"Body", "Body " + section},
                           {"AddTo", "to@club.test"},
                           {"FromAdress", "club@club.test"}};
           return request;
         }},
    };
  }

  PageRun RunKind(const PageRequest& request) { return RunPage(site_, request, Registry()); }

  // The notices waiting in the queue folder's notices/ for the club's worker.
  std::size_t HeldNotices() const {
    return platform::mail::MailQueueFolder(settings_.queue_dir, settings_.secret_key).HeldNotices().size();
  }

  // The reason files of the mails in failed/ kept for their templates (a fallback row without
  // a sender keeps its mail for that).
  std::vector<std::string> KeptReasons() const {
    std::vector<std::string> reasons;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(settings_.queue_dir / "failed", ec)) {
      if (entry.path().extension() != ".reason") continue;
      std::ifstream in(entry.path());
      std::string reason{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (reason.find("template-fault") != std::string::npos) reasons.push_back(std::move(reason));
    }
    return reasons;
  }
};

TEST_F(TemplateTurns, EveryKindOfTemplateSendsWhileMembersStatementsAreRefused) {
  const SaturatedGate gate;
  std::size_t sent = 0;
  for (const Kind& kind : EveryKind()) {
    SCOPED_TRACE(kind.name);
    const PageRun run = RunKind(kind.prepare(*this, kind.section));
    ASSERT_FALSE(run.failed()) << run.error;
    ASSERT_TRUE(sink_.WaitForMessages(sent + 1)) << run.output;
    const std::vector<testing_support::ReceivedMail> mails = sink_.Messages();
    EXPECT_NE(mails[sent].subject.find("Notice Glider day"), std::string::npos) << mails[sent].subject;
    EXPECT_NE(mails[sent].body.find("Body Glider day"), std::string::npos) << mails[sent].body;
    sent = mails.size();
    EXPECT_TRUE(KeptReasons().empty());
  }
}

// What a member typed (his login id and name, a booking's or an event's name and notes, read by a
// section) shows in every kind of mail as typed: each holds every placeholder's name, a name that
// is a placeholder's beginning, "%" and "$" sequences and braces, and none is filled in again.
TEST_F(TemplateTurns, WhatMembersTypedShowsAsTypedInEveryKindOfMail) {
  const SaturatedGate gate;
  const std::string every = "%login_id %username %reservation_id %date %time %typeofchange(a,b,c,d) %user 100% $1 $$";
  member_ = "bob%username%login_id%reservation_id%date%time%typeofchange(a,b,c,d)";
  member_name_ = "Doe " + every + " {x}, Bob";
  site_.Execute("UPDATE Users SET Login_Id = ? WHERE Login_Id = 'member'", member_);
  const std::string item = "Glider " + every + " {y}";
  const std::string notes = "Notes " + every;
  site_.Execute("UPDATE Events SET Event = ? WHERE ID = 17", item);
  site_.Execute("UPDATE Reservations SET Reservation_Name = ?, Notes = ? WHERE ID = 40", item, notes);
  const std::string values = "[%username] [%login_id] [%reservation_id]";
  std::size_t sent = 0;
  for (const Kind& kind : EveryKind()) {
    SCOPED_TRACE(kind.name);
    const bool booking = std::string_view(kind.section).find("Reservations") != std::string_view::npos ||
                         std::string_view(kind.name) == "promotion";
    const std::string section = booking ? "{SELECT Reservation_Name || ' / ' || Notes AS Result1 FROM Reservations}"
                                        : "{SELECT Event AS Result1 FROM Events}";
    const PageRun run = RunKind(kind.prepare(*this, values + " " + section));
    ASSERT_FALSE(run.failed()) << run.error;
    ASSERT_TRUE(sink_.WaitForMessages(sent + 1)) << run.output;
    const testing_support::ReceivedMail mail = sink_.Messages()[sent];
    sent = sink_.Messages().size();
    const std::string name = "[" + member_name_ + "] [" + member_ + "] [";
    EXPECT_NE(mail.subject.find(name), std::string::npos) << mail.subject;
    EXPECT_NE(mail.body.find(name), std::string::npos) << mail.body;
    const std::string read = booking ? item + " / " + notes : item;
    EXPECT_NE(mail.subject.find("] " + read), std::string::npos) << mail.subject;
    EXPECT_NE(mail.body.find("] " + read), std::string::npos) << mail.body;
  }
}

// A section that fails on its own keeps the mail with its reason, whatever kind it is: an error
// in its SQL, or its time (the query time limit); the home page's count names the kind.
TEST_F(TemplateTurns, ASectionThatFailsOnItsOwnKeepsItsMailWithTheReason) {
  const SaturatedGate gate;
  pelko::UseInstallation({.query_time_limit = std::chrono::milliseconds(300), .mail = settings_});
  const struct {
    const char* name;
    const char* section;
    const char* reason;
  } faults[] = {
      {"an SQL error", "{SELECT Broken AS Result1 FROM NoSuchTable}", "no such table"},
      {"its time",
       "{WITH RECURSIVE c(x, id, recurrrefid) AS (SELECT 1, 17, 40 UNION ALL SELECT x + 1, id, recurrrefid FROM c) "
       "SELECT count(*) AS Result1 FROM c}",
       "ran longer than a query may run"},
  };
  std::size_t kept = 0;
  for (const auto& fault : faults) {
    for (const Kind& kind : EveryKind()) {
      if (std::string_view(kind.name) == "test mail") continue;  // its page shows the fault instead
      SCOPED_TRACE(std::string(kind.name) + ", " + fault.name);
      const PageRun run = RunKind(kind.prepare(*this, fault.section));
      ASSERT_FALSE(run.failed()) << run.error;
      const std::vector<std::string> reasons = KeptReasons();
      ASSERT_EQ(reasons.size(), kept + 1) << "the mail was not kept";
      kept = reasons.size();
      const bool named = std::any_of(reasons.begin(), reasons.end(), [&](const std::string& reason) {
        return reason.find(fault.reason) != std::string::npos;
      });
      EXPECT_TRUE(named) << reasons.back();
    }
  }
  EXPECT_TRUE(sink_.Messages().empty());
  const pelko::mail::KeptMailsNotice notice = pelko::mail::KeptMails();
  EXPECT_GE(notice.count, static_cast<int>(kept));
  EXPECT_EQ(notice.of_kind[static_cast<std::size_t>(platform::mail::KeptKind::kTemplateFault)], static_cast<int>(kept));
  ASSERT_FALSE(notice.forms.empty());
  EXPECT_EQ(notice.forms.front().link.rfind("mail_config.asp?menuitem=", 0), 0u) << notice.forms.front().link;
}

// A notice handed over is sent when it is done later on a thread without the page, with the
// section's rows and what the page read (an update's change list); one the server stops before
// stays in the queue folder's notices/ and is sent, once, when the next start takes it up. A
// deletion's notice and the other mails go out from their page. The answer of a page whose notice
// is handed over waits for it: it goes once the notice is composed and its mail queued, before the
// mail is sent (by the queue worker, not on the club's worker, whose next notice waits for no relay).
TEST_F(TemplateTurns, ANoticeHandedOverIsSentLaterOrAfterTheNextStartWhenTheServerStopsFirst) {
  const struct {
    const char* kind;
    bool handed_over;
    const char* body_has;
  } rows[] = {
      {"insert", true, "Body Glider day"},
      {"update", true, "Color: #1 -> #2"},
      {"delete", false, "Body Glider day"},
      {"series deletion", false, ""},
      {"promotion", false, ""},
      {"test mail", false, ""},
  };
  std::size_t sent = 0;
  for (const bool stops_first : {false, true}) {
    for (const auto& row : rows) {
      if (stops_first && !row.handed_over) continue;
      SCOPED_TRACE(std::string(row.kind) + (stops_first ? ", the server stops first" : ""));
      const Kind* kind = nullptr;
      const std::vector<Kind> kinds = EveryKind();
      for (const Kind& each : kinds)
        if (std::string_view(each.name) == row.kind) kind = &each;
      ASSERT_NE(kind, nullptr);
      HandingOver gate;
      // The page's answer, as the host holds it: it waits for the notice handed over until the
      // notice is composed (or, when the server stops first, until its work ends).
      std::shared_ptr<platform::AnswerHold> answer;
      std::atomic<bool> answered{false};
      std::atomic<bool> composed{false};
      std::atomic<bool> queued{false};
      const PageRun run = [&] {
        platform::AnswerHolds holds;
        PageRun ran = RunKind(kind->prepare(*this, kind->section));
        answer = holds.Take();
        return ran;
      }();
      ASSERT_FALSE(run.failed()) << run.error;
      ASSERT_EQ(gate.taken.size(), row.handed_over ? 1u : 0u);
      ASSERT_EQ(answer != nullptr, row.handed_over) << "the answer's hold";
      if (row.handed_over) {
        EXPECT_EQ(sink_.Messages().size(), sent) << "a notice handed over went out from its page";
        EXPECT_EQ(HeldNotices(), 1u) << "the notice was not held before the page answered";
        ASSERT_TRUE(answer->WhenFree([&] {
          answered = true;
          composed = sink_.Messages().size() == sent;  // the mail sent after the answer
          queued = platform::mail::MailQueueFolder(settings_.queue_dir, settings_.secret_key).List().size() == 1;
        })) << "the page's answer did not wait for its notice";
        std::thread([&] {
          gate.taken.front()(!stops_first, gate.answers.front());
          gate.answers.front().LetGo();  // as the club's worker does after the work
        }).join();
        EXPECT_TRUE(answered) << "the answer stayed held";
        EXPECT_TRUE(composed) << "the answer waited for the mail to be sent, not only composed";
        EXPECT_EQ(queued, !stops_first) << "the answer went before the notice's mail was queued";
      }
      if (stops_first) {
        EXPECT_EQ(HeldNotices(), 1u) << "the notice did not stay for the next start";
        EXPECT_TRUE(KeptReasons().empty());
        EXPECT_EQ(sink_.Messages().size(), sent);
        // The next start: taken up and finished on the club's worker; then nothing is left.
        std::vector<platform::LaterClubWork> taken_up = pelko::mail::TakeUpHeldNotices();
        ASSERT_EQ(taken_up.size(), 1u);
        std::thread([&] {
          platform::HeldAnswer none;
          taken_up.front()(true, none);
        }).join();
        EXPECT_TRUE(pelko::mail::TakeUpHeldNotices().empty()) << "a finished notice would be sent again";
      }
      EXPECT_EQ(HeldNotices(), 0u);
      EXPECT_EQ(SendQueued().delivered, row.handed_over ? 1 : 0) << "a notice handed over is not queued";
      ASSERT_TRUE(sink_.WaitForMessages(++sent)) << run.output;
      const testing_support::ReceivedMail mail = sink_.Messages().back();
      EXPECT_NE(mail.subject.find("Notice Glider day"), std::string::npos) << mail.subject;
      EXPECT_NE(mail.body.find(row.body_has), std::string::npos) << mail.body;
    }
  }
  EXPECT_EQ(sink_.Messages().size(), sent);
}

// Every kind of booking notice names its own booking (%reservation_id) and tells the time of its
// change (%time, Now() in a section), whenever it is composed: a booking added's and changed's
// handed over and the server stopped before they are composed, then the member's later booking
// stored and the clock gone on before the next start composes them; a deletion's, a series
// deletion's and a promotion's composed by their page.
TEST_F(TemplateTurns, EveryKindOfBookingNoticeTellsItsOwnBookingWheneverItIsComposed) {
  const vb::DateTime changed{vb::DateSerial(2030, 5, 1).serial + vb::TimeSerial(10, 15, 0).serial};
  const vb::DateTime restarted{vb::DateSerial(2030, 5, 1).serial + vb::TimeSerial(11, 40, 0).serial};
  const std::string own = "{SELECT Reservation_Name AS Result1 FROM Reservations WHERE ID = %reservation_id}";
  const std::string at = " at %time, {SELECT Now() AS Result1 FROM Reservations WHERE ID = %reservation_id}";
  const struct {
    const char* kind;
    bool handed_over;
  } rows[] = {{"booking added", true},
              {"booking changed", true},
              {"booking deleted", false},
              {"series deletion", false},
              {"promotion", false}};
  const std::vector<Kind> kinds = EveryKind();
  std::size_t sent = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const Kind& each) { return each.name == std::string_view(row.kind); });
    ASSERT_NE(kind, kinds.end());
    site_.Execute("DELETE FROM Reservations WHERE ID > 40");
    vb::FixedClock clock(changed);
    const vb::ScopedClockOverride fixed(clock);
    HandingOver gate;
    PageRequest request = kind->prepare(*this, own + at);
    const PageRun run = [&] {
      platform::AnswerHolds holds;
      return RunKind(request);
    }();
    ASSERT_FALSE(run.failed()) << run.error;
    ASSERT_EQ(gate.taken.size(), row.handed_over ? 1u : 0u);
    if (row.handed_over) {
      std::thread([&] { gate.taken.front()(false, gate.answers.front()); }).join();  // the server stops first
      gate.answers.front().LetGo();
      // The member books again, later, before the next start.
      clock.Set(restarted);
      site_.Execute(
          "INSERT INTO Reservations (ID, Login_Id, Reservation_Name, Sign, Date_Start, Date_End, RecurrRefId) VALUES "
          "(41, 'member', 'Later day', 'D-1', '2030-05-16 10:00:00', '2030-05-16 12:00:00', 41)");
      pelko::mail::FinishHeldNotices();
      EXPECT_EQ(HeldNotices(), 0u);
      EXPECT_EQ(SendQueued().delivered, 1);
    }
    ASSERT_TRUE(sink_.WaitForMessages(++sent)) << run.output;
    const testing_support::ReceivedMail mail = sink_.Messages().back();
    EXPECT_NE(mail.subject.find("Notice Glider day at 10:15:00"), std::string::npos) << mail.subject;
    EXPECT_NE(mail.body.find("Body Glider day at 10:15:00, "), std::string::npos) << mail.body;
    EXPECT_EQ(mail.body.find("11:40"), std::string::npos) << "composed at the time of the restart: " << mail.body;
    EXPECT_NE(mail.body.find("10:15"), mail.body.rfind("10:15")) << "Now() is not the change's time: " << mail.body;
  }
}

// A notice's text without the field `name` (a record of "<name> <type> <length>\n<value>\n").
std::string WithoutField(std::string text, std::string_view name) {
  const std::size_t at = text.find("\n" + std::string(name) + " ");
  if (at == std::string::npos) return text;
  const std::size_t head_end = text.find('\n', at + 1);
  const std::size_t space = text.rfind(' ', head_end);
  const std::size_t length = std::stoul(text.substr(space + 1, head_end - space - 1));
  text.erase(at + 1, head_end + length + 1 - at);
  return text;
}

// A notice that the last build held (its text without the booking it names and the time it was
// made) is still read and sent, once, after the upgrade.
TEST_F(TemplateTurns, ANoticeHeldByTheLastBuildIsSentAfterTheUpgrade) {
  const std::vector<Kind> kinds = EveryKind();
  HandingOver gate;
  const PageRun run = [&] {
    platform::AnswerHolds holds;
    return RunKind(kinds.front().prepare(*this, kinds.front().section));
  }();
  ASSERT_FALSE(run.failed()) << run.error;
  ASSERT_EQ(gate.taken.size(), 1u);
  std::thread([&] { gate.taken.front()(false, gate.answers.front()); }).join();  // the server stops first
  gate.answers.front().LetGo();
  const std::vector<std::filesystem::path> held =
      platform::mail::MailQueueFolder(settings_.queue_dir, settings_.secret_key).HeldNotices();
  ASSERT_EQ(held.size(), 1u);
  std::string text;
  {
    std::ifstream in(held.front(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string earlier = WithoutField(WithoutField(text, "Reservation-Id"), "Made");
  ASSERT_LT(earlier.size(), text.size());
  ASSERT_EQ(earlier.find("Made"), std::string::npos);
  ASSERT_EQ(earlier.find("Reservation-Id"), std::string::npos);
  std::ofstream(held.front(), std::ios::binary | std::ios::trunc) << earlier;
  pelko::mail::FinishHeldNotices();
  EXPECT_EQ(HeldNotices(), 0u);
  EXPECT_EQ(SendQueued().delivered, 1);
  ASSERT_TRUE(sink_.WaitForMessages(1));
  EXPECT_NE(sink_.Messages().front().subject.find("Notice Glider day"), std::string::npos)
      << sink_.Messages().front().subject;
  pelko::mail::FinishHeldNotices();
  EXPECT_EQ(SendQueued().delivered, 0) << "a finished notice was sent again";
}

// A held notice that cannot be read (cut short, not of this system) is set aside, not taken up
// again at every start, and the mails it holds are not guessed at.
TEST_F(TemplateTurns, AHeldNoticeThatCannotBeReadIsSetAside) {
  const platform::mail::MailQueueFolder folder(settings_.queue_dir, settings_.secret_key);
  const std::filesystem::path cut = folder.HoldNotice("X-Notice-Format: 1\nDatabase S 40\nDBQ=");
  const std::filesystem::path alien = folder.HoldNotice("Subject: not a notice\n\n");
  EXPECT_TRUE(pelko::mail::TakeUpHeldNotices().empty());
  EXPECT_EQ(HeldNotices(), 0u);
  for (const std::filesystem::path& file : {cut, alien}) {
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable")) << file;
  }
  EXPECT_TRUE(pelko::mail::TakeUpHeldNotices().empty());
}

}  // namespace
}  // namespace mail_test
