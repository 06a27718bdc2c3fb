// tests/mail/mail_fixture.h: a fixture site wired to a loopback SMTP sink, and a probe page that runs notification points.
//
// The site's settings choose a mail component; its users are the actor "member" (member@club.test),
// "anna" and "bert" (who asked to hear of events) and the administrator-group member "boss".
// Menu item 3 (event_add_reply) and 4 (event_delete_reply, event_edit_reply, event_view) get host
// rows and trigger letters per test. The mail values of the installation point at the sink, a
// queue folder in a temp folder and a fresh key; SendQueued sends what waits in that folder, as the
// server's queue worker does. Shared by the mail subsystem's tests.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/installation.h"
#include "frame/page.h"
#include "frame/page_rows.h"
#include "mail/notification_point.h"
#include "platform/crypto/crypto.h"
#include "platform/threads/gated_work.h"
#include "platform/value/no_copy.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/smtp_sink.h"

namespace mail_test {

using namespace testing_support::page_test;

// Runs one notification point chosen by the request value "point": insert, delete, series,
// update (change list from the request value "change"), view; "twice" runs the insert point two
// times; booked, rebooked and unbooked are a booking's insert, update and delete (the booking "id").
class cmail_probe : public pelko::Page {
 public:
  void Execcmail_probe() {
    frame_.LoginGuard();
    frame_.DbConnect();
    frame_.SkinSelect();
    const std::string point = Request()("point").ToText();
    const std::string id = Request()("id").ToText();
    if (point == "insert" || point == "twice") notifier_.InsertPoint(pelko::mail::kAboutEvents);
    if (point == "twice") notifier_.InsertPoint(pelko::mail::kAboutEvents);
    if (point == "delete") notifier_.DeletePoint(pelko::mail::kAboutEvents, id);
    if (point == "series") notifier_.DeletePoint(pelko::mail::kAboutReservations, id, true);
    if (point == "update") {
      const std::string change = Request()("change").ToText();
      notifier_.UpdatePoint(pelko::mail::kAboutEvents, [&] { return change; });
    }
    // A booking's points, the booking named by "id" (its %reservation_id).
    if (point == "booked")
      notifier_.InsertPoint(pelko::mail::kAboutReservations, pelko::mail::Ending::kInsideCondition, id);
    if (point == "rebooked") {
      const std::string change = Request()("change").ToText();
      notifier_.UpdatePoint(
          pelko::mail::kAboutReservations, [&] { return change; }, id);
    }
    if (point == "unbooked") notifier_.DeletePoint(pelko::mail::kAboutReservations, id);
    if (point == "view") notifier_.PageViewMailOnce();
    frame_.DbClose();
  }

 private:
  pelko::Frame frame_;
  pelko::mail::Notifier notifier_{frame_};
};

// The club's gate with no free turn: the thread's listener takes every notice handed over, to be
// done by the test afterwards; the club's runs are granted.
class HandingOver : public platform::GatedWorkListener, private platform::NoCopy {
 public:
  HandingOver() { platform::SetGatedWorkListener(this); }
  ~HandingOver() { platform::SetGatedWorkListener(nullptr); }
  platform::GateAnswer BeginGatedWork(const platform::GateRequest&) override { return platform::GateAnswer::kGranted; }
  void EndGatedWork(std::string_view) override {}
  bool WouldTakeClubWork(std::string_view) override { return true; }
  bool HandOverClubWork(platform::LaterClubWork& work, platform::HeldAnswer& answer, std::string_view) override {
    taken.push_back(std::move(work));
    answers.push_back(std::move(answer));
    return true;
  }
  std::vector<platform::LaterClubWork> taken;
  std::vector<platform::HeldAnswer> answers;  // each work's hold on its page's answer
};

inline const pelko::PageRegistry& ProbeRegistry() {
  static const pelko::PageEntry pages[] = {PELKO_PAGE(mail_probe, {})};
  static const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(pages)};
  return registry;
}

