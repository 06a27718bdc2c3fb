// tests/session/hosted_folder_upkeep_test.cpp: the hosted-installation list upkeep on a fixture
// parent folder: the own line stamped, stale lines marked at 93 and 124 days with one notice each
// (received by a loopback SMTP server), the list age, the locks, and lists left alone.
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/crypto/crypto.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "session/hosted_folder_upkeep.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;

// Runs the upkeep on a real list file in a temporary parent folder and compares the whole text
// afterwards. Each test writes a list with dates counted back from today, sets the file's last
// access to choose between a first and a later sign-in of the day, then calls the upkeep for
// clubA. Notices go to a local SMTP sink, whose port and login SetUp copies into the settings.
// Expected texts use the same date helper as the input, so they hold on any day.
std::string Day(int days_ago) { return vb::FormatShortDate(vb::DateAdd("d", -days_ago, vb::Date())); }

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets a file's last-access date `days` days back (the list's age).
void AgeFile(const fs::path& file, int days) {
  struct timespec times[2];
  times[0].tv_sec = ::time(nullptr) - days * 86400L;
  times[0].tv_nsec = 0;
  times[1].tv_sec = 0;
  // Leaves the modification time alone; only the access time is to change.
  times[1].tv_nsec = UTIME_OMIT;
  // A fatal assertion in a helper leaves only the helper, so the calling test still runs on after
  // a failure here.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Lays out a parent folder with the installation folder clubA, the list and the two notice texts
// side by side. The texts carry <NAME>, <name> and <Name> to show that the placeholder is found in
// any letter case.
class HostedList : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = parent_.Path() / "clubA";
    fs::create_directories(folder_);
    key_ = platform::NewSecretKey();
    settings_.notice_smtp_host = "127.0.0.1";
    settings_.notice_smtp_port = sink_.Port();
    settings_.notice_smtp_user = "notices";
    // Protected with the same key that goes into the settings below, since the upkeep has to
    // recover the password to sign in to the sink.
    settings_.notice_smtp_password = platform::ProtectSecret("s3cret", key_);
    settings_.secret_key = key_;
    settings_.notice_sender = "host@club.example";
    settings_.notice_sender_name = "Hosting";
    settings_.notice_recipient = "admin@club.example";
    settings_.notice_subject_prefix = "Installation ";
    std::ofstream(parent_.Path() / "request_delete_mailbody.txt")
        << "  Dear <NAME> team,\r\n\r\nnobody signed in to <name> for 3 months.\r\n";
    std::ofstream(parent_.Path() / "marked_for_deletion_mailbody.txt") << "<Name> will be deleted.\r\n";
  }
  void WriteList(const std::string& text, int age_days) {
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // access time is set. Binary mode keeps the CRLF line ends as written.
    std::ofstream(List(), std::ios::binary) << text;
    AgeFile(List(), age_days);
  }
  fs::path List() const { return parent_.Path() / "folders.txt"; }
  void Upkeep() { pelko::UpkeepHostedList(folder_.string(), settings_); }

  testing_support::TempDir parent_{"hosted"};
  fs::path folder_;
  std::string key_;
  platform::InstallationSettings settings_;
  testing_support::SmtpSink sink_{testing_support::SmtpSink::Options{"notices", "s3cret"}};
};

