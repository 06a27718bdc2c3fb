// tests/frame/session_log_test.cpp: the session log written through a kept descriptor still
// follows the file at its path: a log removed or renamed away (rotated) is made anew, a log put in
// its place is the one written, and every page view adds exactly its entry.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/frame_fixture.h"

namespace frame_test {
namespace {

namespace fs = std::filesystem;

class SessionLogFile : public FrameSite {
 protected:
  fs::path Log() const { return site_.Root() / "Session.html"; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static long Entries(const std::string& text) {
    long count = 0;
    for (std::size_t at = text.find("entered page"); at != std::string::npos; at = text.find("entered page", at + 1))
      ++count;
    return count;
  }
  void View() { ASSERT_FALSE(RunPage(site_, Member("view_denied")).failed()); }
};

TEST_F(SessionLogFile, FollowsTheFileAtItsPath) {
  View();
  View();
  EXPECT_EQ(Entries(Read(Log())), 2);

  fs::remove(Log());  // removed: the next view starts a new file
  View();
  EXPECT_EQ(Entries(Read(Log())), 1);

  const fs::path rotated = site_.Root() / "Session.old.html";  // renamed away: the old file keeps its entries
  fs::rename(Log(), rotated);
  View();
  EXPECT_EQ(Entries(Read(rotated)), 1);
  EXPECT_EQ(Entries(Read(Log())), 1);

  const fs::path replacement = site_.Root() / "Session.new.html";  // another file put in its place
  std::ofstream(replacement, std::ios::binary) << "kept";
  fs::rename(replacement, Log());
  View();
  EXPECT_TRUE(Read(Log()).starts_with("kept<br>\r\nSession: ")) << Read(Log());
  EXPECT_EQ(Entries(Read(rotated)), 1);

  std::ofstream(Log(), std::ios::binary | std::ios::trunc) << "emptied";  // cut short in place
  View();
  EXPECT_TRUE(Read(Log()).starts_with("emptied<br>\r\nSession: ")) << Read(Log());
  EXPECT_EQ(Entries(Read(Log())), 1);
}

}  // namespace
}  // namespace frame_test