class MailSite : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = platform::NewSecretKey();
    platform::mail::MailSettings settings;
    settings.local_relay_host = "127.0.0.1";
    settings.local_relay_port = sink_.Port();
    settings.queue_dir = queue_.Path() / "queue";
    settings.secret_key = key_;
    settings.timeout = std::chrono::milliseconds(3000);
    pelko::UseInstallation({.mail = settings});
    settings_ = settings;

    SetComponent("MS CDONTS");
    testing_support::SetGroupRights(site_, "Member", {{3, "VI"}});
    AddUser("member", "Member", "member@club.test", "", "", "4");
    AddUser("anna", "Member", "Anna@Club.test", "", "4", "");
    AddUser("bert", "Member", "0791234567", "bert@club.test", "2,4", "");
    AddUser("boss", "Administrator", "boss@club.test", "", "2", "4");
    site_.Execute("UPDATE Mail_Configuration SET Subject = '', Body = ''");  // the initial templates aside
    SetTriggers(3, "I");
    SetStandardHostRow();
    // The colours the tests' event posts choose, as the colour value list offers them.
    for (const char* colour : {"#FF0000", "#00FF00", "#123456"}) {
      site_.Execute("INSERT INTO DropDownValues (COLOR) VALUES (?)", std::string("@:@option value=\"") + colour +
                                                                         "\"\xC2\xAC:\xC2\xAC" + colour +
                                                                         "@:@/option\xC2\xAC:\xC2\xAC");
    }
  }

  // Host row 1 of menu item 3 as the tests start with it.
  void SetStandardHostRow() {
    SetHost(3, 1, "to1@club.test, member@club.test", "", "", "Event %typeofchange(seen,added,changed,removed)",
            "New event:{SELECT Event || ' (' || Color || ')' AS Result1 FROM Events ORDER BY ID DESC LIMIT 1}.");
  }

  void SetComponent(const std::string& component) {
    testing_support::Settings().Set("MailComponent", component).WriteTo(site_);
  }
  void SetTriggers(int item, const std::string& letters) {
    site_.Execute("UPDATE Mail_Settings SET Menuitem" + std::to_string(item) + " = ?", letters);
  }
  void AddUser(const std::string& login, const std::string& group, const std::string& email_1,
               const std::string& email_2, const std::string& inform_me, const std::string& inform_others) {
    testing_support::AddUser(site_, {.login_id = login,
                                     .group = group,
                                     .email_1 = email_1,
                                     .email_2 = email_2,
                                     .inform_me_about = inform_me,
                                     .inform_others_about = inform_others});
  }
  // Fills host row `host` of menu item `item` (the other columns as the initial database has them).
  void SetHost(int item, int host, const std::string& to, const std::string& cc, const std::string& bcc,
               const std::string& subject, const std::string& body, bool no_mail_to_actor = true,
               bool fallback = false) {
    site_.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', ReplyTo = 'office@club.test', AddTo = ?, "
        "CCTo = ?, BccTo = ?, Subject = ?, Body = ?, NoMailToActor = ?, ApplyIfPrimaryHostDown = ?, "
        "SMTPHost = '127.0.0.1', SMTPPort = ? WHERE MenuItemNumber = ? AND SMTPHostNumber = ?",
        to, cc, bcc, subject, body, no_mail_to_actor, fallback, std::to_string(sink_.Port()), item, host);
  }

  // A signed-in member posting to a page of menu item 3 (or the script given).
  PageRequest Probe(const std::string& point, const std::string& script = "/event_add_reply.asp") {
    PageRequest request = PageRequest::SignedIn("mail_probe", member_);
    request.script_name = script;
    request.query = {{"point", point}};
    request.session.emplace_back("UserName", vb::Variant(member_name_));
    return request;
  }
  PageRun Run(const PageRequest& request) { return RunPage(site_, request, ProbeRegistry()); }

  // One pass of the queue worker over the queue folder, as the server's sends what waits there:
  // the mails that the club's worker queued go out to the sink.
  platform::mail::QueuePassResult SendQueued() const {
    return testing_support::SendQueuedMails(settings_.queue_dir, settings_.secret_key, settings_.local_relay_port);
  }

  // The acting member's login id and name (the session's UserName) in the probe's requests.
  std::string member_ = "member";
  std::string member_name_ = "Doe, Jane";
  testing_support::SmtpSink sink_;
  testing_support::TempDir queue_{"notify-queue"};
  FixtureSite site_;
  std::string key_;
  platform::mail::MailSettings settings_;
};

}  // namespace mail_test
