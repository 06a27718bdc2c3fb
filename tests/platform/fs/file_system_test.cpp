// tests/platform/fs/file_system_test.cpp: file access in a temporary folder.
//
// Covers existence, size, dates (local time as serial dates), delete, move, folder listing,
// reading lines (CR LF and LF), appending with creation, CR LF line ends, and the error numbers
// with the path in the message.
#include "platform/fs/file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/value/runtime_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own. Put and Content go through the standard streams, so the
// tests set up and check files without relying on the functions under test.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X characters in place, so it needs a writable
    // string, and the pattern must end in them.
    std::string pattern = (fs::temp_directory_path() / "fs_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed clean-up there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path Put(const std::string& name, const std::string& content) {
    // Binary mode keeps CR LF and LF exactly as given. The temporary stream closes at the end of
    // this statement, so the bytes are written before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_ / name;
  }
  // Returns the raw bytes, line ends included. A missing file gives an empty string just as an
  // empty one does, so existence needs a check of its own.
  static std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

// Runs the action and passes only if it throws a vb::RuntimeError with this number and with
// path_text somewhere in its message. Returning normally adds a failure; an exception of another
// type is not caught here.
void ExpectError(int number, const std::string& path_text, const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "no error for " << path_text;
  } catch (const vb::RuntimeError& error) {
    EXPECT_EQ(error.Number(), number) << error.what();
    EXPECT_NE(std::string(error.what()).find(path_text), std::string::npos) << error.what();
  }
}

TEST_F(FileSystemTest, ExistsAndSize) {
  const fs::path file = Put("a.txt", "12345");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir_ / "missing.txt"));
  // A folder is not a file, and below, a file is not a folder: each check tests the kind as well
  // as the presence.
  EXPECT_FALSE(FileExists(dir_));
  EXPECT_TRUE(FolderExists(dir_));
  EXPECT_FALSE(FolderExists(file));
  EXPECT_EQ(FileSize(file), 5u);
  EXPECT_EQ(FileSize(Put("empty.txt", "")), 0u);
}

TEST_F(FileSystemTest, DatesAreLocalSerialDates) {
  const fs::path file = Put("dated.txt", "x");
  // 15 March 2024 10:30:00 local time = serial 45366 + 10.5 / 24.
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024.
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 15;
  local.tm_hour = 10;
  local.tm_min = 30;
  // A negative value lets mktime work out whether daylight saving time applies on that day.
  local.tm_isdst = -1;
  const std::time_t moment = std::mktime(&local);
  std::tm accessed_tm = local;
  accessed_tm.tm_mday = 1;
  accessed_tm.tm_hour = 0;
  accessed_tm.tm_min = 0;
  // The first mktime call filled this field in for 15 March; it is reset because 1 March may
  // differ.
  accessed_tm.tm_isdst = -1;
  const std::time_t accessed = std::mktime(&accessed_tm);
  // The access time comes first, then the modification time. They differ so that mixing up the two
  // functions would show.
  const utimbuf times{accessed, moment};
  ASSERT_EQ(::utime(file.c_str(), &times), 0);
  EXPECT_NEAR(FileDateLastModified(file).serial, 45366 + 10.5 / 24, 1e-9);
  // 1 March is 14 days before 15 March, and midnight has no fraction: 45366 - 14 = 45352.
  EXPECT_NEAR(FileDateLastAccessed(file).serial, 45352.0, 1e-9);
}

TEST_F(FileSystemTest, DeleteAndMove) {
  const fs::path file = Put("a.txt", "one");
  MoveFile(file, dir_ / "b.txt");
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(Content(dir_ / "b.txt"), "one");
  Put("c.txt", "other");
  // The refused move must leave both files as they were: c.txt is checked next, and ReplaceFile
  // then still needs b.txt.
  ExpectError(kErrFileAlreadyExists, "c.txt", [&] { MoveFile(dir_ / "b.txt", dir_ / "c.txt"); });
  EXPECT_EQ(Content(dir_ / "c.txt"), "other");
  ReplaceFile(dir_ / "b.txt", dir_ / "c.txt");
  EXPECT_EQ(Content(dir_ / "c.txt"), "one");
  DeleteFile(dir_ / "c.txt");
  EXPECT_FALSE(FileExists(dir_ / "c.txt"));
}

