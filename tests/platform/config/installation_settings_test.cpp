// tests/platform/config/installation_settings_test.cpp: reading, writing and updating the
// installation's settings file, in a temporary folder.
#include "platform/config/installation_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder with a path for a settings file in it. Tests write the
// file with Put or through the settings functions, load it back, and compare values, raw text or
// the error message. Since file_ is only a path until something writes it, a test that skips this
// step works on a missing file.
class InstallationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the template has to be a writable string, and dir_
    // can be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "settings_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "pelko.conf";
  }
  void TearDown() override {
    // With an error_code remove_all reports a failure there instead of throwing, so cleanup can't
    // fail a test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read. Opening it truncates the file, so each call replaces the earlier content; binary
  // mode keeps \r\n as given.
  void Put(const std::string& content) { std::ofstream(file_, std::ios::binary) << content; }
  std::string Content() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Turns the outcome of a load into text. A file that loads gives "(no error)", which holds none
  // of the parts the tests look for, so wrongly accepted input fails there. Exceptions other than
  // SettingsError pass through and fail the test.
  std::string LoadError() {
    try {
      LoadInstallationSettings(file_);
    } catch (const SettingsError& error) {
      return error.what();
    }
    return "(no error)";
  }
  fs::path dir_;
  fs::path file_;
};

TEST_F(InstallationSettingsTest, WrittenDefaultsReadBackWithACommentEach) {
  InstallationSettings written;
  // Outer blanks here and quote characters in the next value would be lost if the writer didn't
  // protect them from the reader's trimming and unquoting.
  written.notice_subject_prefix = " [club] ";
  written.notice_sender_name = "\"Club\"";
  WriteInstallationSettings(written, file_);
  const InstallationSettings read = LoadInstallationSettings(file_);
  EXPECT_EQ(read.listen_address, "127.0.0.1");
  EXPECT_EQ(read.port, 8080);
  EXPECT_EQ(read.regional.date_order, "DMY");
  EXPECT_TRUE(read.regional.hours_24);
  EXPECT_EQ(read.http_fetch_timeout_seconds, 2);
  EXPECT_EQ(read.page_prefix_origins, "");  // no prefix or postfix is fetched
  EXPECT_EQ(read.page_prefix_interval_seconds, 300);
  EXPECT_EQ(read.query_time_limit_seconds, 5);
  EXPECT_EQ(read.mail_page_greeting_milliseconds, 1000);
  EXPECT_EQ(read.max_body_bytes, 10 * 1024 * 1024);
  EXPECT_EQ(read.session_absolute_minutes, 720);
  EXPECT_EQ(read.min_password_length, 8);
  EXPECT_EQ(read.notice_subject_prefix, " [club] ");
  EXPECT_EQ(read.notice_sender_name, "\"Club\"");
  EXPECT_EQ(read.source_file, file_);

  // Each setting line follows a comment line.
  std::istringstream lines(Content());
  // Starts empty, so a setting on the very first line would fail the check.
  std::string previous;
  std::string line;
  int settings = 0;
  while (std::getline(lines, line)) {
    // Blank lines aren't checked but still become previous, so a blank line between a comment and
    // its setting fails too.
    if (!line.empty() && line[0] != '#') {
      // Searching backwards from position 0 can match only at the start: the result is 0 for a
      // comment line, otherwise npos.
      EXPECT_EQ(previous.rfind("# ", 0), 0u) << line;
      ++settings;
    }
    previous = line;
  }
  // A lower bound leaves room for more settings, and keeps the loop from passing on a file without
  // any.
  EXPECT_GE(settings, 27);
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // the file holds secrets
}

TEST_F(InstallationSettingsTest, ReadsValuesCommentsAndQuotes) {
  // The first line has a byte order mark and the first two end in \r\n; port must still read as
  // 9090.
  Put("\xEF\xBB\xBF# settings\r\n"
      "port = 9090\r\n"
      "  listen_address=0.0.0.0  \n"
      "\n"
      "   # indented comment\n"
      "date_order = MDY\n"
      "hours_24 = No\n"
      "https = TRUE\n"
      "stop_drain_seconds = 0\n"
      "notice_subject_prefix = \"  [x] \"\n"
      "notice_sender_name = a # not a comment\n"
      "notice_smtp_user =\n"
      "secret_key = 00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF\n"
      "admin_password_hash = $argon2id$v=19$m=32768,t=3,p=1$c2FsdA$aGFzaA\n");
  const InstallationSettings s = LoadInstallationSettings(file_);
  EXPECT_EQ(s.port, 9090);
  EXPECT_EQ(s.listen_address, "0.0.0.0");
  EXPECT_EQ(s.regional.date_order, "MDY");
  EXPECT_FALSE(s.regional.hours_24);
  EXPECT_TRUE(s.https);
  EXPECT_EQ(s.stop_drain_seconds, 0);
  EXPECT_EQ(s.notice_subject_prefix, "  [x] ");
  EXPECT_EQ(s.notice_sender_name, "a # not a comment");
  EXPECT_EQ(s.notice_smtp_user, "");
  // The value itself contains "=", so only the first one on a line may separate key from value.
  EXPECT_EQ(s.admin_password_hash, "$argon2id$v=19$m=32768,t=3,p=1$c2FsdA$aGFzaA");
  EXPECT_EQ(s.site_dir, "site");  // absent keys keep their defaults
}

// One rejected file: every part of message_holds must occur in the error, and message_lacks,
// unless empty, must not.
struct BadFileRow {
  std::string content;
  std::vector<std::string> message_holds;
  std::string message_lacks;
};

