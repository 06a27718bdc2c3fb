// tests/server/admin_password_test.cpp: `pelko admin-password` and the init switch, run as the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/config/installation_settings.h"
#include "platform/crypto/crypto.h"
#include "support/pelko_command.h"
#include "support/smtp_sink.h"

namespace {

using testing_support::RunPelko;

// Runs the command-line program as a separate process and judges it by exit code, printed text and
// the hash left in the configuration file. SetUp runs init first, since the password command needs
// a configuration to change. Refusals must end with code 2 and leave the stored hash as it was.
class AdminPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(temp_.Path() / "site");
    const auto init = RunPelko("init --site '" + (temp_.Path() / "site").string() + "' --config '" + Config() + "'");
    ASSERT_EQ(init.exit_code, 0) << init.output;
  }
  std::string Config() const { return (temp_.Path() / "pelko.conf").string(); }
  // Loads the file afresh on each call, so a change made by the child process is seen.
  std::string StoredHash() const { return platform::LoadInstallationSettings(Config()).admin_password_hash; }

  testing_support::TempDir temp_{"admin_password"};
};

TEST_F(AdminPassword, StoresTheTrimmedPasswordAsTheSignInReadsIt) {
  // The password goes in as the second argument, the program's input, and not on the command line.
  const auto run = RunPelko("admin-password --config '" + Config() + "'", "  Open Sesame 42  \n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("Open Sesame"), std::string::npos) << "the password is never echoed";
  EXPECT_TRUE(platform::VerifyPassword(StoredHash(), "Open Sesame 42"));
}

TEST_F(AdminPassword, RefusesBlankAndShortPasswordsAndKeepsTheOldOne) {
  const std::string before = StoredHash();
  // The minimum of 12 counts after trimming: "short pw 11" has 11 characters, and "  eleven ch  "
  // has 13 as typed but 9 once trimmed.
  for (const std::string input : {"\n", "            \n", "short pw 11\n", "  eleven ch  \n"}) {
    const auto run = RunPelko("admin-password --config '" + Config() + "'", input);
    EXPECT_EQ(run.exit_code, 2) << "input \"" << input << "\": " << run.output;
    EXPECT_NE(run.output.find("at least 12 characters"), std::string::npos) << run.output;
    EXPECT_EQ(StoredHash(), before);
  }
}

TEST_F(AdminPassword, RefusesCommonPasswordsInAnyLetterCaseAndKeepsTheOldOne) {
  const std::string before = StoredHash();
  // Each of these is long enough, so only the check for common passwords can refuse it.
  for (const std::string input : {"password1234\n", "123456789012\n", "QwertyUiop123\n", "aaaaaaaaaaaa\n"}) {
    const auto run = RunPelko("admin-password --config '" + Config() + "'", input);
    EXPECT_EQ(run.exit_code, 2) << "input \"" << input << "\": " << run.output;
    EXPECT_NE(run.output.find("commonly used"), std::string::npos) << run.output;
    EXPECT_EQ(StoredHash(), before);
  }
}

TEST_F(AdminPassword, InitForceTakesAYesOrNoValue) {
  const std::string arguments = "init --site '" + (temp_.Path() / "site").string() + "' --config '" + Config() + "'";
  // SetUp has already created the database, so this second init succeeds only because it is
  // forced.
  EXPECT_EQ(RunPelko(arguments + " --force=yes").exit_code, 0);
  EXPECT_EQ(RunPelko(arguments + " --force=no").exit_code, 2) << "an existing database is kept: an error, code 2";
  const auto bad = RunPelko(arguments + " --force=maybe");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.output.find("yes or no"), std::string::npos) << bad.output;
}

}  // namespace