TEST_F(HostedList, OwnLineStampedStaleLinesMarkedOnTheFirstSignInOfADay) {
  // One line per case. The own line is 400 days old and already marked; clubAB only begins with
  // the own name; 92 days is one short of the first limit; 93 and 124 hit the limits exactly. A
  // date 100 days ahead, a blank line, a short line and a line without a date follow. The last
  // access one day back makes this the first sign-in of the day.
  WriteList("1,x,clubA,y," + Day(400) +
                ",MARKED_FOR_DELETION\r\n"
                "2,x,clubAB,y," +
                Day(92) +
                ",IN_DUTY\r\n"
                "  3,x,y,clubC," +
                Day(93) +
                ",IN_DUTY  \r\n"
                "4,x,y,clubD," +
                Day(124) +
                ",REQUEST_DELETION\r\n"
                "\r\n"
                "5,x,y,clubE," +
                Day(-100) +
                ",IN_DUTY\r\n"
                "6,short line\r\n"
                "7,x,y,clubF,no date,IN_DUTY\r\n",
            1);
  Upkeep();
  EXPECT_EQ(Read(List()), "1,x,clubA,y," + Day(0) +
                              ",IN_DUTY\r\n"
                              "2,x,clubAB,y," +
                              Day(92) +
                              ",IN_DUTY\r\n"
                              "3,x,y,clubC," +
                              Day(93) +
                              ",REQUEST_DELETION\r\n"
                              "4,x,y,clubD," +
                              Day(124) +
                              ",MARKED_FOR_DELETION\r\n"
                              "\r\n"
                              "5,x,y,clubE," +
                              Day(-100) +
                              ",REQUEST_DELETION\r\n"
                              "6,short line\r\n"
                              "7,x,y,clubF,no date,IN_DUTY\r\n");
  EXPECT_FALSE(fs::exists(folder_ / "folders_mod.txt"));
  // Three lines changed state, clubC, clubD and clubE, so three notices are due.
  ASSERT_TRUE(sink_.WaitForMessages(3));
  const auto mails = sink_.Messages();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[0].subject, "Installation clubA");
  // As received, the leading blanks and the closing line end of the body file are gone.
  EXPECT_EQ(mails[0].body, "Dear clubA team,\n\nnobody signed in to clubA for 3 months.");
  EXPECT_EQ(mails[1].body, "clubA will be deleted.");
  EXPECT_EQ(mails[0].from, "Hosting <host@club.example>");
  EXPECT_EQ(mails[0].reply_to, "host@club.example");
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"admin@club.example"});
  // The sink logs each login with its outcome; "ok" at the end shows that the protected password
  // was recovered correctly.
  EXPECT_EQ(sink_.AuthLog().front().substr(sink_.AuthLog().front().size() - 2), "ok");
}

TEST_F(HostedList, SecondSignInOfTheDayChangesOnlyTheOwnLine) {
  // Age 0 means the list was already read today, so clubC stays IN_DUTY even at 200 days.
  WriteList("1,x,clubA,y," + Day(3) + ",REQUEST_DELETION\r\n2,x,y,clubC," + Day(200) + ",IN_DUTY\r\n", 0);
  Upkeep();
  EXPECT_EQ(Read(List()), "1,x,clubA,y," + Day(0) + ",IN_DUTY\r\n2,x,y,clubC," + Day(200) + ",IN_DUTY\r\n");
  // Gives a notice sent by mistake time to arrive; an immediate check could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(HostedList, NoListNoWorkAndNoLockFile) {
  Upkeep();
  EXPECT_FALSE(fs::exists(List()));
  EXPECT_FALSE(fs::exists(parent_.Path() / "folders.txt.lock"));
}

TEST_F(HostedList, MissingBodyFileMarksWithoutNotice) {
  fs::remove(parent_.Path() / "request_delete_mailbody.txt");
  // 100 days lies between the limits of 93 and 124, so the first marking is due.
  WriteList("3,x,y,clubC," + Day(100) + ",IN_DUTY\r\n", 2);
  Upkeep();
  EXPECT_EQ(Read(List()), "3,x,y,clubC," + Day(100) + ",REQUEST_DELETION\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(HostedList, ConcurrentUpkeepsOfOneListLoseNothing) {
  // Two installations of one parent sign in many times at once: every run sees a whole list.
  const fs::path other = parent_.Path() / "clubB";
  fs::create_directories(other);
  // Both dates are 5 days old, so stamping is the only change due and the expected text does not
  // depend on which thread runs first.
  WriteList("1,x,clubA,y," + Day(5) + ",IN_DUTY\r\n2,x,clubB,y," + Day(5) + ",IN_DUTY\r\n", 0);
  std::thread a([&] {
    // Runs without settings: the own line must be stamped even when no notice could be sent.
    for (int n = 0; n < 40; ++n) pelko::UpkeepHostedList(folder_.string(), std::nullopt);
  });
  std::thread b([&] {
    for (int n = 0; n < 40; ++n) pelko::UpkeepHostedList(other.string(), std::nullopt);
  });
  a.join();
  b.join();
  // A run that wrote back an outdated copy could leave one of the lines with its old date, or the
  // list cut short.
  EXPECT_EQ(Read(List()), "1,x,clubA,y," + Day(0) + ",IN_DUTY\r\n2,x,clubB,y," + Day(0) + ",IN_DUTY\r\n");
}

TEST(HostedListFolderName, LastPartTrimmed) {
  // Only outer blanks go; the one inside "club one" belongs to the name.
  EXPECT_EQ(pelko::InstallationFolderName("/srv/hosted/club one "), "club one");
  EXPECT_EQ(pelko::InstallationFolderName("club"), "club");
}

}  // namespace