TEST_F(InstallationSettingsTest, BadSettingsNameKeyLineAndFile) {
  const std::vector<BadFileRow> rows = {
      {"port = abc\n", {"\"port\"", "line 1", "pelko.conf", "abc"}, ""},
      {"# c\nport = 70000\n", {"\"port\"", "line 2", "0 to 65535"}, ""},
      {"port = 80x\n", {"\"port\"", "line 1"}, ""},
      {"port =\n", {"\"port\"", "line 1"}, ""},
      {"bogus = 1\n", {"Unknown setting \"bogus\"", "line 1", "pelko.conf"}, ""},
      {"date_order = XYZ\n", {"\"date_order\"", "DMY"}, ""},
      {"hours_24 = maybe\n", {"\"hours_24\"", "maybe"}, ""},
      {"decimal_separator = ;\n", {"\"decimal_separator\""}, ""},
      {"site_dir =\n", {"\"site_dir\"", "a value is needed"}, ""},
      {"http_fetch_timeout_seconds = 0\n", {"\"http_fetch_timeout_seconds\""}, ""},
      {"min_password_length = 0\n", {"\"min_password_length\"", "1 to 255"}, ""},
      {"query_time_limit_seconds = 0\n", {"\"query_time_limit_seconds\"", "line 1"}, ""},
      {"page_prefix_origins = https://club.example club.example\n", {"\"page_prefix_origins\"", "club.example"}, ""},
      {"page_prefix_origins = ftp://club.example\n", {"\"page_prefix_origins\"", "ftp://"}, ""},
      {"page_prefix_interval_seconds = 0\n", {"\"page_prefix_interval_seconds\""}, ""},
      {"mail_page_greeting_milliseconds = 50\n", {"\"mail_page_greeting_milliseconds\"", "100"}, ""},
      {"stop_drain_seconds = 601\n", {"\"stop_drain_seconds\"", "0 to 600"}, ""},
      {"stop_drain_seconds = -1\n", {"\"stop_drain_seconds\"", "0 to 600"}, ""},
      {"\n\njust text\n", {"Line 3", "pelko.conf", "key = value"}, ""},
      {"port = 1\nport = 2\n", {"\"port\"", "twice", "line 2"}, ""},
      {"secret_key = topsecretvalue\n", {"\"secret_key\"", "line 1"}, "topsecretvalue"},
      {"admin_password_hash = plainpassword\n", {"\"admin_password_hash\""}, "plainpassword"},
  };
  for (const BadFileRow& row : rows) {
    Put(row.content);
    const std::string message = LoadError();
    for (const std::string& part : row.message_holds) {
      EXPECT_NE(message.find(part), std::string::npos) << "file \"" << row.content << "\": " << message;
    }
    // Searching for an empty string finds it at 0, never npos, so rows without a forbidden text
    // must skip this check.
    if (!row.message_lacks.empty()) {
      EXPECT_EQ(message.find(row.message_lacks), std::string::npos) << message;
    }
  }
}

TEST_F(InstallationSettingsTest, MissingFileNamesIt) {
  const std::string message = LoadError();
  EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
  EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
}

TEST_F(InstallationSettingsTest, UpdateRewritesOneKeyAndKeepsTheRest) {
  Put("# my comment\nport = 9090\n\n# hash\nadmin_password_hash =\nsite_dir = /srv/site\n");
  ::chmod(file_.c_str(), 0640);
  UpdateInstallationSetting(file_, "admin_password_hash", "$argon2id$v=19$m=1,t=1,p=1$abc$def");
  // Comparing the whole text shows that comments, the blank line and the order survive, and that
  // the empty value was filled in place.
  EXPECT_EQ(Content(),
            "# my comment\nport = 9090\n\n# hash\nadmin_password_hash = $argon2id$v=19$m=1,t=1,p=1$abc$def\n"
            "site_dir = /srv/site\n");
  // This key isn't in the file yet, so the update has to add it; the load then shows that old and
  // new settings read back together.
  UpdateInstallationSetting(file_, "secret_key", std::string(64, 'a'));
  const InstallationSettings s = LoadInstallationSettings(file_);
  EXPECT_EQ(s.port, 9090);
  EXPECT_EQ(s.secret_key, std::string(64, 'a'));
  EXPECT_EQ(s.admin_password_hash, "$argon2id$v=19$m=1,t=1,p=1$abc$def");
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // 0640 differs from the 0600 of a newly written file, so this shows the update keeps the mode
  // the file had.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // No work file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(InstallationSettingsTest, UpdateRefusesWhatCouldNotBeReadBack) {
  Put("port = 9090\n");
  const std::string before = Content();
  EXPECT_THROW(UpdateInstallationSetting(file_, "bogus", "1"), SettingsError);
  EXPECT_THROW(UpdateInstallationSetting(file_, "port", "many"), SettingsError);
  // Written as it stands, the line break would turn one value into two lines, the second a
  // repeated port setting.
  EXPECT_THROW(UpdateInstallationSetting(file_, "notice_sender", "a\nport = 1"), SettingsError);
  // Checked after three refusals, so none of them may have touched the file.
  EXPECT_EQ(Content(), before);
  EXPECT_THROW(UpdateInstallationSetting(dir_ / "absent.conf", "port", "1"), SettingsError);
}

TEST_F(InstallationSettingsTest, RelativePathsAreTakenFromTheFilesFolder) {
  InstallationSettings s;
  // Nothing is loaded here: source_file alone supplies the folder for relative paths, while an
  // absolute path comes back unchanged.
  s.source_file = dir_ / "pelko.conf";
  EXPECT_EQ(ResolveSettingPath(s, "mailqueue"), dir_ / "mailqueue");
  EXPECT_EQ(ResolveSettingPath(s, "/var/mail"), fs::path("/var/mail"));
}

}  // namespace
}  // namespace platform
