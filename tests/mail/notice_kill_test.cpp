// tests/mail/notice_kill_test.cpp: a booking's held notice over a kill at each of its steps.
//
// A member books on reservation_add_reply.asp, or changes a booking's note on
// reservation_edit_reply.asp, while the club's gate has no free turn, so that the booking's notice (two host rows, with a query section) is held in the queue folder's notices/
// for the club's worker. A child process runs the page and the worker and is killed (SIGKILL) at
// one exact step of the notice (held before the commit, committed, a host row's mail queued before
// the file records it, every mail queued before the file goes), or not at all; then the next start
// composes what was left (as `serve` does before it serves a page) and the queue worker sends. Each
// booking stored has exactly one mail for each host row, and a booking that was never stored none.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mail/held_notice.h"
#include "mail/notify_sender.h"
#include "mail_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/mail/mail_queue.h"
#include "platform/threads/gated_work.h"

namespace mail_test {
namespace {

using pelko::mail::NoticeStep;

std::atomic<int> kill_at{-1};  // the step at which the child ends itself (-1: none)

void KillAtStep(NoticeStep step) {
  if (static_cast<int>(step) == kill_at.load()) ::kill(::getpid(), SIGKILL);
}

class NoticeKill : public MailSite {
 protected:
  void SetUp() override {
    MailSite::SetUp();
    testing_support::SetGroupRights(site_, "Member", {{1, "VI"}, {2, "VI"}, {3, "VI"}});
    testing_support::Settings().Set("Restrict_Reservation", 0).Set("English_Date_Format", 0).WriteTo(site_);
    site_.Execute("INSERT INTO Aircrafts (Sign, Type, Login_Id) VALUES ('D-EABC', 'C172', 'boss')");
    site_.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('Flight', '#00FF00', 'boss')");
    SetTriggers(1, "I");
    SetTriggers(2, "U");
    const std::string subject = "Booking {SELECT Notes AS Result1 FROM Reservations WHERE ID = %reservation_id}";
    for (const int item : {1, 2}) {
      SetHost(item, 1, "one@club.test", "", "", subject, "Own %reservation_id");
      SetHost(item, 2, "two@club.test", "", "", subject, "Own %reservation_id");
    }
  }

  // The member's booking of D-EABC on `day` April 2030 with `note`, as the booking form posts it:
  // a new one, or (`edited`) the member's booking of that day, stored without a note before.
  PageRequest Booking(int day, const std::string& note, bool edited) {
    const std::string page = edited ? "reservation_edit_reply" : "reservation_add_reply";
    PageRequest request = PageRequest::SignedIn(page, member_);
    request.script_name = "/" + page + ".asp";
    request.headers = {{"Referer", "http://club.test/reservation_add.asp"}};
    if (edited) {
      const std::string start = "2030-04-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
      site_.Execute(
          "INSERT INTO Reservations (Login_Id, Reservation_Name, Notes, Event, Sign, Date_Start, Date_End, QTimer, "
          "QueueNr, QueueRefId) VALUES (?, 'Doe, Jane', '', 'Flight', 'D-EABC', ?, ?, 1, 1, 0)",
          member_, start + " 10:00:00", start + " 12:00:00");
      db::Connection connection = site_.Connect();
      const std::string id = connection.Execute("SELECT max(ID) FROM Reservations").Field(0).ToText();
      request.headers = {{"Referer", "http://club.test/reservation_edit.asp?ID=" + id}};
      request.form.emplace_back("ID", id);
    }
    for (const auto& [name, value] :
         testing_support::BookingFormFields("Doe, Jane", day, 4, 2030, "D-EABC; C172", note)) {
      request.form.emplace_back(name, value);
    }
    return request;
  }

  // Runs the booking's page and then the club's worker on its notice in a child process, killed
  // at `step` (none: both run to their end). Gives the child's wait status.
  int BookInChild(const PageRequest& request, std::optional<NoticeStep> step) {
    db::CloseIdleHandles(site_.DatabaseFile());
    const pid_t child = ::fork();
    if (child == 0) {
      kill_at = step ? static_cast<int>(*step) : -1;
      pelko::mail::SetNoticeStepHook(&KillAtStep);
      HandingOver gate;
      const bool failed = [&] {
        platform::AnswerHolds holds;
        return RunPage(site_, request).failed();
      }();
      if (failed || gate.taken.size() != 1) ::_exit(3);
      std::thread([&] {
        gate.taken.front()(true, gate.answers.front());
        gate.answers.front().LetGo();
      }).join();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  long long Bookings(const std::string& note) const {
    db::Connection connection = site_.Connect();
    db::Recordset count = connection.Execute("SELECT count(*) FROM Reservations WHERE Notes = ?", note);
    return static_cast<long long>(vb::CDbl(count.Field(0)));
  }
};

TEST_F(NoticeKill, EveryBookingStoredHasOneMailPerHostRowWhereverAKillFalls) {
  const struct {
    const char* name;
    std::optional<NoticeStep> step;
    bool stored;
  } rows[] = {
      {"no kill", std::nullopt, true},
      {"held before the commit", NoticeStep::kHeld, false},
      {"committed, before the hand-over", NoticeStep::kCommitted, true},
      {"a host row's mail queued, before the file records it", NoticeStep::kRowQueued, true},
      {"every mail queued, before the file goes", NoticeStep::kAllQueued, true},
  };
  int day = 2;
  std::size_t sent = 0;
  for (const bool edited : {false, true}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(edited ? "a booking changed, " : "a booking added, ") + row.name);
      const std::string note = "note-" + std::to_string(++day);
      const int status = BookInChild(Booking(day, note, edited), row.step);
      if (row.step) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed: " << status;
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      // The next start, then the queue worker.
      pelko::mail::FinishHeldNotices();
      EXPECT_TRUE(platform::mail::MailQueueFolder(settings_.queue_dir, settings_.secret_key).HeldNotices().empty());
      SendQueued();
      EXPECT_EQ(Bookings(note), row.stored ? 1 : 0);
      for (const char* to : {"one@club.test", "two@club.test"}) {
        int mails = 0;
        for (const testing_support::ReceivedMail& mail : sink_.Messages()) {
          mails += mail.subject == "Booking " + note && mail.to == to;
        }
        EXPECT_EQ(mails, row.stored ? 1 : 0) << to;
      }
      sent += row.stored ? 2 : 0;
      EXPECT_EQ(sink_.Messages().size(), sent) << "a mail of no booking stored, or of another";
    }
  }
}

}  // namespace
}  // namespace mail_test