TEST_F(FileSystemTest, ErrorsNameThePath) {
  ExpectError(vb::kErrFileNotFound, "missing.txt", [&] { FileSize(dir_ / "missing.txt"); });
  ExpectError(vb::kErrFileNotFound, "missing.txt", [&] { DeleteFile(dir_ / "missing.txt"); });
  ExpectError(vb::kErrFileNotFound, "missing.txt", [&] { TextReader reader(dir_ / "missing.txt"); });
  ExpectError(vb::kErrFileNotFound, "missing.txt", [&] { MoveFile(dir_ / "missing.txt", dir_ / "x.txt"); });
  ExpectError(vb::kErrPathNotFound, "nofolder", [&] { TextWriter::OpenForAppending(dir_ / "nofolder" / "log.txt"); });
  ExpectError(vb::kErrPathNotFound, "nofolder", [&] { ListFolder(dir_ / "nofolder"); });
  ExpectError(vb::kErrPathNotFound, "nofolder", [&] { AppendText(dir_ / "nofolder" / "log.txt", "x"); });
  // The folder exists here and creation is switched off, so the error is file not found, not path
  // not found as for a missing folder.
  ExpectError(vb::kErrFileNotFound, "absent.txt", [&] { TextWriter::OpenForAppending(dir_ / "absent.txt", false); });
  ExpectError(kErrFileAlreadyExists, "there.txt", [&] {
    Put("there.txt", "");
    TextWriter::Create(dir_ / "there.txt", false);
  });
  if (::geteuid() != 0) {  // the owner of the process reads everything when it is root
    const fs::path locked = Put("locked.txt", "secret");
    fs::permissions(locked, fs::perms::none);
    ExpectError(vb::kErrPermissionDenied, "locked.txt", [&] { TextReader reader(locked); });
  }
}

TEST_F(FileSystemTest, ListFolderSortsFilesAndFolders) {
  Put("b.txt", "");
  Put("a.txt", "");
  fs::create_directory(dir_ / "sub");
  const FolderListing listing = ListFolder(dir_);
  // b.txt was made before a.txt, so this order does not come from the order of creation.
  EXPECT_EQ(listing.files, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(listing.folders, (std::vector<std::string>{"sub"}));
}

TEST_F(FileSystemTest, ReadLinesEndedByCrLfOrLf) {
  // The third line is empty, and the last has no line end but still counts as a line.
  const fs::path file = Put("lines.txt", "one\r\ntwo\n\r\nfour é\r\nlast");
  TextReader reader(file);
  std::vector<std::string> lines;
  while (!reader.AtEndOfStream()) lines.push_back(reader.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "four é", "last"}));
  ExpectError(kErrInputPastEndOfFile, "lines.txt", [&] { reader.ReadLine(); });
  reader.Close();
  EXPECT_TRUE(TextReader(Put("empty.txt", "")).AtEndOfStream());
  // ReadAll returns the text with its line ends untouched, whereas ReadLine strips them.
  EXPECT_EQ(TextReader(file).ReadAll(), "one\r\ntwo\n\r\nfour é\r\nlast");
}

TEST_F(FileSystemTest, AppendCreatesAndWritesCrLf) {
  const fs::path file = dir_ / "log.html";
  {
    TextWriter writer = TextWriter::OpenForAppending(file);
    writer.WriteLine("<br>");
    writer.Close();
  }
  {
    TextWriter writer = TextWriter::OpenForAppending(file);
    // Write adds no line end, so this text and the next call form one line.
    writer.Write("Session: 1");
    writer.WriteLine(" used");
    writer.Close();
  }
  EXPECT_EQ(Content(file), "<br>\r\nSession: 1 used\r\n");
  // Without a second argument, Create replaces the existing file, so the lines appended earlier
  // are gone.
  TextWriter created = TextWriter::Create(file);
  created.WriteLine("new");
  created.Close();
  EXPECT_EQ(Content(file), "new\r\n");
}

// Entries appended from several threads at once each land whole, in each thread's order.
TEST_F(FileSystemTest, AppendTextKeepsEachEntryWhole) {
  const fs::path file = dir_ / "log.html";
  AppendText(file, "first\r\n");
  std::vector<std::thread> threads;
  for (char name = 'a'; name < 'e'; ++name) {
    // The letter is captured by value because the loop changes it while threads run; the path can
    // be a reference because it outlives the joins.
    threads.emplace_back([&file, name] {
      // One entry spans two lines, so another thread's text landing between them would break the
      // pairs checked below.
      for (int i = 0; i < 200; ++i) AppendText(file, std::string("<br>\r\n") + name + std::to_string(i) + "\r\n");
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::istringstream lines(Content(file));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "first\r");
  // Holds the number expected next for each thread's letter, starting at 0.
  std::map<char, int> next;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line, "<br>\r");
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_GE(line.size(), 3u);
    // getline drops the LF but leaves the CR: "a0\r" has the minimum of 3 characters, and its rest
    // "0\r" must match a's counter, which then becomes 1.
    EXPECT_EQ(line.substr(1), std::to_string(next[line[0]]++) + "\r");
  }
  EXPECT_EQ(next, (std::map<char, int>{{'a', 200}, {'b', 200}, {'c', 200}, {'d', 200}}));
}

}  // namespace
}  // namespace platform
